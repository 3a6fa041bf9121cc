#pragma once

#include "Services/Library/ParsedName.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Clock;

/// Reads what a file, folder or transfer name says: title, year, season and episode, release
/// tags, and the season and numbering of series folders. Static, total and safe from any thread:
/// its only shared state is a locked cache of compiled ICU expressions. Positions and lengths
/// count user-perceived characters (extended grapheme clusters).
namespace FilenameParser {

/// One match of a regular expression.
struct RegexMatch
{
    /// Index 0 the whole match, then one entry per group (empty for a group that took no part).
    QStringList groups;
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const RegexMatch&) const = default;
};

/// A run of characters other than the space, with the position of its first character.
struct Token
{
    QString text;
    qsizetype location = 0;
    bool operator==(const Token&) const = default;
};

/// Callers that only want a title and a year leave out the episode flags and the loose number.
enum class ParseDepth { Full, WithoutEpisodeFlags };

/// Whether the name lies in a film's own folder whose name gives the year: a part word of a name
/// without a year of its own then names a part ("Film (2010)/Film.Part1.avi").
enum class FolderYear { none, given };

// Word tables, in lower case, built at first use.
[[nodiscard]] const QSet<QString>& junkTokens();
[[nodiscard]] const QSet<QString>& trailingOnlyTokens();
[[nodiscard]] const QSet<QString>& tagTokens();
/// Extensions (lower case, no full stop) of the files the library takes for videos.
[[nodiscard]] const QSet<QString>& videoExtensions();
/// Whether the name ends with a full stop and one of `videoExtensions`, in any case.
[[nodiscard]] bool isVideoName(QStringView name);

/// The latest year taken without brackets: the current year plus one, read once at first use.
[[nodiscard]] int plausibleYearLimit();
/// Reads the year limit again from `clock` (the composition root, and tests with their clock).
void useClock(const Clock& clock);

[[nodiscard]] ParsedName parse(
    QStringView name, ParseDepth depth = ParseDepth::Full, FolderYear folderYear = FolderYear::none);
/// A folder's name read whole: it has no extension, whatever follows its last full stop
/// ("Breaking.Bad", "Mr. Nobody (2009)").
[[nodiscard]] ParsedName parseFolderName(
    QStringView name, ParseDepth depth = ParseDepth::WithoutEpisodeFlags, FolderYear folderYear = FolderYear::none);
/// The name without the download site it begins with ("www.Torrent9.ph - ", "{www.Wawacity.tv} ",
/// "Cpasbien.io_", "[ www.CpasBien.io ] "); the name itself when it begins with none.
[[nodiscard]] QString withoutSiteTag(QStringView name);
/// The show an episode file's name names before its episode marker, its air date or its part of a
/// whole ("Dark.2017.S01E02" gives Dark, "[Group] Title - 05" Title, "Quotidien.2024.03.14" Quotidien,
/// "BBC.Life.Story.1of6" Life Story); empty when the name gives none ("S01E02.mkv", "Episode 3.avi").
[[nodiscard]] QString showTitle(QStringView fileName);
/// The number of the last marker of the name that may name a part of a film, whether or not it
/// does there ("Dune Part 2" gives 2): names with different numbers are never one file twice.
[[nodiscard]] std::optional<int> anyPartNumber(QStringView name);
/// The words, in lower case, that a release, file or folder name holds besides its title, its
/// episode title and its alternate title: the release words a title drops from its end, those
/// from the marker or the release word that ended it on, and those of the groups normalisation
/// leaves out. The extension of a video file is not one. "The.French.Dispatch.2021.1080p" holds
/// "2021" and "1080p"; "Dune.2021.TRUEFRENCH.1080p" also "truefrench".
[[nodiscard]] QStringList releaseWords(QStringView name);
[[nodiscard]] std::optional<int> looseEpisodeNumber(QStringView name);
/// A name led by the number of its place among a saga's films ("1 - Title (1981)", "02. Title").
struct OrderedName
{
    int number = 0;
    QString rest; ///< the name without its number
};
/// The number a name begins with, when a dash or a full stop and a space follow it; none otherwise
/// ("21 Jump Street", "2001 : L'Odyssée de l'espace", "9 (2009)").
[[nodiscard]] std::optional<OrderedName> orderedName(QStringView name);
/// Whether a folder's name is a release's: a title, its year, then release words or a group
/// ("Heat.1995.1080p.BluRay.x264-GRP", "The.Matrix.1999.DVDRip.XviD-DiAMOND"). A span of years is a
/// collection's.
[[nodiscard]] bool isReleaseName(QStringView name);
/// Whether a word is one a release hides its film behind ("a8f3c92e1b7d4f60"): long, letters and
/// digits mixed through it, as no title is written ("Transformers2007" is not).
[[nodiscard]] bool isObfuscatedWord(QStringView word);
/// The day a show's episode aired, when its name gives one ("Show.2024.03.14", "Show 14-03-2024").
[[nodiscard]] std::optional<QDate> airDate(QStringView name);
/// Whether the name spans years ("Hunger Games (2012-2015)", "Collection 2001 à 2011"): the name of
/// a collection, not of a film.
[[nodiscard]] bool holdsYearRange(QStringView name);
/// The name without its last full stop and what follows, unless that full stop comes first.
[[nodiscard]] QString withoutExtension(QStringView name);
/// Separators and groups without a year turned into single spaces.
[[nodiscard]] QString normalize(QStringView text);
[[nodiscard]] QString cleanTitle(QStringView text);
[[nodiscard]] QList<Token> tokenize(const QString& text);
/// The title-like text that follows `position`, when it has at least 2 characters.
[[nodiscard]] std::optional<QString> trailingTitle(const QString& text, qsizetype position);
[[nodiscard]] std::optional<RegexMatch> yearMatch(const QString& text, std::optional<int> preferred);
[[nodiscard]] QStringList dedupe(const QStringList& strings);
[[nodiscard]] QList<RegexMatch> allMatches(const QString& pattern, const QString& text);
[[nodiscard]] QString replacingMatches(
    const QString& pattern, const QString& text, const std::function<QString(const QString&)>& transform);

