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
    // The show's walk lists the folder again and tells what it leaves out itself. A folder whose
    // every entry another path of the scan reads holds nothing of its own to warn about.
    FolderWalk found = show(folder, walk);
    if (found.media.isEmpty() && !entries.isEmpty() && !stopping() && holdsVideo(folder.path, 0))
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
        const FolderRole role = shelvedRole(entry, gathered);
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
// season packs name (by any title the show's record knows), or they name none, or one of its own or
// its seasons' episodes names none. A folder whose name is no show's ("VF", "VOSTFR"), that holds
// another show's folder, or whose episodes and packs name shows none of them its own
// ("Téléchargements/Lupin.S03E01") is a shelf. A folder named otherwise whose episodes name the
// folder's show is one of its parts ("Naruto/Arc Chunin/[Group] Naruto - 025").
FolderRole LibraryScanner::seriesRole(const DirectoryEntry& folder, const QList<DirectoryEntry>& entries) const
{
    const QString title = FilenameParser::parseSeriesFolder(folder.name).title;
    if (title.isEmpty())
        return FolderRole::shelf;
    const QStringList titles = QStringList { title } + knownShowTitles.value(folder.path);
    const QStringList named = showsNamedIn(entries, titles);
    if (!named.isEmpty() && !readsAsAnyOf(named, titles) && !holdsUnnamedEpisodes(entries))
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

// An episode whose name gives no show ("Season 1/S01E01.mkv") is the folder's own show's: the folder
// is that show's, whatever its other episodes and packs name ("Specials/Money Heist - S00E01").
bool LibraryScanner::holdsUnnamedEpisodes(const QList<DirectoryEntry>& entries) const
{
    const auto unnamed = [](const DirectoryEntry& entry) {
        return !entry.isDirectory && FilenameParser::isVideoName(entry.name)
            && FilenameParser::parse(entry.name, FilenameParser::ParseDepth::WithoutEpisodeFlags).episode
            && FilenameParser::showTitle(entry.name).isEmpty();
    };
    for (const DirectoryEntry& entry : entries) {
        if (unnamed(entry))
            return true;
        if (entry.isDirectory && FolderRoles::byName(entry.name, excludedFolderNames) == FolderRole::season) {
            const QList<DirectoryEntry> inner = this->entries(entry.path);
            if (std::any_of(inner.cbegin(), inner.cend(), unnamed))
                return true;
        }
    }
    return false;
}

// A folder named for another show whose episodes name no other, or holding videos that name none
// ("VOSTFR/Dark"); a title's extras folder holding videos that name no show is the title's own
// ("Breaking Bad/Other/Table read.mkv"). Season folders and packs are the show's own (above).
bool LibraryScanner::isAnotherShowsFolder(const DirectoryEntry& entry, const QString& title) const
{
    if (FolderRoles::byName(entry.name, excludedFolderNames) != FolderRole::shelf)
        return false;
    // Named after the show, its extras, specials or a season ("Friends Bonus", "Friends Specials").
    const QString rest = FolderRoles::withoutLeadingTitle(entry.name, title);
    if (rest != entry.name && FolderRoles::insideTitle(rest, {}, excludedFolderNames) != FolderRole::title)
        return false;
    const QString inner = FilenameParser::parseSeriesFolder(entry.name).title;
    if (inner.isEmpty() || TitleIdentity::sameShowTitle(inner, title))
        return false;
    const QStringList named = showsNamedBelow(entry.path);
    if (!named.isEmpty())
        return !namesTheShow(named, title);
    return !FolderRoles::isTitleExtrasFolder(entry.name) && holdsVideo(entry.path, 1)
        && !spellsTheShow(entry.path, title);
}

// A video lying in the folder that spells the show's title among its words is the show's, whatever
// the folder is called ("Breaking Bad/El Camino/El.Camino.A.Breaking.Bad.Movie.2019").
bool LibraryScanner::spellsTheShow(const QString& folder, const QString& title) const
{
    const QString key = u' ' + TitleIdentity::titleKey(title) + u' ';
    for (const DirectoryEntry& entry : entries(folder)) {
        if (!entry.isDirectory && FilenameParser::isVideoName(entry.name)
            && (u' ' + TitleIdentity::titleKey(FilenameParser::withoutExtension(entry.name)) + u' ').contains(key))
            return true;
    }
    return false;
}

// On a shelf a folder named like extras is read by what it holds: a shelf of shows ("Other/Dark/"), a
// show of that name ("Extras/Extras.S01E01.mkv"); holding videos that name no show it is no show, and
// is told of: stray extras, or those of a show's folder read as a shelf for naming its episodes
// otherwise ("Attack on Titan/Clips/Making of.mkv").
FolderRole LibraryScanner::shelvedRole(const DirectoryEntry& entry, Gathered& gathered) const
{
    const FolderRole role = FolderRoles::byName(entry.name, excludedFolderNames);
    if (role == FolderRole::system || role == FolderRole::season || FolderRoles::neverHoldsTitles(entry.name)
        || !FolderRoles::namesExtras(entry.name, excludedFolderNames))
        return role;
    const QList<DirectoryEntry> inside = entries(entry.path);
    const bool holdsFolders = std::any_of(inside.cbegin(), inside.cend(), [this](const DirectoryEntry& item) {
        return item.isDirectory && !FolderRoles::namesExtras(item.name, excludedFolderNames)
            && !FolderRoles::neverHoldsTitles(item.name);
    });
    if (holdsFolders || !showsNamedBelow(entry.path).isEmpty())
        return FolderRole::shelf;
    if (holdsVideo(entry.path, 1))
        gathered.warnings.append(
            QStringLiteral("Ignoré (bonus hors d'une série) : ") + entry.path.sliced(gathered.root.size() + 1));
    return FolderRole::extras;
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
