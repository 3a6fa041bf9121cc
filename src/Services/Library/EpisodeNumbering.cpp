// The numbering of a show's episodes by the series walk of LibraryScanner.
#include "Services/Library/EpisodeNumbering.h"

#include "Models/TitleIdentity.h"
#include "Services/Library/DirectoryListing.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace EpisodeNumbering {

namespace {

// Loose numbers below this are plain episode numbers, whatever their spread; from the next power of
// ten on, a show's numbers count its episodes across it ("One Piece - 1089").
constexpr int SeasonCarryingFrom = 100;
constexpr int PastSeasonsFrom = 1000;

/// The episode a loose number names when its hundreds carry the season.
Slot seasonCarried(int number)
{
    return { number / 100, number % 100 == 0 ? 1 : number % 100 };
}

/// How a show's bare numbers count its episodes.
enum class LooseCount {
    across, ///< episodes across the whole show
    bySeason, ///< seasons in their hundreds, as the show's numbers show
    bySeasonForWantOfSigns, ///< seasons in their hundreds, nothing telling either way
};

bool isLooseUnread(const ScannedFile& file)
{
    return !file.episode && file.looseNumber;
}

// Read as seasons and episodes, a number may land on an episode another file of the show holds:
// loose numbers 1 to 12 and 101 are episodes 1 to 12 and 101, not twice the first; but a copy of
// episode 1 beside 101, 102, 201 and 202 is that: the more numerous reading wins, episodes across
// on a tie. Two numbers that would land on one episode (100 and 101, both season 1's first) carry
// no season. Without a landing, numbers of two or more seasons show that they carry them.
LooseCount byLandings(const QList<ScannedFile>& files, std::optional<int> hintedSeason)
{
    QSet<Slot> held;
    QList<Slot> carried;
    QHash<Slot, int> carriedBy;
    qsizetype small = 0;
    for (const ScannedFile& file : files) {
        // A loose copy of an episode a name marks is a copy: the marked one sets no numbering.
        if (file.hasExplicitEpisode)
            continue;
        if (file.episode) {
            held.insert(slotOf(file));
        } else if (file.looseNumber && *file.looseNumber < SeasonCarryingFrom) {
            held.insert({ file.season.value_or(hintedSeason.value_or(1)), *file.looseNumber });
            ++small;
        } else if (file.looseNumber) {
            const Slot slot = seasonCarried(*file.looseNumber);
            if (carriedBy.value(slot, *file.looseNumber) != *file.looseNumber)
                return LooseCount::across;
            carriedBy.insert(slot, *file.looseNumber);
            carried.append(slot);
        }
    }
    bool landed = false;
    QSet<int> seasons;
    for (const Slot& slot : std::as_const(carried)) {
        landed = landed || held.contains(slot);
        held.insert(slot);
        seasons.insert(slot.first);
    }
    if (landed)
        return small >= carried.size() ? LooseCount::across : LooseCount::bySeason;
    return seasons.size() >= 2 ? LooseCount::bySeason : LooseCount::bySeasonForWantOfSigns;
}

// A show whose releases number their episodes past 99 ("[Group] Title - 998") or on three digits
// ("Title - 099 - Title"), or whose names mark an episode past 99 ("Title - 100 - Episode 100"),
// counts its episodes across the whole show: its bare numbers do too ("Title.1000.1080p", "Title -
// 103 - Title").
bool countsPastNinetyNine(const QList<ScannedFile>& files)
{
    return std::any_of(files.cbegin(), files.cend(), [](const ScannedFile& file) {
        return file.countsPastNinetyNine || (file.hasExplicitEpisode && file.episode >= SeasonCarryingFrom);
    });
}

LooseCount howNumbersCount(const QList<ScannedFile>& files, std::optional<int> hintedSeason)
{
    QList<int> numbers;
    for (const ScannedFile& file : files) {
        if (isLooseUnread(file))
            numbers.append(*file.looseNumber);
    }
    const bool pastSeasons
        = std::any_of(numbers.cbegin(), numbers.cend(), [](int number) { return number >= PastSeasonsFrom; });
    if (pastSeasons || FilenameParser::numbersAreAbsolute(numbers) || countsPastNinetyNine(files))
        return LooseCount::across;
    return byLandings(files, hintedSeason);
}

/// Turns the files' bare numbers into episodes, or into seasons and episodes.
void resolveLooseNumbers(QList<ScannedFile>& files, std::optional<int> hintedSeason)
{
    if (std::none_of(files.cbegin(), files.cend(), isLooseUnread))
        return;
    const LooseCount count = howNumbersCount(files, hintedSeason);
    for (ScannedFile& file : files) {
        if (!isLooseUnread(file))
            continue;
        const int number = *file.looseNumber;
        const Slot across { file.season.value_or(hintedSeason.value_or(1)), number };
        if (count == LooseCount::across || number < SeasonCarryingFrom) {
            std::tie(file.season, file.episode) = across;
            continue;
        }
        std::tie(file.season, file.episode) = seasonCarried(number);
        if (count == LooseCount::bySeasonForWantOfSigns)
            file.acrossReading = across;
    }
}

/// The lowest episode numbers of a season that no file holds, one for each file of `unplaced`, in order.
void placeOnFreeNumbers(QList<ScannedFile*> unplaced, QSet<int>& held)
{
    int next = 1;
    for (ScannedFile* file : unplaced) {
        while (held.contains(next))
            ++next;
        file->episode = next;
        file->placed = true;
        held.insert(next);
    }
}

// A show named by air date ("Show.2024.03.14") counts its episodes in the order they aired, in each
// season: a date's month or day is no episode's number. The files of a show folder that give no
// number follow, in listing order. Neither takes a number another file of its season names. A special
// or a show's film whose name gives no number takes none: the catalogue's specials are numbered in an
// order of their own, and it would take one of theirs.
void placeBySeason(QList<ScannedFile>& files, bool byPosition)
{
    QMap<int, QSet<int>> held;
    QMap<int, QList<std::pair<QDate, ScannedFile*>>> dated;
    QMap<int, QList<ScannedFile*>> unnumbered;
    for (ScannedFile& file : files) {
        const int season = file.season.value_or(1);
        if (file.episode)
            held[season].insert(*file.episode);
        else if (const std::optional<QDate> aired = FilenameParser::airDate(file.fileName()))
            dated[season].append({ *aired, &file });
        else if (byPosition && season != 0)
            unnumbered[season].append(&file);
    }
    for (auto season = dated.begin(); season != dated.end(); ++season) {
        std::stable_sort(
            season->begin(), season->end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<ScannedFile*> inOrder;
        for (const auto& [aired, file] : std::as_const(*season))
            inOrder.append(file);
        placeOnFreeNumbers(inOrder, held[season.key()]);
    }
    for (auto season = unnumbered.begin(); season != unnumbered.end(); ++season) {
        std::stable_sort(season->begin(), season->end(), [](const ScannedFile* a, const ScannedFile* b) {
            return DirectoryListing::nameLess(a->fileName(), b->fileName());
        });
        placeOnFreeNumbers(*season, held[season.key()]);
    }
}

} // namespace

void sortInEpisodeOrder(QList<ScannedFile>& files)
{
    std::stable_sort(files.begin(), files.end(), [](const ScannedFile& a, const ScannedFile& b) {
        const int seasonA = a.season.value_or(0), seasonB = b.season.value_or(0);
        if (seasonA != seasonB)
            return seasonA < seasonB;
        return a.episode.value_or(0) < b.episode.value_or(0);
    });
}

Slot slotOf(const ScannedFile& file)
{
    return { file.season.value_or(0), file.episode.value_or(0) };
}

// A release named "[Group] Title - 100" counts its episodes across the whole show: its number is
// the episode, never a season and an episode. "Title - 05" names its number, not the title's
// ("Zom 100 - 05"), read like any bare number; "Title S2 - 05" names its season's episode. A special
// is season 0's, by its own number or, without one, by its place. A film's part marker ("02of06")
// numbers a documentary's episodes.
void applyParse(ScannedFile& file, const ParsedName& parsed,
    const std::optional<FilenameParser::AbsoluteEpisode>& absolute, std::optional<int> fallbackSeason)
{
    file.season = parsed.season ? parsed.season : fallbackSeason;
    file.episode = parsed.episode;
    file.guessedEpisodeTitle = parsed.episodeTitle;
    file.looseNumber = parsed.looseNumber;
    file.hasExplicitEpisode = parsed.hasExplicitEpisode;
    if (file.episode)
        return;
    if (const std::optional<FilenameParser::SpecialEpisode> special = FilenameParser::specialEpisode(file.fileName())) {
        file.season = 0;
        file.episode = special->number;
        file.looseNumber.reset();
    } else if (absolute && absolute->season) {
        file.season = absolute->season;
        file.episode = absolute->number;
        file.hasExplicitEpisode = true;
    } else if (absolute) {
        file.looseNumber = absolute->number;
        file.countsPastNinetyNine = absolute->pastNinetyNine;
        if (absolute->acrossTheShow)
            file.episode = absolute->number;
        if (absolute->episodeTitle)
            file.guessedEpisodeTitle = absolute->episodeTitle;
    } else if (!file.looseNumber) {
        file.looseNumber = parsed.part;
    }
}

QList<ScannedFile> numberShow(QList<ScannedFile> files, std::optional<int> hintedSeason)
{
    resolveLooseNumbers(files, hintedSeason);
    for (ScannedFile& file : files)
        file.season = file.season.value_or(1);
    placeBySeason(files, true);
    // Copies of one episode in the order of their names.
    std::stable_sort(files.begin(), files.end(), [](const ScannedFile& a, const ScannedFile& b) {
        const Slot slotA = slotOf(a), slotB = slotOf(b);
        return slotA != slotB ? slotA < slotB : DirectoryListing::nameLess(a.fileName(), b.fileName());
    });
    return files;
}

void numberLooseGroup(QList<ScannedFile>& files)
{
    resolveLooseNumbers(files, std::nullopt);
    placeBySeason(files, false);
    sortInEpisodeOrder(files);
}

// A marker or a number in the name (then the stored season and episode, which enrichment may have
// placed), or one air date. A number the scan gave by a file's place names nothing.
QString namedEpisode(const VideoFile& file)
{
    const ParsedName parsed = FilenameParser::parse(file.filename);
    if (!parsed.hasExplicitEpisode) {
        if (const std::optional<QDate> aired = FilenameParser::airDate(file.filename))
            return u'd' + aired->toString(Qt::ISODate);
    }
    const bool numbered = parsed.hasExplicitEpisode || parsed.looseNumber || parsed.part
        || FilenameParser::specialEpisode(file.filename).value_or(FilenameParser::SpecialEpisode {}).number;
    return numbered ? TitleIdentity::episodeKey(file.season, file.episode) : QString();
}

} // namespace EpisodeNumbering