// Series folders and episode numbering.

/// The title without trailing season ranges and complete-series words, cleaned.
[[nodiscard]] QString strippingSeriesSuffixes(QStringView text);
[[nodiscard]] ParsedName parseSeriesFolder(QStringView name);
/// The country a show folder's name gives in brackets ("The Office (US)" gives "US"), upper case;
/// empty when it gives none. Two shows of one title from two countries are two shows.
[[nodiscard]] QString countryTag(QStringView showFolderName);
/// The season a show folder's name names, if any ("Breaking.Bad.S03" gives 3).
[[nodiscard]] std::optional<int> seasonHint(QStringView showFolderName);
/// The number of a season folder, in digits or Roman numerals ("Saison 02", "Season IV").
[[nodiscard]] std::optional<int> seasonNumber(QStringView folderName);
/// A Roman numeral from 1 to 59, read without the rules of well-formed numerals.
[[nodiscard]] std::optional<int> romanNumeral(QStringView text);
/// The episode a release names in the form "[Group] Title - 100 [720p]", "Title - 05", "Title - 05
/// 1080p WEB" or "Title - 099 - Episode title": its title and its number.
struct AbsoluteEpisode
{
    QString title;
    int number = 0;
    /// A group leads ("[Group] Title - 100"), or the number has four digits ("Title - 1089") or three
    /// with a leading zero ("Title - 099 - Title"): the number counts episodes across the whole show.
    /// Otherwise it is a bare number like any other ("Lost - 101" may be a season's first).
    bool acrossTheShow = false;
    /// The season the release names after its title ("Title S2 - 01", "Title 2nd Season - 01",
    /// "Title Season 2 - 01"): the number is that season's episode.
    std::optional<int> season = std::nullopt;
    /// What follows " - " after the number.
    std::optional<QString> episodeTitle = std::nullopt;
    /// The number counts across and is written past 99 or on three digits or more ("- 998", "- 099"):
    /// the show counts so, its other bare numbers too.
    bool pastNinetyNine = false;

    bool operator==(const AbsoluteEpisode&) const = default;
};
[[nodiscard]] std::optional<AbsoluteEpisode> absoluteEpisode(QStringView name);
/// The show a documentary's part of a whole names, its channel set aside ("BBC.Life.Story.1of6" gives
/// Life Story, "Les Rois maudits - Part 1 of 3" Les Rois maudits); empty when it names none.
[[nodiscard]] QString wholeTitle(QStringView fileName);
/// A special a show's file announces (an OVA, a special, a bonus, an unaired pilot, a recap numbered
/// between two episodes: "Title - 12.5"), which the media servers file in season 0.
struct SpecialEpisode
{
    std::optional<int> number; ///< its own number among the specials, when the name gives one
    bool operator==(const SpecialEpisode&) const = default;
};
/// The special a name announces after its title, if any.
[[nodiscard]] std::optional<SpecialEpisode> specialEpisode(QStringView name);
/// Whether a folder inside a show holds its specials ("Specials", "Spéciaux", "OVA"), season 0's.
[[nodiscard]] bool isSpecialsFolder(QStringView folderName);
/// The season a folder inside a show gives the files below it: its number ("Saison 2", "Season IV"),
/// or 0 for its specials.
[[nodiscard]] std::optional<int> folderSeason(QStringView folderName);
/// Whether a folder's loose numbers count episodes across the whole show rather than carrying
/// the season in their hundreds.
[[nodiscard]] bool numbersAreAbsolute(const QList<int>& numbers);

// What a video's name says it is besides a film or an episode.

/// Whether a video's name announces a title's extra: it ends with an extras suffix whatever precedes
/// it ("Sandra Bullock-interview", "Official Trailer-trailer"), or extras words are the whole name,
/// lead it before a dash or end it after one ("Teaser", "Trailer - The Martian", "Chernobyl - Making of").
[[nodiscard]] bool namesAnExtra(QStringView fileName);
/// Whether `namesAnExtra` holds by the name's extras words alone ("Interview", "Trailer 2", "The Making
/// of a Lady"), with no suffix or dash to say so: a film may be so named (`TitleExtras::isExtra`).
[[nodiscard]] bool namesAnExtraByItsWordsAlone(QStringView fileName);
/// A DVD's video file: a title set's menu ("VTS_01_0.VOB", and "VIDEO_TS.VOB", title set 0) or one of
/// its parts ("VTS_01_1.VOB" to "VTS_01_9.VOB").
struct DvdTitleFile
{
    int titleSet = 0;
    int index = 0; ///< 0 for a menu, else the part
    bool operator==(const DvdTitleFile&) const = default;
};
[[nodiscard]] std::optional<DvdTitleFile> dvdTitleFile(QStringView fileName);
/// Whether a file is a disc ripper's title, named after the disc's label and its number ("title_t00.mkv",
/// "HEAT_DISC1_t00.mkv", "B1_t01.mkv"): its name names no film.
[[nodiscard]] bool isDiscRipTitle(QStringView fileName);

} // namespace FilenameParser
