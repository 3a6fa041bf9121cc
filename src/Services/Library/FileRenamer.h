#pragma once

#include "Models/LibraryItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

/// Gives the video files of one identified title clean names in their own folders: "Title (Year)"
/// for a film, "Series - S1 - E2 - Episode title" for an episode. Leaves alone files that another
/// component holds, that were written to lately, films split into several files, episodes without
/// numbers and names already taken. Stateless; blocks on the file system; logs nothing.
namespace FileRenamer {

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

    bool operator==(const Answer&) const = default;
};

/// A file modified more recently than this may still be being written.
inline constexpr std::chrono::seconds QuietPeriod { 300 };

/// Renames the files of a matched item; `protectedPaths` (exact paths) are never touched. Never
/// fails: a file that cannot be moved is listed as skipped. `now` is the moment recency is judged at.
[[nodiscard]] Answer rename(const LibraryItem& item, const QSet<QString>& protectedPaths,
    const QDateTime& now = QDateTime::currentDateTimeUtc());

/// The clean base name (no extension) of an episode; numbers are not padded.
[[nodiscard]] QString episodeName(
    const QString& series, qint64 season, qint64 episode, const std::optional<QString>& episodeTitle);

/// The clean base name (no extension) of a film: its title, then its year in brackets when known.
[[nodiscard]] QString filmName(const QString& title, std::optional<qint64> year);

/// A file name that is safe to create in a folder from `baseName` and `extension`: no separator, no
/// control character, no leading dot, at most 255 bytes; none when nothing usable is left.
[[nodiscard]] std::optional<QString> safeFileName(const QString& baseName, const QString& extension);

} // namespace FileRenamer
