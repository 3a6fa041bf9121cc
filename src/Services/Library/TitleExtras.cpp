/*
 * Separates a title's own videos from its extras, working on paths, names and sizes alone.
 * `extrasAmong` judges ordinary files one by one through `isExtra`, but sets DVD files aside by
 * folder, since which title set is the film shows only once the whole folder has been gathered.
 * `withoutExtras` then drops the resulting paths from a scan's list.
 */
#include "Services/Library/TitleExtras.h"

#include "Models/TitleIdentity.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FolderRole.h"

#include <QHash>
#include <algorithm>

namespace TitleExtras {

namespace {

QString folderOf(const QString& path)
{
    // A path without a slash gives an empty folder, which `isExtra` reads as loose in a library
    // folder.
    return path.first(std::max<qsizetype>(path.lastIndexOf(u'/'), 0));
}

QStringView nameOf(const QString& path)
{
    return QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
}

/// A DVD's video in its folder: a menu (index 0) or a part of one title set.
struct DvdVideo
{
    // Borrowed from the list given to `extrasAmong`, which must outlive the grouping.
    const Video* video;
    FilenameParser::DvdTitleFile file;
};

// A DVD keeps its film as its largest title set; its menus and its other title sets (a bonus, the
// studio's trailers) play no film.
void addDiscExtras(const QList<DvdVideo>& disc, QSet<QString>& extras)
{
    QHash<int, qint64> sizes;
    for (const DvdVideo& dvd : disc) {
        // Menus are left out of the sums, so a large menu cannot make its title set the film. Two
        // parts of 1 GB outweigh another set's single part of 1.5 GB.
        if (dvd.file.index > 0)
            sizes[dvd.file.titleSet] += dvd.video->size;
    }
    const auto film = std::max_element(sizes.cbegin(), sizes.cend());
    // With menus alone there is no film set, and every file of the disc is an extra.
    const int filmSet = film == sizes.cend() ? -1 : film.key();
    for (const DvdVideo& dvd : disc) {
        if (dvd.file.index == 0 || dvd.file.titleSet != filmSet)
            extras.insert(dvd.video->path);
    }
}

} // namespace

bool isExtra(QStringView fileName, QStringView folderName)
{
    if (!FilenameParser::namesAnExtra(fileName))
        return false;
    if (!FilenameParser::namesAnExtraByItsWordsAlone(fileName))
        return true;
    // From here the name has only extras words to go by, which a real film's title may also hold,
    // so the folder and the year decide.
    const ParsedName file = FilenameParser::parse(fileName);
    if (FolderRoles::isTitleAndYear(folderName) || FilenameParser::isReleaseName(folderName))
        return !TitleIdentity::folderSpellsFilm(FilenameParser::parseFolderName(folderName).title, file.title);
    return !file.year;
}

QSet<QString> extrasAmong(const QList<Video>& videos)
{
    QSet<QString> extras;
    QHash<QString, QList<DvdVideo>> discs;
    for (const Video& video : videos) {
        const QStringView name = nameOf(video.path);
        // A DVD file is judged only with its disc, never by `isExtra`.
        if (const std::optional<FilenameParser::DvdTitleFile> dvd = FilenameParser::dvdTitleFile(name))
            discs[folderOf(video.path)].append({ &video, *dvd });
        else if (const QString folder = folderOf(video.path); isExtra(name, nameOf(folder)))
            extras.insert(video.path);
    }
    for (const QList<DvdVideo>& disc : std::as_const(discs))
        addDiscExtras(disc, extras);
    return extras;
}

QList<ScannedFile> withoutExtras(const QList<ScannedFile>& files)
{
    QList<Video> videos;
    videos.reserve(files.size());
    for (const ScannedFile& file : files)
        videos.append({ file.url, file.size });
    const QSet<QString> extras = extrasAmong(videos);
    if (extras.isEmpty())
        return files;
    QList<ScannedFile> kept;
    for (const ScannedFile& file : files) {
        if (!extras.contains(file.url))
            kept.append(file);
    }
    return kept;
}

} // namespace TitleExtras
