// The series walk's folders, at any depth: a show's own folder, or a shelf of shows (anime, a
// language, what is still to watch) whose every title is a show of its own.
#include "Models/FrenchText.h"
#include "Models/TitleIdentity.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FolderRole.h"
#include "Services/Library/LibraryScanner.h"

#include <algorithm>

namespace {

// How far below a folder the walk looks for the shows its episodes name, and how many it reads:
// below a shelf, two shelves more, a show's folder and its season's.
constexpr int ShowsNamedDepth = 4;
constexpr qsizetype ShowsNamedAtMost = 3;

bool namesTheShow(const QStringList& shows, const QString& title)
{
    return std::any_of(shows.cbegin(), shows.cend(),
        [&title](const QString& show) { return TitleIdentity::sameShowTitle(show, title); });
}

// A folder reads as its episodes' show when it spells it, or shortens it ("Frieren" holding
// "[SubsPlease] Sousou no Frieren - 01").
bool readsAsAnyOf(const QStringList& shows, const QStringList& titles)
{
    return std::any_of(titles.cbegin(), titles.cend(), [&shows](const QString& title) {
        return std::any_of(shows.cbegin(), shows.cend(), [&title](const QString& show) {
            return TitleIdentity::sameShowTitle(show, title) || TitleIdentity::showTitleWithin(title, show);
        });
    });
}

// A season pack names its show and a season ("Chernobyl.S01.1080p.WEB-DL"); one named for its season
// alone ("S01.1080p.WEB") names none.
QString packShow(const DirectoryEntry& entry)
{
    if (FilenameParser::seasonNumber(entry.name) || !FilenameParser::seasonHint(entry.name))
        return {};
    const QString pack = FilenameParser::parseSeriesFolder(entry.name).title;
    return FilenameParser::seasonHint(pack) ? QString() : pack;
}

QString noEpisodeWarning(const QString& shown)
{
    return QStringLiteral("Aucun épisode reconnu dans ") + FrenchText::quoted(shown)
        + QStringLiteral(" : les fichiers sont là, mais leurs noms ne portent ni saison ni épisode.");
}

} // namespace

LibraryScanner::FolderWalk LibraryScanner::seriesFolder(
    const DirectoryEntry& folder, const QString& root, FolderVisits::Walk walk) const
{
    Gathered gathered { root, walk };
    QList<DirectoryEntry> entries = this->entries(folder.path, gathered);
    if (seriesRole(folder, entries) == FolderRole::shelf)
        return shelf(folder, std::move(entries), gathered);
    // The show's walk lists the folder again and tells what it leaves out itself.
    FolderWalk found = show(folder, walk);
    if (found.media.isEmpty() && !stopping() && holdsVideo(folder.path, 0))
        found.warnings.append(noEpisodeWarning(folder.path.sliced(root.size() + 1)));
    return found;
}

// A shelf's shows are each walked on their own; its episodes, and those of a season folder lying in
// it, are grouped by the show their names give, as in the series folder.
LibraryScanner::FolderWalk LibraryScanner::shelf(
    const DirectoryEntry& folder, QList<DirectoryEntry> entries, Gathered& gathered) const
{
    FolderWalk walk;
    QList<ScannedFile> loose;
    for (const DirectoryEntry& entry : std::as_const(entries)) {
        if (stopping())
            return {};
        if (!entry.isDirectory) {
            if (FilenameParser::isVideoName(entry.name))
                loose.append(ScannedFile { entry.path, entry.size, entry.modifiedAt });
            continue;
        }
        const FolderRole role = FolderRoles::byName(entry.name, excludedFolderNames);
        // A show's folder named otherwise than its episodes is read as a shelf: its extras folder
        // ("Attack on Titan/Clips/Making of.mkv") is no show, unless its videos name one.
        if (role == FolderRole::shelf && FolderRoles::isTitleExtrasFolder(entry.name)
            && showsNamedBelow(entry.path).isEmpty())
            continue;
        if (role == FolderRole::season) {
            collectEpisodes(entry.path, FilenameParser::folderSeason(entry.name), gathered);
        } else if (role == FolderRole::shelf) {
            FolderWalk inner = seriesFolder(entry, gathered.root, gathered.walk);
            walk.media += inner.media;
            walk.warnings += inner.warnings;
            walk.looseShows += inner.looseShows;
        }
    }
    walk.looseShows += looseShows(folder.path, loose + gathered.files);
    walk.warnings = gathered.warnings + walk.warnings;
    return walk;
}

