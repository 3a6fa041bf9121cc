#pragma once

#include "Models/MediaKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <utility>

/// One video file found by a scan. `url` is the file's absolute path.
struct ScannedFile
{
    QString url;
    qint64 size = 0;
    std::optional<QDateTime> modifiedAt;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<QString> guessedEpisodeTitle;
    std::optional<int> looseNumber;
    bool hasExplicitEpisode = false;
    /// Its name counts the show's episodes across it, written past 99 or on three digits ("[Group]
    /// Title - 998", "Title - 099 - Title"): the show's other bare numbers count so too.
    bool countsPastNinetyNine = false;
    /// The episode is the file's place among its show's files (its position, its air date), which
    /// moves as files come and go: stored as each scan gives it.
    bool placed = false;
    /// A bare number read as a season and an episode for want of any sign of how the show counts
    /// ("One.Piece.998" alone is 9x98): the season and episode it is when the show counts across.
    std::optional<std::pair<int, int>> acrossReading;
    /// Which part of a film stored as several files this one is; set by the film walk only.
    std::optional<int> part;

    [[nodiscard]] QString fileName() const { return url.section(QLatin1Char('/'), -1); }
    bool operator==(const ScannedFile&) const = default;
};

/// One film or show found by a scan; `libraryKey` (an absolute path) finds it again between scans.
struct ScannedMedia
{
    MediaKind kind = MediaKind::movie;
    QString libraryKey;
    QString title;
    std::optional<int> year;
    QList<ScannedFile> files;
    QStringList tags;

    bool operator==(const ScannedMedia&) const = default;
};

/// A configured library folder that could not be walked.
struct UnavailableFolder
{
    MediaKind kind = MediaKind::movie;
    QString path;

    bool operator==(const UnavailableFolder&) const = default;
};

/// The result of one folder scan.
struct ScanReport
{
    QList<ScannedMedia> media; ///< films in film-walk order, then shows
    std::set<MediaKind> scannedKinds;
    QList<UnavailableFolder> unavailableFolders;
    /// Folders and links below the library folders that could not be read whole (a link to a disk
    /// not mounted, a folder not allowed, one changed while it was read), as the library reaches
    /// them: what lies below each stays as stored.
    QStringList unreachedFolders;
    QStringList warnings;
    int unreadableVideos = 0; ///< videos left out for a name that is no text, each named in `warnings`
    int filesFound = 0;
    double duration = 0; ///< seconds
};
