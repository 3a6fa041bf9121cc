#pragma once

#include "Platform/VlcMediaPlayer.h"
#include "Services/Library/DirectoryListing.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// The subtitle files the player joins to a video: its companions (`VideoCompanions`, regular files
/// only) in the folder's order, a VobSub pair by its index alone (the engine reads the ".sub" beside
/// it), at most `MostFiles` of them, each of at most `MostBytes` and a VobSub's pictures of at most
/// `MostPictureBytes`: the engine loads a text subtitle whole, at several times its size, reads a
/// VobSub's pictures as the film plays, and every file joined is a reader it opens and closes with
/// the film. Those left out are named, with why.
namespace NeighbourSubtitles {

inline constexpr qsizetype MostFiles = 24;
inline constexpr qint64 MostBytes = 8 * 1024 * 1024;
/// A full-length film's VobSub pictures in a dozen languages weigh some tens of megabytes.
inline constexpr qint64 MostPictureBytes = 128 * 1024 * 1024;

struct Found
{
    QStringList joined; ///< paths, in the folder's order
    QStringList tooLarge; ///< file names
    QStringList beyondCount; ///< file names

    bool operator==(const Found&) const = default;
};

/// Lists the video's folder: call it off the interface thread.
[[nodiscard]] Found besides(const QString& videoPath);
/// From a listing of the video's folder.
[[nodiscard]] Found among(const QString& videoName, const QList<DirectoryEntry>& entries);

/// The file each subtitle track was read from, by the tracks' order; none for the media's own
/// tracks. `files` are those added to the media, in order: each gives the engine one track, after
/// the media's own, unless it could not read it. The engine names a track of a text subtitle file
/// by the word before its extension, and one of a WebVTT file not at all: a file whose track does
/// not bear that is taken for one the engine could not read.
[[nodiscard]] QList<std::optional<QString>> filesOf(const QList<VlcTrack>& tracks, const QStringList& files);

} // namespace NeighbourSubtitles
