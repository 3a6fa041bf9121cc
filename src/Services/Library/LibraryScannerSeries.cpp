// The series walk of LibraryScanner: show folders, season folders, loose files at the root, and the
// merging of folders that name one show.
#include "Models/FrenchText.h"
#include "Models/Media.h"
#include "Models/Text.h"
#include "Models/TitleIdentity.h"
#include "Platform/InParallel.h"
#include "Services/Library/EpisodeNumbering.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FolderRole.h"
#include "Services/Library/LibraryScanner.h"

#include <QHash>
#include <algorithm>

namespace {

using EpisodeNumbering::applyParse;
using EpisodeNumbering::Slot;
using EpisodeNumbering::slotOf;
using EpisodeNumbering::sortInEpisodeOrder;

// Two copies that name their episode are the duplicate finder's; files the numbering put on one
// episode are told to the user, named from the series folder on.
QStringList sharedEpisodeWarnings(const QString& root, const QList<ScannedMedia>& shows)
{
    QStringList warnings;
    for (const ScannedMedia& show : shows) {
        QMap<Slot, QList<ScannedFile>> bySlot;
        for (const ScannedFile& file : show.files) {
            if (file.episode || file.season != 0) // a special whose name gives no number is on no episode
                bySlot[slotOf(file)].append(file);
        }
        for (auto slot = bySlot.cbegin(); slot != bySlot.cend(); ++slot) {
            const QList<ScannedFile>& files = *slot;
            if (files.size() < 2 || std::all_of(files.cbegin(), files.cend(), [](const ScannedFile& file) {
                    return file.hasExplicitEpisode;
                }))
                continue;
            QStringList names;
            for (const ScannedFile& file : files)
                names.append(file.url.sliced(root.size() + 1));
            warnings.append(QStringLiteral("Plusieurs fichiers pour l'épisode %1 de la saison %2 de ")
                                .arg(slot.key().second)
                                .arg(slot.key().first)
                + FrenchText::quoted(show.title) + QStringLiteral(" : ") + names.join(QStringLiteral(", ")));
        }
    }
    return warnings;
}

// An extra lies with a show's episodes under its own words ("Chernobyl - Making of"); an episode's
// marker names an episode whatever follows it ("Engrenages - S00E01 - Making-of").
bool isExtra(const QString& fileName, const ParsedName& parsed)
{
    return !parsed.hasExplicitEpisode && FilenameParser::namesAnExtra(fileName);
}

// A show's film lies with its episodes under its own title and year ("Firefly/Serenity.2005.1080p"): it
// names no episode, no number and no air date, and is season 0's, never the next episode.
bool isShowsFilm(const ScannedFile& file, const ParsedName& parsed, const QString& showTitle)
{
    return !file.episode && !file.looseNumber && !parsed.season && parsed.year && !showTitle.isEmpty()
        && !TitleIdentity::sameShowTitle(parsed.title, showTitle) && !FilenameParser::airDate(file.fileName());
}

// A country in brackets sets a show apart from another of its title ("The Office (US)", "The Office
// (UK)"): the title keeps it, to be shown and searched with.
QString titleWithCountry(const QString& title, const QString& folderName)
{
    const QString country = FilenameParser::countryTag(folderName);
    if (country.isEmpty() || !TitleIdentity::countryOf(title).isEmpty())
        return title;
    return title + QStringLiteral(" (") + country + u')';
}

bool holdsOnlySpecials(const ScannedMedia& group)
{
    return std::all_of(group.files.cbegin(), group.files.cend(),
        [](const ScannedFile& file) { return file.season == 0 && !file.hasExplicitEpisode; });
}

// A show's special or film named by its episodes' title reads as a longer title ("Money Heist -
// Épisode spécial", "Shingeki.no.Kyojin.The.Movie.2020"): the shows whose title it holds.
QList<qsizetype> showsHeldBy(const ScannedMedia& specials, const QList<ScannedMedia>& shows)
{
    QList<qsizetype> held;
    if (!holdsOnlySpecials(specials))
        return held;
    for (qsizetype index = 0; index < shows.size(); ++index) {
        const ScannedMedia& show = shows.at(index);
        if (&show != &specials && !holdsOnlySpecials(show)
            && TitleIdentity::showTitleWithin(show.title, specials.title))
            held.append(index);
    }
    return held;
}

// Such specials join the one show they name.
void joinSpecialsToTheirShows(QList<ScannedMedia>& groups)
{
    for (qsizetype index = 0; index < groups.size();) {
        const QList<qsizetype> shows = showsHeldBy(groups.at(index), groups);
        if (shows.size() != 1) {
            ++index;
            continue;
        }
        groups[shows.first()].files += groups.at(index).files;
        groups.removeAt(index);
    }
}

} // namespace

