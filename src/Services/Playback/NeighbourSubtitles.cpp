#include "Services/Playback/NeighbourSubtitles.h"

#include "Services/Library/VideoCompanions.h"

#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

QString extension(const QString& name)
{
    return QFileInfo(name).suffix().toLower();
}

// The companions the video claims, a VobSub pair's picture file left to its index, and an index
// without one left out.
QList<DirectoryEntry> companionsOf(const QString& videoName, const QList<DirectoryEntry>& entries)
{
    QList<DirectoryEntry> companions;
    for (const VideoCompanions::Claim& claim : VideoCompanions::claims(entries)) {
        if (claim.videos.contains(videoName))
            companions.append(claim.companion);
    }
    QSet<QString> indexes;
    QSet<QString> pictures;
    for (const DirectoryEntry& companion : std::as_const(companions)) {
        const QString kind = extension(companion.name);
        if (kind == u"idx" || kind == u"sub")
            (kind == u"idx" ? indexes : pictures).insert(VideoCompanions::stem(companion.name));
    }
    companions.removeIf([&](const DirectoryEntry& companion) {
        const QString stem = VideoCompanions::stem(companion.name);
        const QString kind = extension(companion.name);
        return kind == u"idx" ? !pictures.contains(stem) : kind == u"sub" && indexes.contains(stem);
    });
    return companions;
}

// Whether `track` may have been read from `file`, by the language the engine gives such a track.
bool bornBy(const VlcTrack& track, const QString& file)
{
    const QString kind = extension(file);
    if (kind == u"idx")
        return true; // the index says its own
    if (kind == u"vtt")
        return !track.language;
    const QString stem = file.first(file.lastIndexOf(u'.'));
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
    for (const DirectoryEntry& companion : companionsOf(videoName, entries)) {
        if (companion.size > MostBytes)
            found.tooLarge.append(companion.name);
        else if (found.joined.size() >= MostFiles)
            found.beyondCount.append(companion.name);
        else
            found.joined.append(companion.path);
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
