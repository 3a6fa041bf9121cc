#include "Maintenance/LibraryExamination.h"

#include "Platform/Background.h"
#include "Services/Library/FilmParts.h"
#include "Services/Library/SignatureVideo.h"

#include <QFileInfo>
#include <QSet>
#include <functional>
#include <map>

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

QList<FileGroup> sameSizeCopies(const QList<VideoFile>& files)
{
    // Sizes in descending order, each with its files in input order.
    std::map<qint64, QList<VideoFile>, std::greater<>> bySize;
    for (const VideoFile& file : files) {
        if (file.size > DuplicateSizeFloor)
            bySize[file.size].append(file);
    }
    QList<FileGroup> groups;
    for (const auto& [size, sameSize] : bySize) {
        QSet<QString> folders;
        for (const VideoFile& file : sameSize)
            folders.insert(folderOf(file.path));
        if (sameSize.size() >= 2 && folders.size() >= 2)
            groups.append({ sameSize.first().filename, sameSize });
    }
    return groups;
}

QList<FileGroup> mixedFilms(const QList<LibraryItem>& items)
{
    QList<FileGroup> groups;
    for (const LibraryItem& item : items) {
        if (item.media.kind == MediaKind::movie && item.files.size() >= 2 && !FilmParts::ofFiles(item.files))
            groups.append({ item.media.title, item.files });
    }
    return groups;
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).path();
}

} // namespace LibraryExamination
