#include "Models/TitleIdentity.h"
#include "Platform/IcuRegex.h"
#include "Services/Library/FilenameParser.h"

#include <QSet>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

using IcuRegex::UnitMatch;

namespace FilenameParser {

namespace {

// Tried in this order, each anchored at the end of the text. The last is a box set's ("The Complete
// Series", "Complete Series 1-10"): after those words a range is one however its dash was read.
const std::array<QString, 5> SeriesSuffixPatterns = {
    QStringLiteral(u"\\s+(?:saisons?|seasons?|temporadas?|staffeln?)\\s*\\d{1,2}(?:\\s*[-–à]\\s*\\d{1,2})?\\s*$"),
    QStringLiteral(u"\\s+(?:saisons?|seasons?)\\s+(?:compl[eè]tes?|int[eé]grales?)\\s*$"),
    QStringLiteral(R"(\s+s\d{1,2}(?:\s*[-–]\s*s?\d{1,2})?\s*$)"),
    QStringLiteral(u"\\s+(?:int[eé]grale|complete|complet|compl[eè]te|full)\\s*$"),
    QStringLiteral(u"\\s+(?:the\\s+)?complete\\s+series(?:\\s+\\d{1,2}(?:\\s*[-–à\\s]\\s*\\d{1,2})?)?\\s*$"),
};

const QString ShowSeasonWord = QStringLiteral(R"(\b(?:saison|season|temporada|staffel)\s*0*(\d{1,2})\b)");
const QString ShowSeasonNumber = QStringLiteral(R"(\bs\s*0*(\d{1,2})\b(?!\s*e\s*\d))");

const QString FolderSeasonWords
    = QStringLiteral(u"(?:saison|season|serie|série|temporada|staffel|livre|volume|partie|part)");
const QString FolderWordAndDigits = u'^' + FolderSeasonWords + QStringLiteral(R"(\s*0*(\d{1,2})\b)");
const QString FolderSAndDigits = QStringLiteral(R"(^s\s*0*(\d{1,2})$)");
// "[Group] Title - 100 [720p]", "Title - 05v2 (1080p) [ABCD1234]", "Title - 04 1080p WEB": group 1
// the leading group, 2 the title, 3 the number, 4 what follows; read on the stem with its underscores
// as spaces.
const QString AbsoluteRelease
    = QStringLiteral(R"(^\s*(\[[^\]]*\])?\s*(.*\S)\s+-\s+(\d{1,4})(?:v\d)?((?:[\s.]+[^\s.]+)*)[\s.]*$)");
// A batch's episode as groups writing underscores name it, its number before the groups that end the
// name: "[Coalgirls]_Mob_Psycho_100_01_(1920x1080_Blu-ray_FLAC)_[A1B2C3D4]"; the groups as above.
const QString GroupedBatchEpisode
    = QStringLiteral(R"(^\s*(\[[^\]]*\])\s*(.*\S)\s+(\d{1,4})(?:v\d)?((?:\s*[\[(][^\])]*[\])])+)\s*$)");
// A bracketed group of two letters: "(US)", "[UK]".
const QString CountryGroup = QStringLiteral(R"([\[(]\s*(\p{L}{2})\s*[\])])");
// A season an anime release names after its title, read on the normalised title: group 1 the title,
// 2, 3 or 4 the season ("Title S2", "Title 2nd Season", "Title Season 2").
const QString ReleaseSeason = QStringLiteral(
    R"(^(.*\S)\s+(?:s0*(\d{1,2})|0*(\d{1,2})(?:st|nd|rd|th)\s+season|(?:season|saison)\s+0*(\d{1,2}))$)");
// An episode's title after a four-digit number: " - Title".
const QString TitleAfterNumber = QStringLiteral(R"(^\s+-\s+(\S.*)$)");
const QString FolderWordAndRoman = u'^' + FolderSeasonWords + QStringLiteral(R"(\s+([ivx]{1,6})$)");
// A part of a whole as broadcasters' documentaries are released ("BBC.Life.Story.1of6", "Title - Part
// 1 of 3", "Title.Pt.1.of.2"), read on the normalised name: group 1 the title, 2 the part, 3 the count.
const QString PartOfWhole = QStringLiteral(R"(^(.*?\S)\s+(?:(?:part|pt)\s*)?0*(\d{1,2})\s*of\s*0*(\d{1,2})\b)");
// The channel such a release begins with, which names no show ("BBC.Frozen.Planet.1of7").
const QString Broadcaster = QStringLiteral(
    R"(^(?:bbc(?:\s+(?:one|two|three|four))?|itv\d?|ch4|channel\s+[45]|c4|pbs|nat\s*geo(?:\s+wild)?|ng)"
    R"(|national\s+geographic(?:\s+wild)?|discovery(?:\s+channel)?|smithsonian(?:\s+channel)?|arte|history\s+channel)\s+(?=\S))");

// Every suffix pattern ends the text and spans at most five words ("the complete series 1 10") with
// the white space before them; each pass searches only that far back, so long names cost no full
// scan per pass.
constexpr int SuffixWordsAtMost = 5;

constexpr int LargestRomanNumeral = 59;
// Loose numbers below this are plain episode numbers, whatever their spread.
constexpr int FirstSeasonCarryingNumber = 100;
// How many numbers may be missing from an absolute run before it reads as season and episode.
constexpr qsizetype AbsoluteRunSlack = 3;

std::optional<UnitMatch> firstMatch(const QString& pattern, const QString& text)
{
    return IcuRegex::firstMatch(IcuRegex::cached(pattern), text);
}

int romanValue(QChar digit)
{
    switch (digit.unicode()) {
    case u'i':
        return 1;
    case u'v':
        return 5;
    case u'x':
        return 10;
    case u'l':
        return 50;
    case u'c':
        return 100;
    default:
        return 0;
    }
}

// Where the white space before the last few words begins (the start when there are fewer words).
// Regular-expression white space and QChar::isSpace() agree on every character.
qsizetype suffixSearchStart(const QString& text)
{
    qsizetype at = text.size();
    for (int words = 0; words < SuffixWordsAtMost && at > 0; ++words) {
        while (at > 0 && text.at(at - 1).isSpace())
            --at;
        while (at > 0 && !text.at(at - 1).isSpace())
            --at;
    }
    while (at > 0 && text.at(at - 1).isSpace())
        --at;
    return at;
}

bool holdsRepeat(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end();
}

// Whether what follows an episode's number is a release's: nothing but groups, or a release word
// first ("1080p WEB-GRP"); an episode's title is not.
bool isReleaseTail(const QString& rest)
{
    const QString words = normalize(rest);
    if (words.isEmpty())
        return true;
    const QString first = words.section(u' ', 0, 0).toLower();
    return junkTokens().contains(first) || trailingOnlyTokens().contains(first);
}

} // namespace

QString strippingSeriesSuffixes(QStringView text)
{
    QString current = text.toString().normalized(QString::NormalizationForm_C);
    // Every changing pass makes the text shorter, so the loop ends.
    for (;;) {
        const qsizetype searchStart = suffixSearchStart(current);
        const QString before = current.sliced(searchStart);
        QString tail = before;
        for (const QString& pattern : SeriesSuffixPatterns)
            tail = replacingMatches(pattern, tail, [](const QString&) { return QString(); });
        if (tail == before)
            break;
        current = current.first(searchStart) + tail;
    }
    return cleanTitle(current);
}

ParsedName parseSeriesFolder(QStringView name)
{
    // A folder's name is read whole; a transfer may be one video file, whose extension goes.
    const QString whole = isVideoName(name) ? withoutExtension(name) : name.toString();
    ParsedName show = parseFolderName(whole, ParseDepth::WithoutEpisodeFlags);
    show.title = strippingSeriesSuffixes(show.title);
    if (show.title.isEmpty())
        show.title = cleanTitle(normalize(withoutSiteTag(whole)));
    show.season.reset();
    show.episode.reset();
    return show;
}

QString countryTag(QStringView showFolderName)
{
    for (const UnitMatch& group : IcuRegex::matches(IcuRegex::cached(CountryGroup), showFolderName)) {
        const QString country = group.groups.at(1).toUpper();
        if (TitleIdentity::isCountry(country))
            return country;
    }
    return {};
}

std::optional<int> seasonHint(QStringView showFolderName)
{
    const QString normalized = normalize(showFolderName);
    if (const std::optional<UnitMatch> word = firstMatch(ShowSeasonWord, normalized))
        return IcuRegex::groupInteger(*word, 1);
    if (const std::optional<UnitMatch> number = firstMatch(ShowSeasonNumber, normalized)) {
        const std::optional<int> season = IcuRegex::groupInteger(*number, 1);
        if (season.value_or(0) > 0)
            return season;
    }
    return std::nullopt;
}

std::optional<int> seasonNumber(QStringView folderName)
{
    const QString normalized = normalize(folderName);
    if (const std::optional<UnitMatch> word = firstMatch(FolderWordAndDigits, normalized))
        return IcuRegex::groupInteger(*word, 1);
    if (const std::optional<UnitMatch> number = firstMatch(FolderSAndDigits, normalized))
        return IcuRegex::groupInteger(*number, 1);
    if (const std::optional<UnitMatch> roman = firstMatch(FolderWordAndRoman, normalized))
        return romanNumeral(roman->groups.at(1));
    return std::nullopt;
}

std::optional<int> romanNumeral(QStringView text)
{
    const QString lowered = text.toString().toLower();
    if (lowered.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    for (qsizetype i = 0; i < lowered.size(); ++i) {
        const int value = romanValue(lowered.at(i));
        if (value == 0)
            return std::nullopt;
        const int next = i + 1 < lowered.size() ? romanValue(lowered.at(i + 1)) : 0;
        total += next > value ? -value : value;
    }
    if (total < 1 || total > LargestRomanNumeral)
        return std::nullopt;
    return int(total);
}

std::optional<AbsoluteEpisode> absoluteEpisode(QStringView name)
{
    QString stem = withoutExtension(name);
    stem.replace(u'_', u' ');
    std::optional<UnitMatch> release = firstMatch(AbsoluteRelease, stem);
    if (!release)
        release = firstMatch(GroupedBatchEpisode, stem);
    if (!release)
        return std::nullopt;
    AbsoluteEpisode episode { {}, IcuRegex::groupInteger(*release, 3).value_or(0) };
    // Without a group before it, a year after a dash dates the title ("Doctor Who - 2005").
    const bool grouped = !release->groups.at(1).isEmpty();
    if (episode.number < 1 || (!grouped && looseEpisodeNumber(release->groups.at(3)) != episode.number))
        return std::nullopt;
    const QString& digits = release->groups.at(3);
    if (!isReleaseTail(release->groups.at(4))) {
        const std::optional<UnitMatch> titled = firstMatch(TitleAfterNumber, release->groups.at(4));
        if (!titled)
            return std::nullopt;
        episode.episodeTitle = cleanTitle(normalize(titled->groups.at(1)));
    }
    QString title = normalize(release->groups.at(2));
    if (const std::optional<UnitMatch> season = firstMatch(ReleaseSeason, title)) {
        for (int group = 2; !episode.season && group <= 4; ++group)
            episode.season = IcuRegex::groupInteger(*season, group);
        title = season->groups.at(1);
    }
    episode.title = cleanTitle(title);
    if (episode.title.isEmpty())
        return std::nullopt;
    // Four digits, or three with a leading zero, are a download manager's absolute number
    // ("{absolute:000}"): "Lost - 101 - Pilot" may still be a season's first.
    const bool padded = digits.size() == 4 || (digits.size() == 3 && digits.startsWith(u'0'));
    episode.acrossTheShow = !episode.season && (grouped || padded);
    episode.pastNinetyNine = episode.acrossTheShow && (episode.number >= FirstSeasonCarryingNumber || padded);
    return episode;
}

std::optional<int> folderSeason(QStringView folderName)
{
    if (const std::optional<int> number = seasonNumber(folderName))
        return number;
    return isSpecialsFolder(folderName) ? std::optional<int>(0) : std::nullopt;
}

QString wholeTitle(QStringView fileName)
{
    if (!fileName.contains(u"of", Qt::CaseInsensitive))
        return {};
    const QString normalized = normalize(withoutSiteTag(withoutExtension(fileName)));
    const std::optional<UnitMatch> part = firstMatch(PartOfWhole, normalized);
    if (!part)
        return {};
    const int number = IcuRegex::groupInteger(*part, 2).value_or(0);
    if (number < 1 || number > IcuRegex::groupInteger(*part, 3).value_or(0))
        return {};
    const QString title = part->groups.at(1);
    const QString withoutChannel
        = IcuRegex::replaced(IcuRegex::cached(Broadcaster), title, [](const QString&) { return QString(); });
    return cleanTitle(withoutChannel);
}

bool numbersAreAbsolute(const QList<int>& numbers)
{
    if (numbers.isEmpty())
        return false;
    const auto [smallest, largest] = std::minmax_element(numbers.begin(), numbers.end());
    if (*largest < FirstSeasonCarryingNumber)
        return true;
    if (*smallest > 2)
        return false;
    if (holdsRepeat(numbers))
        return false;
    return numbers.size() + AbsoluteRunSlack >= *largest;
}

} // namespace FilenameParser
