#pragma once

#include "Models/HeldFiles.h"
#include "Models/LibraryItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

/// Gives the video files of one identified title clean names in their own folders: "Title (Year)"
/// for a film ("Title (Year) - partie 2" for a part of a film stored as several files, as the names
/// of its files say, see `FilmParts`), "Series - S1 - E2 - Episode title" for an episode. Leaves
/// alone files that another component holds, that were written to lately, films holding several
/// files that are not its parts, episodes without numbers and names already taken. A video's
/// companions (its subtitle files, see `VideoCompanions`) take its new name with it, or it keeps its
/// own: a video never leaves them behind. Stateless; blocks on the file system; logs nothing.
class CompanionCache;

namespace FileRenamer {

/// Why a file keeps its name.
enum class Reason {
    held, ///< a download still uses it or one of its subtitles, or the user gave its name back
    recent, ///< it or one of its subtitles was written to lately: it may still be being written
    unnumbered, ///< an episode without its season or number
    severalFiles, ///< one of a film's several files that are not its parts
    nameTaken, ///< its new name, or one of its subtitles', is taken
    noName, ///< its title leaves no usable file name
    moveRefused, ///< the system refused its move, or one of its subtitles'
    subtitleStranded, ///< renamed, but one of its subtitles could not follow and it could not go back
    beyondJournal, ///< renamed, but this subtitle keeps its name: the rename journal could not hold its move
    unrecorded, ///< its move could not be recorded (the rename journal, the library's records)
};

/// A file the call left as it was, or whose subtitle it could not carry along.
struct Left
{
    QString filename; ///< the video's stored file name
    Reason reason = Reason::held;
    QString subtitle; ///< the subtitle file concerned, when one is
    std::optional<QDateTime> quietAt; ///< for a recent file: when it has been left alone long enough
    QString error; ///< the system's text for a refused move

    bool operator==(const Left&) const = default;
};

/// What one call did.
struct Outcome
{
    QList<std::pair<QString, QString>> renamed; ///< (old file name, new file name) per moved file
    QStringList skipped; ///< stored file names of the files left alone

    bool operator==(const Outcome&) const = default;
};

/// The outcome and, for each moved file, its new absolute path by video-file id.
struct Answer
{
    Outcome outcome;
    QHash<QString, QString> paths;
    QHash<QString, QString> companions; ///< the companions moved, each new path by its old one
    QList<Left> left; ///< why each skipped file was left, and the subtitles a renamed video left behind

    bool operator==(const Answer&) const = default;
};

/// A file that goes with a video and moves with it.
struct CompanionMove
{
    QString from;
    QString to;

    bool operator==(const CompanionMove&) const = default;
};

/// What is to become of one of the item's files, in the item's order.
struct Decision
{
    QString fileID;
    QString filename; ///< the stored file name
    QString from; ///< the file's path now
    std::optional<QString> to; ///< the path to move it to; none: the file is left alone
    QList<CompanionMove> companions; ///< moved with the file, after it
    std::optional<Left> left; ///< why the file is left alone; none when it moves
    QStringList companionsLeft; ///< its companions past what the journal holds of one title: they keep their names

    bool operator==(const Decision&) const = default;
};

/// The decisions for the item's files that exist on the disk and do not already carry their name.
struct Plan
{
    QList<Decision> decisions;

    /// The decisions that move a file.
    [[nodiscard]] QList<Decision> moves() const;
    bool operator==(const Plan&) const = default;
};

/// A file modified more recently than this may still be being written.
inline constexpr std::chrono::seconds QuietPeriod { 300 };

/// Decides, without moving anything, which files of a matched item get which clean name;
/// what `held` holds is never touched. `now` is the moment recency is judged at. `folders`, shared
/// by the titles of one batch, lists each folder once; without it the item's folders are listed.
/// A title moves at most as many files as the rename journal holds (`JournalRenommage::Capacity`):
/// the companions past that keep their names, and are told.
[[nodiscard]] Plan plan(
    const LibraryItem& item, const HeldFiles& held, const QDateTime& now, CompanionCache* folders = nullptr);

/// Carries out a plan, file after file, each with its companions, never replacing anything: a move
/// that fails leaves its file where it was, listed as skipped, and so does a companion's, which
/// brings its video back first. `moved` is told of each move (video or companion) as soon as it is
/// done; `folders` (the one the plan was made with) learns where each file ended.
[[nodiscard]] Answer perform(
    const Plan& plan, const std::function<void()>& moved = {}, CompanionCache* folders = nullptr);

/// Plans then performs at once. Never fails: a file that cannot be moved is listed as skipped.
[[nodiscard]] Answer rename(
    const LibraryItem& item, const HeldFiles& held, const QDateTime& now = QDateTime::currentDateTimeUtc());

/// The clean base name (no extension) of an episode; numbers are not padded.
[[nodiscard]] QString episodeName(
    const QString& series, qint64 season, qint64 episode, const std::optional<QString>& episodeTitle);

/// The clean base name (no extension) of a film: its title, then its year in brackets when known,
/// then its part when it has one ("- partie 2", or "- disque 2" without a year), as the filename
/// parser reads it back.
[[nodiscard]] QString filmName(const QString& title, std::optional<qint64> year, std::optional<int> part = {});

/// A file name that is safe to create in a folder from `baseName` and `extension`: no separator, no
/// control character, no leading dot, at most 255 bytes; none when nothing usable is left.
[[nodiscard]] std::optional<QString> safeFileName(const QString& baseName, const QString& extension);

} // namespace FileRenamer
