#include "Services/Library/StrayVideos.h"

#include "Services/Library/DirectoryListing.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FolderRole.h"
#include "Services/Library/FolderVisits.h"
#include "Services/Library/LibraryScanner.h"
#include "Services/Library/TitleExtras.h"

#include <QDir>
#include <algorithm>
#include <iterator>

namespace {

VideoFile videoOf(const DirectoryEntry& entry)
{
    VideoFile video;
    video.path = entry.path;
    video.filename = entry.name;
    video.size = entry.size;
    return video;
}

bool isVideoFile(const DirectoryEntry& entry)
{
    // A link to a folder is listed as neither a folder nor a file: never a video.
    return entry.isRegular && FilenameParser::isVideoName(entry.name);
}

struct StrayWalk
{
    const QSet<QString>& recorded;
    const StopSwitch::Stopped& stopped;
    /// The folders linked below the library folders are walked as the scan walks them, each real
    /// folder and video once.
    FolderVisits visits;
    QSet<QString> excluded = LibraryScanner::defaultExcludedFolderNames();
    QList<VideoFile> found;
    /// The files the recorded paths reach, once a video is found under a path none of them names.
    std::optional<QSet<FileIdentity>> recordedFiles;

    // Extras and what a system keeps for itself (a recycle bin) hold no title's videos.
    [[nodiscard]] bool isExcluded(const DirectoryEntry& folder) const
    {
        return FolderRoles::isExtrasFolder(folder.name, excluded) || FolderRoles::isSystemFolder(folder.name);
    }

    /// The folder's items, linked folders as folders; none once stopped.
    [[nodiscard]] DirectoryListing::Listing listing(const QString& folder)
    {
        if (stopped && stopped())
            return {};
        DirectoryListing::Listing items = DirectoryListing::listing(folder);
        items.entries = visits.toRead(0, folder, std::move(items.entries)).entries;
        return items;
    }

    /// The videos under `folder`, the excluded folders aside, those whose name is no text included.
    /// Inside a show's folder, the extras folders the series walk leaves there ("Other", "Clips").
    [[nodiscard]] QList<DirectoryEntry> videosUnder(const QString& folder, bool insideShow = false)
    {
        const DirectoryListing::Listing items = listing(folder);
        QList<DirectoryEntry> videos;
        for (const DirectoryEntry& entry : items.entries) {
            if (entry.isDirectory && !isExcluded(entry)
                && !(insideShow && FolderRoles::isTitleExtrasFolder(entry.name)))
                videos += videosUnder(entry.path, insideShow);
            else if (isVideoFile(entry))
                videos.append(entry);
        }
        std::copy_if(items.unreadable.cbegin(), items.unreadable.cend(), std::back_inserter(videos), isVideoFile);
        return videos;
    }

    // A title's extras, as the scan knows them by their names, are no title's strays.
    [[nodiscard]] bool isStray(const DirectoryEntry& entry, qint64 floor)
    {
        if (entry.size < floor || recorded.contains(QDir::cleanPath(entry.path)))
            return false;
        const ParsedName parsed = FilenameParser::parse(entry.name, FilenameParser::ParseDepth::WithoutEpisodeFlags);
        return !parsed.isSample && (parsed.episode || !FilenameParser::namesAnExtra(entry.name))
            && !isRecordedFile(entry);
    }

    // A video the library holds by another path (a link the scan read it through) is none.
    [[nodiscard]] bool isRecordedFile(const DirectoryEntry& entry)
    {
        if (!entry.isRegular)
            return false;
        if (!recordedFiles) {
            recordedFiles.emplace();
            for (const QString& path : recorded) {
                if (const std::optional<FileIdentity> identity = FileIdentity::of(path))
                    recordedFiles->insert(*identity);
            }
        }
        return recordedFiles->contains(entry.identity);
    }

    void keepStrays(const QList<DirectoryEntry>& videos, qint64 floor)
    {
        for (const DirectoryEntry& entry : videos) {
            if (isStray(entry, floor))
                found.append(videoOf(entry));
        }
    }

    // A video whose name is no text, loose in a library folder.
    void keepUnreadable(const DirectoryListing::Listing& items, qint64 floor)
    {
        for (const DirectoryEntry& entry : items.unreadable) {
            if (isVideoFile(entry))
                keepStrays({ entry }, floor);
        }
    }

    // Below the series folder's own folders, every folder is a show's or a shelf's.
    void walkSeries(const QString& root, qint64 floor)
    {
        const DirectoryListing::Listing items = listing(root);
        for (const DirectoryEntry& entry : items.entries) {
            if (entry.isDirectory && !isExcluded(entry))
                keepStrays(videosUnder(entry.path, true), floor);
            else if (isVideoFile(entry))
                keepStrays({ entry }, floor);
        }
        keepUnreadable(items, floor);
    }

    // A DVD's menus and bonus title sets are no film's.
    [[nodiscard]] static QList<DirectoryEntry> withoutDiscExtras(QList<DirectoryEntry> videos)
    {
        QList<TitleExtras::Video> listed;
        for (const DirectoryEntry& video : std::as_const(videos))
            listed.append({ video.path, video.size });
        const QSet<QString> extras = TitleExtras::extrasAmong(listed);
        videos.removeIf([&extras](const DirectoryEntry& video) { return extras.contains(video.path); });
        return videos;
    }

    // A film's folder keeps its videos under the floor only when none of them reaches it; a video
    // loose in the films folder, only from the floor on.
    void walkMovies(const QString& root, qint64 floor)
    {
        const DirectoryListing::Listing items = listing(root);
        for (const DirectoryEntry& entry : items.entries) {
            if (isVideoFile(entry)) {
                keepStrays({ entry }, floor);
            } else if (entry.isDirectory && !isExcluded(entry)) {
                const QList<DirectoryEntry> videos = withoutDiscExtras(videosUnder(entry.path));
                const bool anyLarge = std::any_of(videos.cbegin(), videos.cend(),
                    [floor](const DirectoryEntry& video) { return video.size >= floor; });
                keepStrays(videos, anyLarge ? floor : 0);
            }
        }
        keepUnreadable(items, floor);
    }
};

} // namespace

namespace StrayVideos {

QList<VideoFile> find(const Folders& folders, const QSet<QString>& recorded, const StopSwitch::Stopped& stopped)
{
    QSet<QString> known;
    for (const QString& path : recorded)
        known.insert(QDir::cleanPath(path));
    QStringList libraryFolders;
    for (const std::optional<QString>& folder : { folders.movies, folders.series }) {
        if (const QString real = folder ? FolderVisits::realPath(*folder) : QString(); !real.isEmpty())
            libraryFolders.append(real);
    }
    StrayWalk walk { known, stopped, FolderVisits(libraryFolders) };
    if (folders.movies)
        walk.walkMovies(QDir::cleanPath(*folders.movies), LibraryScanner().minimumFileSize);
    if (folders.series)
        walk.walkSeries(QDir::cleanPath(*folders.series), LibraryScanner::MinimumEpisodeSize);
    return walk.found;
}

} // namespace StrayVideos
