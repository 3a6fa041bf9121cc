// Where the scan meets a title's extras folders: inside a title's own folder they are its extras,
// elsewhere a folder named so is read by what it holds (a shelf of short films named "Shorts").
#include "Models/TitleIdentity.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FolderRole.h"
#include "Services/Library/LibraryScanner.h"
#include "Services/Library/TitleExtras.h"

#include <QSet>

namespace {

bool namedAsTitle(const QString& name)
{
    return FolderRoles::isTitleAndYear(name) || FilenameParser::isReleaseName(name);
}

// A title's own folder holds its film: a video that is no extra, a disc's own folders or its parts'
// ("VIDEO_TS", "CD1"); or it is named as a title is ("Heat (1995)", a release's name).
bool isTitlesOwnFolder(const QString& folderName, const QList<DirectoryEntry>& entries)
{
    for (const DirectoryEntry& entry : entries) {
        const bool ownFilm = entry.isDirectory
            ? FolderRoles::isDiscTop(entry.name) || FolderRoles::isSeasonFolder(entry.name)
            : FilenameParser::isVideoName(entry.name) && !FilenameParser::namesAnExtra(entry.name);
        if (ownFilm)
            return true;
    }
    return namedAsTitle(folderName);
}

const QString BesideNoFilmWarning = QStringLiteral("Ignoré (bonus hors d'un film) : ");

QString folderOfFile(const QString& path)
{
    return path.first(std::max<qsizetype>(path.lastIndexOf(u'/'), 0));
}

} // namespace

QList<ScannedFile> LibraryScanner::filmsWithoutExtras(Gathered& gathered) const
{
    const QList<ScannedFile> films = TitleExtras::withoutExtras(gathered.files);
    if (films.size() == gathered.files.size())
        return films;
    QSet<QString> withFilm;
    QSet<QString> kept;
    for (const ScannedFile& film : films) {
        withFilm.insert(folderOfFile(film.url));
        kept.insert(film.url);
    }
    for (const ScannedFile& file : std::as_const(gathered.files)) {
        if (!kept.contains(file.url) && !withFilm.contains(folderOfFile(file.url))
            && !FilenameParser::dvdTitleFile(file.fileName()))
            gathered.warnings.append(BesideNoFilmWarning + file.url.sliced(gathered.root.size() + 1));
    }
    return films;
}

bool LibraryScanner::isLooseExtra(const DirectoryEntry& entry, QStringList& warnings)
{
    if (!TitleExtras::isExtra(entry.name, {}))
        return false;
    if (FilenameParser::namesAnExtraByItsWordsAlone(entry.name))
        warnings.append(BesideNoFilmWarning + entry.name);
    return true;
}

bool LibraryScanner::isTitlesExtras(
    const DirectoryEntry& entry, const QString& folder, const QList<DirectoryEntry>& siblings) const
{
    if (FolderRoles::neverHoldsTitles(entry.name))
        return true;
    if (!FolderRoles::namesExtras(entry.name, excludedFolderNames))
        return false;
    const QString folderName = folder.section(u'/', -1);
    return isTitlesOwnFolder(folderName, siblings)
        && !holdsTitles(entry.path, FilenameParser::parseFolderName(folderName).title);
}

bool LibraryScanner::holdsTitles(const QString& folder, const QString& outerTitle) const
{
    for (const DirectoryEntry& entry : entries(folder)) {
        if (entry.isDirectory && namedAsTitle(entry.name))
            return true;
        if (!entry.isDirectory && FilenameParser::isVideoName(entry.name) && !FilenameParser::namesAnExtra(entry.name)
            && FolderRoles::isTitleAndYear(FilenameParser::withoutExtension(entry.name))
            && !TitleIdentity::folderSpellsFilm(outerTitle, FilenameParser::parse(entry.name).title))
            return true;
    }
    return false;
}