QList<ScannedMedia> LibraryScanner::scanSeries(const QString& root, ScanReport& report) const
{
    Gathered atRoot { root, FolderVisits::walkOf(MediaKind::series, -1) };
    const QList<DirectoryEntry> entries = this->entries(root, atRoot);
    report.warnings += atRoot.warnings;
    // Show folders and shelves are each walked and their names read on their own; a folder or a video
    // two of them reach is read by the first.
    const auto walk = [this, &root](const DirectoryEntry& entry, FolderVisits::Walk order) {
        return entry.isDirectory ? seriesFolder(entry, root, order) : FolderWalk();
    };
    QList<FolderWalk> found = InParallel::mapIndexed(entries,
        [&](qsizetype index) { return walk(entries.at(index), FolderVisits::walkOf(MediaKind::series, index)); });
    walkOvertakenAgain(MediaKind::series, entries, found, walk);
    QList<ScannedMedia> shows;
    QList<ScannedMedia> shelved;
    QList<ScannedFile> looseFiles;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const DirectoryEntry& entry = entries.at(index);
        if (entry.isDirectory) {
            report.warnings += found.at(index).warnings;
            shows += found.at(index).media;
            shelved += found.at(index).looseShows;
        } else if (FilenameParser::isVideoName(entry.name)) {
            looseFiles.append(ScannedFile { entry.path, entry.size, entry.modifiedAt });
        }
    }
    if (stopping())
        return {}; // what was read so far goes unused
    const QList<ScannedMedia> all = joinedByTheirShows(mergeShows(shows), looseShows(root, looseFiles) + shelved);
    report.warnings += sharedEpisodeWarnings(root, all);
    return all;
}

LibraryScanner::FolderWalk LibraryScanner::show(const DirectoryEntry& folder, FolderVisits::Walk walk) const
{
    const ParsedName reading = FilenameParser::parseSeriesFolder(folder.name);
    const std::optional<int> hint = FilenameParser::seasonHint(folder.name);

    Gathered gathered { folder.path.chopped(folder.name.size() + 1), walk };
    collectEpisodes(folder.path, hint, gathered, reading.title);
    FolderWalk found { {}, gathered.warnings };
    QList<ScannedFile>& files = gathered.files;
    if (files.isEmpty())
        return found;
    const QList<ScannedFile> numbered = EpisodeNumbering::numberShow(files, hint);
    found.media.append({ MediaKind::series, folder.path, titleWithCountry(reading.title, folder.name), reading.year,
        numbered, reading.tags });
    return found;
}

