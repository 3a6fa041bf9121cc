/*
 * Measures the library's files for the maintenance sheets: the blocking work is in plain
 * functions, and the background variants wrap it in tasks that own their input. findInBackground()
 * runs the file pass, the duplicate search and the stray search one after the other in a single
 * task, with the same stop test. A stopped file pass returns what it has gathered so far.
 */
#include "Maintenance/LibraryExamination.h"

#include "Platform/Background.h"
#include "Services/Library/FilmParts.h"
#include "Services/Library/SignatureVideo.h"

#include <QFileInfo>
#include <QSet>

namespace LibraryExamination {

QList<VideoFile> allFiles(const QList<LibraryItem>& items)
{
    QList<VideoFile> files;
    for (const LibraryItem& item : items)
        files.append(item.files);
    return files;
}

FilePass examine(const QList<VideoFile>& files, const StopSwitch::Stopped& stopped)
{
    FilePass pass;
    for (const VideoFile& file : files) {
        // An empty `stopped`, the default, means the pass runs to its end; it is tested before it
        // is called.
        if (stopped && stopped())
            break;
        // A dangling link counts as missing, like a file that is gone.
        if (!QFileInfo::exists(file.path)) {
            pass.missing.append(file);
            continue;
        }
        if (SignatureVideo::examiner(file.path) == SignatureVideo::Verdict::Vide)
            pass.hollow.append(file);
    }
    return pass;
}

QFuture<FilePass> examineInBackground(QList<VideoFile> files, StopSwitch::Stopped stopped)
{
    return Background::run(
        [files = std::move(files), stopped = std::move(stopped)] { return examine(files, stopped); });
}

// The copies are the duplicate finder's, so that this sheet and the duplicates sheet never
// disagree on what is there twice.
QFuture<Findings> findInBackground(QList<LibraryItem> items, StrayVideos::Folders folders, StopSwitch::Stopped stopped)
{
    return Background::run([items = std::move(items), folders = std::move(folders), stopped = std::move(stopped)] {
        Findings findings;
        const QList<VideoFile> files = allFiles(items);
        findings.pass = examine(files, stopped);
        findings.copies = DuplicateFinder::scan(items, stopped);
        // The stray search receives the paths the titles already hold, so that it can tell the
        // other videos apart.
        QSet<QString> recorded;
        for (const VideoFile& file : files)
            recorded.insert(file.path);
        findings.strays = StrayVideos::find(folders, recorded, stopped);
        return findings;
    });
}

QList<FileGroup> mixedFilms(const QList<LibraryItem>& items)
{
    QList<FileGroup> groups;
    for (const LibraryItem& item : items) {
        // One film in two parts is left out; two files that do not form such parts make a group.
        if (item.media.kind == MediaKind::movie && item.files.size() >= 2 && !FilmParts::ofFiles(item.files))
            groups.append({ item.media.title, item.files });
    }
    return groups;
}

QString folderOf(const QString& path)
{
    // "/films/Alien/a.mkv" gives "/films/Alien"; a bare "a.mkv" gives ".".
    return QFileInfo(path).path();
}

} // namespace LibraryExamination
