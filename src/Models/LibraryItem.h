#pragma once

#include "Models/Media.h"
#include "Models/PlaybackProgress.h"
#include "Models/UserData.h"
#include "Models/VideoFile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

/// What a title's search text is made of, as shared copies of the title's own values: two equal
/// sources fold to the same text, so a cache tells a current text from a stale one by comparing them.
struct SearchSource
{
    QString title;
    std::optional<QString> originalTitle;
    QList<QString> genres;
    QList<QString> directors;
    QList<QString> creators;
    QList<CastMember> cast; ///< whole, though only the first members are searched
    std::optional<qint64> year;
    std::optional<QString> comment;

    /// The parts joined with single spaces, then folded.
    [[nodiscard]] QString folded() const;

    bool operator==(const SearchSource&) const = default;
};

/// The part of a film in parts that its viewing stands at.
struct PartPlace
{
    VideoFile file;
    qsizetype rank = 1; ///< from 1
    qsizetype count = 0;

    bool operator==(const PartPlace&) const = default;
};

/// One entry of the library as screens, player and search see it: a title with its files, their
/// progress and the account's marks. Every member is computed on demand from the four fields.
struct LibraryItem
{
    /// Where the viewing of a title stands: every title is in exactly one of the three.
    enum class Viewing {
        unseen, ///< no file watched, none begun
        underway, ///< anything between
        seen, ///< every file watched
    };

    Media media;
    QList<VideoFile> files; ///< in the store's order, not necessarily sorted
    QHash<QString, PlaybackProgress> progress; ///< stored progress by file id; a file may have none
    UserData userData;

    [[nodiscard]] QString id() const { return media.id; }

    /// Files by season, then episode, then a film's part (absent counts as 0), then file name in code
    /// point order; stable.
    [[nodiscard]] QList<VideoFile> sortedFiles() const;
    [[nodiscard]] std::optional<VideoFile> primaryFile() const;
    /// Distinct seasons present among the files, ascending.
    [[nodiscard]] QList<qint64> seasons() const;
    [[nodiscard]] QList<VideoFile> episodes(qint64 season) const;

    /// The file's stored progress, or a fresh one (nothing played) when it has none.
    [[nodiscard]] PlaybackProgress progressFor(const VideoFile& file) const { return progressFor(file.id); }
    [[nodiscard]] PlaybackProgress progressFor(const QString& fileID) const;
    [[nodiscard]] qint64 watchedFileCount() const;
    /// Some of the title seen, not all of it.
    [[nodiscard]] bool isPartiallyWatched() const;
    [[nodiscard]] std::optional<QDateTime> lastPlayedAt() const;

    /// A film stored as several files: one file per part the scan recorded, in part order (two or
    /// more). Empty for a series and for a film in one file (a film's other files are copies).
    [[nodiscard]] QList<VideoFile> parts() const;
    /// The part that follows `file` in a film stored as several files; none after the last.
    [[nodiscard]] std::optional<VideoFile> partAfter(const VideoFile& file) const;
    /// Where the viewing of a film in parts stands: the part played next (`nextUpFile`), its rank
    /// from 1 and the number of parts. None for a title that is not a film in parts, or seen whole.
    [[nodiscard]] std::optional<PartPlace> currentPart() const;
    /// Every file watched, so every part of a film in parts; never a title without files.
    [[nodiscard]] bool isAllWatched() const;
    /// Seen whole, not begun, or between: a file counts as begun from half a percent of its length
    /// (past its first minute when its length is unknown), whatever the title's other files hold.
    [[nodiscard]] Viewing viewing() const;

    /// The file to play when the user plays the title: the in-progress file played last, else the
    /// first unwatched file, else the first file.
    [[nodiscard]] std::optional<VideoFile> nextUpFile() const;
    /// Where playback resumes: the next file's progress, when that file is in progress.
    [[nodiscard]] std::optional<PlaybackProgress> resumeProgress() const;
    /// The fraction, 0 to 1, shown on posters and cards: a film's primary file, each part of a film
    /// in parts counting for its share, a series' episodes alike.
    [[nodiscard]] double displayProgress() const;
    /// The folded text the library search looks its folded query up in.
    [[nodiscard]] QString searchHaystack() const { return searchSource().folded(); }
    [[nodiscard]] SearchSource searchSource() const;
    /// Whole minutes of viewing of the title, watched files counted once per play.
    [[nodiscard]] qint64 watchedMinutes() const;

    /// Started and not finished: between 1 % and 94 % of a known duration, or past the first minute
    /// when the duration is unknown; the bounds themselves do not count.
    [[nodiscard]] static bool isInProgress(const PlaybackProgress& progress);

    bool operator==(const LibraryItem&) const = default;
};

// Only values and implicitly shared handles inside: lists of records grow by moving bytes.
Q_DECLARE_TYPEINFO(LibraryItem, Q_RELOCATABLE_TYPE);

[[nodiscard]] size_t qHash(const LibraryItem& item, size_t seed = 0);