void LibraryScanner::collectEpisodes(
    const QString& folder, std::optional<int> hintedSeason, Gathered& gathered, const QString& showTitle) const
{
    for (const DirectoryEntry& entry : entries(folder, gathered)) {
        if (stopping())
            return;
        if (entry.isDirectory) {
            // Every folder below is a part of the title, its name read without the show's ("Friends
            // Bonus", "Friends Specials"): its extras folders are its own.
            if (FolderRoles::namesExtras(entry.name, excludedFolderNames))
                continue;
            std::optional<int> folderSeason = FilenameParser::folderSeason(entry.name);
            if (!folderSeason) {
                const QString rest = FolderRoles::withoutLeadingTitle(entry.name, showTitle);
                if (rest != entry.name && FolderRoles::namesExtras(rest, excludedFolderNames))
                    continue;
                folderSeason = FilenameParser::folderSeason(rest);
            }
            collectEpisodes(entry.path, folderSeason ? folderSeason : hintedSeason, gathered, showTitle);
            continue;
        }
        if (!FilenameParser::isVideoName(entry.name))
            continue;
        const ParsedName parsed = FilenameParser::parse(entry.name);
        if (parsed.isSample || entry.size < MinimumEpisodeSize || isExtra(entry.name, parsed))
            continue;
        ScannedFile file { entry.path, entry.size, entry.modifiedAt };
        applyParse(file, parsed, FilenameParser::absoluteEpisode(entry.name),
            hintedSeason ? hintedSeason : std::optional<int>(1));
        if (isShowsFilm(file, parsed, showTitle))
            file.season = 0;
        gathered.files.append(std::move(file));
    }
}

bool LibraryScanner::holdsVideo(const QString& folder, int depth) const
{
    if (depth > 3)
        return false;
    for (const DirectoryEntry& entry : entries(folder)) {
        if (entry.isDirectory) {
            if (!isExcluded(entry.name) && holdsVideo(entry.path, depth + 1))
                return true;
        } else if (FilenameParser::isVideoName(entry.name)) {
            return true;
        }
    }
    return false;
}

QList<ScannedMedia> LibraryScanner::looseShows(const QString& root, const QList<ScannedFile>& looseFiles) const
{
    QList<QString> keys;
    QHash<QString, ScannedMedia> groups;
    for (ScannedFile file : looseFiles) {
        if (stopping())
            break;
        const ParsedName parsed = FilenameParser::parse(file.fileName());
        // A release's sample and a show's extras are no episodes, loose as in a show's folder.
        if (parsed.isSample || isExtra(file.fileName(), parsed))
            continue;
        const std::optional<FilenameParser::AbsoluteEpisode> absolute
            = FilenameParser::absoluteEpisode(file.fileName());
        applyParse(file, parsed, absolute, 1);
        // The number of "[Group] Title - 100" is the episode's, not the show's; so is the part of
        // "BBC.Life.Story.1of6", whose channel is no show's either.
        QString title = absolute ? absolute->title : FilenameParser::wholeTitle(file.fileName());
        if (title.isEmpty())
            title = parsed.title;
        title = titleWithCountry(title, file.fileName());
        // One show's names group alike however they write it ("The Office (US) - S01E01", "The.Office.US.S01E02").
        const QString key = TitleIdentity::showKey(title);
        if (Media::sortKey(title).isEmpty())
            continue;
        if (!groups.contains(key)) {
            keys.append(key);
            groups.insert(key, ScannedMedia { MediaKind::series, root + QLatin1Char('/') + Media::sortKey(title) });
        }
        ScannedMedia& group = groups[key];
        group.title = title;
        // "Doctor.Who.2005.S01E02": the year of a show's own name sets it apart from its remakes.
        if (parsed.hasExplicitEpisode && parsed.year && !group.year)
            group.year = *parsed.year;
        group.files.append(file);
    }
    QList<ScannedMedia> shows;
    for (const QString& key : std::as_const(keys))
        shows.append(groups.take(key));
    joinSpecialsToTheirShows(shows);
    for (ScannedMedia& show : shows)
        EpisodeNumbering::numberLooseGroup(show.files);
    return shows;
}

TitleIdentity::Names LibraryScanner::namesOf(const ScannedMedia& show) const
{
    return { QStringList { show.title } + knownShowTitles.value(show.libraryKey), show.year };
}

