#pragma once

#include "Services/Library/DirectoryListing.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// The files that go with a video, follow it when it is renamed and go to the Trash with it: the
/// subtitle files of its folder named after it ("Film.srt", "Film.fr.srt", "Film.pt-BR.forced.ass",
/// "Film.idx" and "Film.sub"), letter case aside, regular files only (a named pipe or a device by
/// such a name is none). Between the video's name and the extension there is
/// nothing, or language tags and subtitle flags only (`SubtitleTags`), so that "Alien.Resurrection.srt"
/// and "Saw.III.srt" never go with "Alien.mkv" and "Saw.mkv"; a file that two videos could claim goes with the one
/// whose name it repeats the longest, and belongs to all when several videos share that name. Pure: reads no disk.
namespace VideoCompanions {

/// A subtitle file of a folder and the videos whose name it repeats the longest: one, or every
/// video sharing that name.
struct Claim
{
    DirectoryEntry companion;
    QStringList videos; ///< file names
};

/// Every subtitle file of a folder listing that goes with a video, with the videos that claim it, in
/// listing order.
[[nodiscard]] QList<Claim> claims(const QList<DirectoryEntry>& entries);

/// The files of a folder listing that go with each of its videos, by the video's name, in listing
/// order; a file several videos share goes with none of them alone.
[[nodiscard]] QHash<QString, QList<DirectoryEntry>> inFolder(const QList<DirectoryEntry>& entries);

/// The name a companion of the video `videoName` takes when the video's name becomes `newVideoName`:
/// its tags and extension kept ("Film.fr.srt" beside "Film.mkv" becomes "Alien (1979).fr.srt").
[[nodiscard]] QString renamed(const QString& companionName, const QString& videoName, const QString& newVideoName);

/// The words between the video's name and the companion's extension, as written: "fr", "forced"
/// for "Film.fr.forced.srt" beside "Film.mkv"; none for "Film.srt".
[[nodiscard]] QStringList tags(const QString& companionName, const QString& videoName);

/// The name without its extension: what comes before its last full stop.
[[nodiscard]] QString stem(const QString& fileName);

} // namespace VideoCompanions