// A folder names a show only when it is that show's own: its name reads as a show its episodes or
// season packs name (by any title the show's record knows), or they name none. A folder whose name is
// no show's ("VF", "VOSTFR"), that holds another show's folder, or whose episodes and packs name shows
// none of them its own ("Téléchargements/Lupin.S03E01") is a shelf. A folder named otherwise whose
// episodes name the folder's show is one of its parts ("Naruto/Arc Chunin/[Group] Naruto - 025").
FolderRole LibraryScanner::seriesRole(const DirectoryEntry& folder, const QList<DirectoryEntry>& entries) const
{
    const QString title = FilenameParser::parseSeriesFolder(folder.name).title;
    if (title.isEmpty())
        return FolderRole::shelf;
    const QStringList titles = QStringList { title } + knownShowTitles.value(folder.path);
    const QStringList named = showsNamedIn(entries, titles);
    if (!named.isEmpty() && !readsAsAnyOf(named, titles))
        return FolderRole::shelf;
    for (const DirectoryEntry& entry : entries) {
        if (entry.isDirectory && isAnotherShowsFolder(entry, title))
            return FolderRole::shelf;
    }
    return FolderRole::title;
}

// The shows a folder's own episodes, its season folders' and its season packs name, up to the first
// that bears one of `titles`: the folder's own show is told from the first season folder read.
QStringList LibraryScanner::showsNamedIn(const QList<DirectoryEntry>& entries, const QStringList& titles) const
{
    QStringList named;
    const auto add = [&named](const QString& show) {
        if (!show.isEmpty() && !namesTheShow(named, show))
            named.append(show);
    };
    for (const DirectoryEntry& entry : entries) {
        if (!entry.isDirectory && FilenameParser::isVideoName(entry.name))
            add(FilenameParser::showTitle(entry.name));
    }
    for (const DirectoryEntry& entry : entries) {
        if (readsAsAnyOf(named, titles))
            return named;
        if (!entry.isDirectory || FolderRoles::byName(entry.name, excludedFolderNames) != FolderRole::season)
            continue;
        add(packShow(entry));
        for (const QString& show : showsNamedBelow(entry.path))
            add(show);
    }
    return named;
}

// A folder named for another show whose episodes name no other, or holding videos that name none
// ("VOSTFR/Dark"); a title's extras folder holding videos that name no show is the title's own
// ("Breaking Bad/Other/Table read.mkv"). Season folders and packs are the show's own (above).
bool LibraryScanner::isAnotherShowsFolder(const DirectoryEntry& entry, const QString& title) const
{
    if (FolderRoles::byName(entry.name, excludedFolderNames) != FolderRole::shelf)
        return false;
    const QString inner = FilenameParser::parseSeriesFolder(entry.name).title;
    if (inner.isEmpty() || TitleIdentity::sameShowTitle(inner, title))
        return false;
    const QStringList named = showsNamedBelow(entry.path);
    if (!named.isEmpty())
        return !namesTheShow(named, title);
    return !FolderRoles::isTitleExtrasFolder(entry.name) && holdsVideo(entry.path, 1);
}

QStringList LibraryScanner::showsNamedBelow(const QString& folder, int depth) const
{
    QStringList shows;
    for (const DirectoryEntry& entry : entries(folder)) {
        if (shows.size() >= ShowsNamedAtMost)
            break;
        if (entry.isDirectory) {
            if (depth < ShowsNamedDepth && !isExcluded(entry.name))
                shows += showsNamedBelow(entry.path, depth + 1);
        } else if (FilenameParser::isVideoName(entry.name)) {
            if (const QString show = FilenameParser::showTitle(entry.name); !show.isEmpty())
                shows.append(show);
        }
    }
    return shows;
}
