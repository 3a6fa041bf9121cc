#pragma once

#include "Services/Library/DirectoryListing.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

/// The files that go with a video and follow it when it is renamed: the subtitle files of its
/// folder named after it ("Film.srt", "Film.fr.srt", "Film.pt-BR.forced.ass", "Film.idx" and
/// "Film.sub"), letter case aside. Between the video's name and the extension there is nothing, or
/// language tags and subtitle flags only, so that "Alien.Resurrection.srt" never goes with
/// "Alien.mkv"; a file that two videos could claim goes with the one whose name it repeats the
/// longest, and with none when two videos share that name. Pure: reads no disk.
namespace VideoCompanions {

/// The files of a folder listing that go with each of its videos, by the video's name, in listing order.
[[nodiscard]] QHash<QString, QList<DirectoryEntry>> inFolder(const QList<DirectoryEntry>& entries);

/// The name a companion of the video `videoName` takes when the video's name becomes `newVideoName`:
/// its tags and extension kept ("Film.fr.srt" beside "Film.mkv" becomes "Alien (1979).fr.srt").
[[nodiscard]] QString renamed(const QString& companionName, const QString& videoName, const QString& newVideoName);

/// The name without its extension: what comes before its last full stop.
[[nodiscard]] QString stem(const QString& fileName);

} // namespace VideoCompanions
