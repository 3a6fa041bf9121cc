#include "Services/Playback/NeighbourSubtitles.h"

#include "Services/Library/VideoCompanions.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

QString extension(const QString& name)
{
    return QFileInfo(name).suffix().toLower();
}

/// A file the player joins, and the pictures the engine reads beside it for a VobSub index.
struct Joinable
{
    DirectoryEntry file;
    std::optional<DirectoryEntry> pictures;
};

// The companions the video claims, a VobSub pair's picture file left to its index, and an index
// without one left out.
QList<Joinable> companionsOf(const QString& videoName, const QList<DirectoryEntry>& entries)
{
    QList<Joinable> companions;
    QHash<QString, DirectoryEntry> pictures;
    QSet<QString> indexes;
    for (const VideoCompanions::Claim& claim : VideoCompanions::claims(entries)) {
        if (!claim.videos.contains(videoName))
            continue;
        const QString kind = extension(claim.companion.name);
        if (kind == u"sub")
            pictures.insert(VideoCompanions::stem(claim.companion.name), claim.companion);
        else if (kind == u"idx")
            indexes.insert(VideoCompanions::stem(claim.companion.name));
        companions.append({ claim.companion, std::nullopt });
    }
    companions.removeIf([&](const Joinable& companion) {
        const QString stem = VideoCompanions::stem(companion.file.name);
        const QString kind = extension(companion.file.name);
        return kind == u"idx" ? !pictures.contains(stem) : kind == u"sub" && indexes.contains(stem);
    });
    for (Joinable& companion : companions) {
        if (extension(companion.file.name) == u"idx")
            companion.pictures = pictures.value(VideoCompanions::stem(companion.file.name));
    }
    return companions;
}

// The file of a companion over its bound: itself, or the pictures the engine would read beside it.
std::optional<QString> tooLarge(const Joinable& companion)
{
    if (companion.file.size > NeighbourSubtitles::MostBytes)
        return companion.file.name;
    if (companion.pictures && companion.pictures->size > NeighbourSubtitles::MostPictureBytes)
        return companion.pictures->name;
    return std::nullopt;
}

// Whether `track` may have been read from `file`, by the language the engine gives such a track: the
// word before the extension of the file's name, whatever dots the folders above it hold.
bool bornBy(const VlcTrack& track, const QString& file)
{
    const QString kind = extension(file);
    if (kind == u"idx")
        return true; // the index says its own
    if (kind == u"vtt")
        return !track.language;
    const QString name = QFileInfo(file).fileName();
    const QString stem = name.first(name.lastIndexOf(u'.'));
    const qsizetype dot = stem.lastIndexOf(u'.');
    return track.language == (dot < 0 ? std::nullopt : std::optional(stem.sliced(dot + 1)));
}

} // namespace

namespace NeighbourSubtitles {

Found besides(const QString& videoPath)
{
    const QFileInfo video(videoPath);
    return among(video.fileName(), DirectoryListing::entries(video.absolutePath()));
}

Found among(const QString& videoName, const QList<DirectoryEntry>& entries)
{
    Found found;
    for (const Joinable& companion : companionsOf(videoName, entries)) {
        if (const std::optional<QString> over = tooLarge(companion))
            found.tooLarge.append(*over);
        else if (found.joined.size() >= MostFiles)
            found.beyondCount.append(companion.file.name);
        else
            found.joined.append(companion.file.path);
    }
    return found;
}

QList<std::optional<QString>> filesOf(const QList<VlcTrack>& tracks, const QStringList& files)
{
    QList<std::optional<QString>> found(tracks.size());
    qsizetype track = tracks.size() - 1;
    for (qsizetype file = files.size() - 1; file >= 0 && track >= 0; --file) {
        if (bornBy(tracks[track], files[file]))
            found[track--] = files[file];
    }
    return found;
}

} // namespace NeighbourSubtitles
