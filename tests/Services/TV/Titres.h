/*
 * Builds library items for the TV tests through chained calls, so that a case states just what it
 * depends on. The constructor sets the id, kind, title and date; the setters overwrite single
 * fields, and `fichier`, `vu` and `arrete` go through `ajoute`, which appends one more file and
 * its progress. A conversion then lets the finished builder stand wherever a `LibraryItem` is
 * expected. The functions at the end reduce lists to their ids, keeping order and duplicates, so
 * that one comparison checks both content and order.
 */
#pragma once

#include "Models/LibraryItem.h"
#include "Services/TV/Envies.h"
#include "Services/TV/TVRail.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

/// Library titles for the TV-mode tests, built by what matters to a case: kind, title, genres,
/// marks and the state of each file (unplayed, watched, in progress).
class Titre
{
public:
    // Serves both as the default date of a title and as the current moment passed to
    // `TVRail::build`. It is in UTC, so results do not depend on the time zone of the machine.
    static inline const QDateTime Jour = QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);

    // The title starts equal to the id, so titles left unnamed sort by their id.
    explicit Titre(const QString& id, MediaKind kind = MediaKind::movie)
    {
        m_item.media.id = id;
        m_item.media.kind = kind;
        m_item.media.title = id;
        m_item.media.addedAt = Jour;
        m_item.userData.mediaID = id;
    }

    Titre& nomme(const QString& title)
    {
        m_item.media.title = title;
        return *this;
    }
    Titre& genres(const QStringList& genres)
    {
        m_item.media.genres = genres;
        return *this;
    }
    Titre& ajouteLe(const QDateTime& date)
    {
        m_item.media.addedAt = date;
        return *this;
    }
    Titre& favori()
    {
        m_item.userData.favorite = true;
        return *this;
    }
    Titre& deteste()
    {
        m_item.userData.disliked = true;
        return *this;
    }
    // Passing `std::nullopt` leaves the title without a known length. `notes` treats each rating
    // in the same way.
    Titre& duree(std::optional<qint64> minutes)
    {
        m_item.media.runtime = minutes;
        return *this;
    }
    Titre& langue(const QString& code)
    {
        m_item.media.language = code;
        return *this;
    }
    Titre& notes(std::optional<double> imdb, std::optional<double> tmdb)
    {
        m_item.media.imdbRating = imdb;
        m_item.media.tmdbRating = tmdb;
        return *this;
    }

    /// A file never played.
    Titre& fichier() { return ajoute(std::nullopt); }
    // Adds a watched file and leaves the existing ones as they are: `vu().fichier()` gives two
    // files, the first watched and the second unplayed.
    Titre& vu()
    {
        return ajoute(PlaybackProgress { .position = 3600, .duration = 3600, .watched = true, .playCount = 1 });
    }
    /// A file stopped at `position` of `duration` seconds, last played at `quand`.
    Titre& arrete(double position, double duration, const QDateTime& quand = Jour)
    {
        return ajoute(PlaybackProgress { .position = position, .duration = duration, .lastPlayedAt = quand });
    }

    [[nodiscard]] const LibraryItem& item() const { return m_item; }
    // Deliberately implicit, so builders can be listed directly in a `QList<LibraryItem>`. It
    // returns a copy, which later calls on the builder do not change.
    operator LibraryItem() const { return m_item; }

private:
    Titre& ajoute(std::optional<PlaybackProgress> progress)
    {
        // Numbers start at 1 and follow the order of the calls, so the first two files of "B" are
        // "B-f1" and "B-f2". For a series the same number is the episode of season 1.
        const auto number = m_item.files.size() + 1;
        VideoFile file { .id = m_item.media.id + u"-f"_qs + QString::number(number), .mediaID = m_item.media.id };
        file.filename = file.id + u".mkv"_qs;
        file.path = u"/films/"_qs + file.filename;
        if (m_item.media.kind == MediaKind::series) {
            file.season = 1;
            file.episode = number;
        }
        m_item.files.append(file);
        // An unplayed file gets no entry in the progress map at all, instead of one at zero. The
        // ids are filled in here because the callers do not know the file's id, which is also the
        // key of the map.
        if (progress) {
            progress->fileID = file.id;
            progress->mediaID = m_item.media.id;
            m_item.progress.insert(file.id, *progress);
        }
        return *this;
    }

    LibraryItem m_item;
};

[[nodiscard]] inline QStringList idsOf(const QList<LibraryItem>& items)
{
    QStringList ids;
    for (const LibraryItem& item : items)
        ids.append(item.id());
    return ids;
}

[[nodiscard]] inline QStringList railIds(const QList<TVRail>& rails)
{
    QStringList ids;
    for (const TVRail& rail : rails)
        ids.append(rail.id);
    return ids;
}

[[nodiscard]] inline QStringList questionIds(const QList<Envies::Question>& questions)
{
    QStringList ids;
    for (const Envies::Question& question : questions)
        ids.append(question.id);
    return ids;
}