// Show folders whose titles are one show's (by any title its record knows, a country told apart)
// are one show, unless their years are apart: clusters are anchored on their first dated show,
// within two years of it the same show.
QList<ScannedMedia> LibraryScanner::mergeShows(const QList<ScannedMedia>& shows) const
{
    QList<QList<ScannedMedia>> same;
    QHash<QString, qsizetype> byKey;
    for (const ScannedMedia& show : shows) {
        const QStringList keys = namesOf(show).showKeys();
        const auto known
            = std::find_if(keys.cbegin(), keys.cend(), [&byKey](const QString& key) { return byKey.contains(key); });
        const qsizetype index = known == keys.cend() ? same.size() : byKey.value(*known);
        if (index == same.size())
            same.append(QList<ScannedMedia>());
        same[index].append(show);
        for (const QString& key : std::as_const(keys))
            byKey.insert(key, index);
    }
    QList<ScannedMedia> merged;
    for (const QList<ScannedMedia>& group : std::as_const(same)) {
        for (const QList<ScannedMedia>& cluster : yearClusters(group))
            merged.append(cluster.size() == 1 ? cluster.first() : combine(cluster));
    }
    return merged;
}

QList<QList<ScannedMedia>> LibraryScanner::yearClusters(QList<ScannedMedia> same)
{
    std::stable_sort(same.begin(), same.end(),
        [](const ScannedMedia& a, const ScannedMedia& b) { return a.year.value_or(0) < b.year.value_or(0); });
    QList<QList<ScannedMedia>> clusters;
    QList<std::optional<int>> anchors;
    for (const ScannedMedia& show : std::as_const(same)) {
        qsizetype target = -1;
        if (!clusters.isEmpty() && !show.year)
            target = 0;
        for (qsizetype i = 0; target < 0 && i < clusters.size(); ++i) {
            if (!anchors[i] || std::abs(*anchors[i] - *show.year) < 3)
                target = i;
        }
        if (target < 0) {
            clusters.append(QList<ScannedMedia>());
            anchors.append(std::nullopt);
            target = clusters.size() - 1;
        }
        clusters[target].append(show);
        if (!anchors[target] && show.year)
            anchors[target] = show.year;
    }
    return clusters;
}

// Episodes lying loose in the series folder or on a shelf, and season packs read so, join the one
// show folder that is their show ("Fargo/" and a loose "Fargo.S01E02.mkv"); the same show's loose
// episodes lying in two places are one show. A show that may be either of two stays apart.
QList<ScannedMedia> LibraryScanner::joinedByTheirShows(
    QList<ScannedMedia> shows, const QList<ScannedMedia>& loose) const
{
    const qsizetype folders = shows.size();
    for (const ScannedMedia& group : loose) {
        const TitleIdentity::Names names = namesOf(group);
        QList<qsizetype> matches;
        for (qsizetype index = 0; index < shows.size(); ++index) {
            if (names.sameShow(namesOf(shows.at(index))))
                matches.append(index);
        }
        if (matches.isEmpty())
            matches = showsHeldBy(group, shows);
        // A folder is the show's place before any loose group.
        if (matches.size() > 1 && matches.first() < folders && matches.at(1) >= folders)
            matches.resize(1);
        if (matches.size() != 1) {
            shows.append(group);
            continue;
        }
        ScannedMedia& show = shows[matches.first()];
        show.files += group.files;
        sortInEpisodeOrder(show.files);
    }
    return shows;
}

ScannedMedia LibraryScanner::combine(QList<ScannedMedia> cluster)
{
    std::stable_sort(cluster.begin(), cluster.end(), [](const ScannedMedia& a, const ScannedMedia& b) {
        return Text::composed(a.libraryKey) < Text::composed(b.libraryKey);
    });
    ScannedMedia result = cluster.first();
    QSet<QString> seenPaths;
    QSet<QString> tags;
    result.files.clear();
    result.year.reset();
    for (const ScannedMedia& show : std::as_const(cluster)) {
        if (Text::characterCount(show.title) < Text::characterCount(result.title))
            result.title = show.title;
        if (!result.year)
            result.year = show.year;
        for (const ScannedFile& file : show.files) {
            if (!seenPaths.contains(file.url)) {
                seenPaths.insert(file.url);
                result.files.append(file);
            }
        }
        for (const QString& tag : show.tags)
            tags.insert(tag);
    }
    sortInEpisodeOrder(result.files);
    result.tags = QStringList(tags.cbegin(), tags.cend());
    std::sort(result.tags.begin(), result.tags.end());
    return result;
}
