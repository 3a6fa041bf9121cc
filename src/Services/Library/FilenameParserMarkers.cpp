// The markers of a name: its year, its episode and its part, and a number that may be an episode's.
#include "Platform/IcuRegex.h"
#include "Services/Library/FilenameParserInternals.h"

#include <algorithm>

using IcuRegex::UnitMatch;

namespace FilenameParser {

using namespace Internals;

namespace {

const QString SeasonEpisodeMarker
    = QStringLiteral(R"(\b(?:s|saison|season)\s*(\d{1,2})\s*[\-_ ]?\s*(?:e|ep|episode|épisode|x)\s*(\d{1,4})\b)");
const QString CrossMarker = QStringLiteral(R"(\b(\d{1,2})x(\d{1,2})\b)");
// Four digits after "E" or "Ep" only when they follow it ("E1071"): "e 1968" is as likely a title's
// "and" and a year. Group 1, 2 or 3 the episode.
const QString EpisodeOnlyMarker
    = QStringLiteral(R"(\b(?:(?:e|ep|episode|épisode)\s*(\d{1,3})|(?:e|ep)(\d{4})|(?:episode|épisode)\s*(\d{4}))\b)");
const QString BracketedYear = QStringLiteral(R"([\[(]\s*((?:19|20)\d{2})\s*[\])])");
const QString Year = QStringLiteral(R"(\b(19[2-9]\d|20\d{2})\b)");
const QString BareNumber = QStringLiteral(R"(\b(\d{1,4})\b)");
// An air date, read on the normalised name: year, month and day (groups 1 to 3), day, month and
// year (4 to 6), the eight digits of a year, month and day run together (7 to 9), or a day, a French
// month's name and a year as broadcasters' replays write it (10 to 12: "14 mars 2024").
// The first two forms alone, which most dated names hold.
const QString NumericAirDate = QStringLiteral(u"\\b(?:((?:19|20)\\d{2}) (0?[1-9]|1[0-2]) (0?[1-9]|[12]\\d|3[01])"
                                              u"|(0?[1-9]|[12]\\d|3[01]) (0?[1-9]|1[0-2]) ((?:19|20)\\d{2}))\\b");
const QString AirDate
    = QStringLiteral(u"\\b(?:((?:19|20)\\d{2}) (0?[1-9]|1[0-2]) (0?[1-9]|[12]\\d|3[01])"
                     u"|(0?[1-9]|[12]\\d|3[01]) (0?[1-9]|1[0-2]) ((?:19|20)\\d{2})"
                     u"|((?:19|20)\\d{2})(0[1-9]|1[0-2])(0[1-9]|[12]\\d|3[01])"
                     u"|(1er|0?[1-9]|[12]\\d|3[01]) (janvier|f\u00e9vrier|fevrier|mars|avril|mai|juin|"
                     u"juillet|ao\u00fbt|aout|septembre|octobre|novembre|d\u00e9cembre|decembre) "
                     u"((?:19|20)\\d{2}))\\b");
// The months as a date's name spells them, with and without their accent.
const std::pair<QStringView, int> MonthNames[]
    = { { u"janvier", 1 }, { u"f\u00e9vrier", 2 }, { u"fevrier", 2 }, { u"mars", 3 }, { u"avril", 4 }, { u"mai", 5 },
          { u"juin", 6 }, { u"juillet", 7 }, { u"ao\u00fbt", 8 }, { u"aout", 8 }, { u"septembre", 9 },
          { u"octobre", 10 }, { u"novembre", 11 }, { u"d\u00e9cembre", 12 }, { u"decembre", 12 } };
// Two years joined by a dash or a word: group 1 the first, group 2 the last.
const QString YearRange
    = QStringLiteral(u"\\b((?:19|20)\\d{2})[\\s._]*(?:[-\u2013\u2014]|à|to)[\\s._]*((?:19|20)\\d{2})\\b");
// A marker naming several episodes ("S03E01E02", "S03E01-E02", "S03E01-02", "1x01-02"), read on
// the stem, where the hyphen of a range is still there: group 1 (or 2) is its first episode.
const QString MultiEpisodeMarker = QStringLiteral(
    R"((\b(?:s|saison|season)[\-_.+ ]{0,3}\d{1,2}[\-_.+ ]{0,3}(?:e|ep|episode|épisode)[\-_.+ ]{0,3}\d{1,4}))"
    R"((?:(?:[\-_.+ ]?(?:e|ep)\d{1,4})+|(?:-\d{1,4})+)\b)"
    R"(|(\b\d{1,2}x\d{1,2})(?:(?:x\d{1,2})+|(?:-\d{1,2})+)\b)");

// A film stored as several files names its part. A disc marker ("CD1", "CD 2", "CDA", "DVD1",
// "Disc 1", "Disque 2", "Disco 1", "1of2", "CD1of2") names one anywhere. A part word ("Part 2",
// "partie 2", "pt2", "Teil 2", "Parte 2") also ends titles ("The Godfather Part 2", "Dune Part 2
// 2160p", "Harry Potter and the Deathly Hallows Part 1"): it names a part only where the title has
// ended, after the film's year or a release word, or in a film's own folder that gives the year, or
// joined to the end of the name as tools write it ("Fitzcarraldo-pt1"); so do a disc's or a part's
// spelled number or spaced letter ("Disc One", "CD-A", "Part.B"). A part word's Roman numeral
// ("Part II") names a part only after the year or a release word, where it cannot be a title's.
// Groups: 1 the word and 2 its number, or 3 the disc's letter, or 4 the part and 5 the number of
// parts, or 6 the disc's spelled number or letter, or 7 the part word's numeral.
const QString PartMarker
    = QStringLiteral(R"(\b(?:(cd|dvd|disc|disk|disque|disco|part|partie|parte|pt|teil)\s?(\d{1,2}))"
                     R"(|cd([ab])|(?:(?:cd|dvd|disc|disk|disque|disco)\s?)?(\d{1,2})\s?of\s?(\d{1,2}))"
                     R"(|(?:cd|dvd|disc|disk|part|pt)\s(a|b|c|d|one|two|three|four|five|six))"
                     R"(|(?:part|partie|parte|pt|teil)\s([ivx]{1,4}))\b)");
const QStringList SpelledParts { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
    QStringLiteral("four"), QStringLiteral("five"), QStringLiteral("six") };

constexpr qsizetype EarliestPreferredYear = 3;

// A match with its place in user-perceived characters.
struct LocatedMatch
{
    UnitMatch match;
    qsizetype location = 0;
    qsizetype end = 0;
};

std::optional<LocatedMatch> yearMatchOf(const GraphemeText& text, std::optional<int> preferred)
{
    const std::vector<UnitMatch> years = IcuRegex::matches(IcuRegex::cached(Year), text.text());
    const auto located = [&text](const UnitMatch& match) {
        return LocatedMatch { match, text.position(match.start), text.endPosition(match.end) };
    };
    if (preferred) {
        for (auto year = years.rbegin(); year != years.rend(); ++year) {
            if (IcuRegex::groupInteger(*year, 1) == preferred)
                return located(*year);
        }
    }
    std::optional<LocatedMatch> lastPlausible;
    for (const UnitMatch& year : years) {
        if (IcuRegex::groupInteger(year, 1).value_or(0) > plausibleYearLimit())
            continue;
        lastPlausible = located(year);
        if (lastPlausible->location >= EarliestPreferredYear)
            return lastPlausible;
    }
    return lastPlausible;
}

struct EpisodeMarker
{
    UnitMatch match;
    bool withSeason = false; ///< group 1 the season and group 2 the episode, else group 1 the episode
};

/// The first match of the first form that matches: season and episode, else cross, else episode only.
std::optional<EpisodeMarker> firstEpisodeMarker(QStringView text)
{
    for (const QString* pattern : { &SeasonEpisodeMarker, &CrossMarker, &EpisodeOnlyMarker }) {
        if (std::optional<UnitMatch> marker = IcuRegex::firstMatch(IcuRegex::cached(*pattern), text))
            return EpisodeMarker { std::move(*marker), pattern != &EpisodeOnlyMarker };
    }
    return std::nullopt;
}

bool isDigit(QStringView text, qsizetype at)
{
    return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
}

bool isOneOf(QStringView text, qsizetype at, QStringView characters)
{
    return at < text.size() && characters.contains(text[at]);
}

// Whether a run of digits is followed by what continues a marker naming several episodes ("E02",
// ".E02", "EP02", "-02", "x02"): most names are not, and skip the search.
bool maySpanEpisodes(QStringView stem)
{
    for (qsizetype i = 0; i < stem.size(); ++i) {
        if (!isDigit(stem, i))
            continue;
        if (isOneOf(stem, i + 1, u"xX-") && isDigit(stem, i + 2))
            return true;
        qsizetype next = isOneOf(stem, i + 1, u"-_.+ ") ? i + 2 : i + 1;
        if (!isOneOf(stem, next, u"eE"))
            continue;
        next += isOneOf(stem, next + 1, u"pP") ? 2 : 1;
        if (isDigit(stem, next))
            return true;
    }
    return false;
}

// Whether the word before `at` names a month ("mars 2024").
bool followsMonthName(QStringView text, qsizetype at)
{
    if (at < 2 || text[at - 1] != u' ')
        return false;
    qsizetype start = at - 1;
    while (start > 0 && text[start - 1].isLetter())
        --start;
    const QStringView word = text.sliced(start, at - 1 - start);
    // Most words before a number are no month's: those of another length or first letter skip the names.
    if (word.size() < 3 || word.size() > 9 || !QStringView(u"jfmasondJFMASOND").contains(word.front()))
        return false;
    return std::any_of(std::cbegin(MonthNames), std::cend(MonthNames),
        [word](const auto& entry) { return word.compare(entry.first, Qt::CaseInsensitive) == 0; });
}

// The search a name needs for an air date: none when no three runs of digits follow one another,
// as a date's do, no eight digits run together and no number follows a month's name (most names);
// the numeric forms alone when only runs of digits may make one.
const QString* airDatePattern(QStringView text)
{
    int runs = 0;
    qsizetype digits = 0;
    bool numeric = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        digits = isDigit(text, i) ? digits + 1 : 0;
        if (isDigit(text, i) && (i == 0 || !isDigit(text, i - 1)))
            runs = i >= 2 && text[i - 1] == u' ' && isDigit(text, i - 2) ? runs + 1 : 1;
        if (digits == 8 || (digits == 1 && followsMonthName(text, i)))
            return &AirDate;
        numeric = numeric || runs == 3;
    }
    return numeric ? &NumericAirDate : nullptr;
}

/// The day a match of `AirDate` names; invalid when there is no such day.
QDate dateOf(const UnitMatch& date)
{
    const auto number = [&date](int group) { return IcuRegex::groupInteger(date, group).value_or(0); };
    if (!date.groups.at(1).isEmpty())
        return QDate(number(1), number(2), number(3));
    if (!date.groups.at(4).isEmpty())
        return QDate(number(6), number(5), number(4));
    if (date.groups.size() <= 7)
        return QDate();
    if (!date.groups.at(7).isEmpty())
        return QDate(number(7), number(8), number(9));
    const QString name = date.groups.at(11).toLower();
    const auto month = std::find_if(
        std::cbegin(MonthNames), std::cend(MonthNames), [&name](const auto& entry) { return entry.first == name; });
    // "1er mars": the first of the month.
    const int day = date.groups.at(10).size() == 3 ? 1 : number(10);
    return month == std::cend(MonthNames) ? QDate() : QDate(number(12), month->second, day);
}

bool mayHoldPart(QStringView text)
{
    for (const QStringView piece : { u"cd", u"dis", u"part", u"dvd", u"pt", u"teil", u"of" }) {
        if (text.contains(piece, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A group that holds a part marker and nothing else ("(CD1)", "[Part 2]"): the marker.
std::optional<QString> partMarkerOnly(const QString& group)
{
    if (!mayHoldPart(group))
        return std::nullopt;
    const QString spaced = withSeparatorsAsSpaces(group).trimmed();
    const std::optional<UnitMatch> marker = IcuRegex::firstMatch(IcuRegex::cached(PartMarker), spaced);
    if (!marker || marker->start != 0 || marker->end != spaced.size())
        return std::nullopt;
    return marker->groups.front();
}

// A group numbering a part among the film's ("[1-2]", "[2-2]"), as some tools write it: the part marker
// "1of2". A range of two-digit numbers is an anime batch's ("[01-12]").
std::optional<QString> partOfCount(const QString& group)
{
    static const QString PartRange = QStringLiteral(R"(^[\[(]\s*([1-9])\s*-\s*([1-9])\s*[\])]$)");
    if (group.size() < 5 || group.size() > 9 || !group.contains(u'-'))
        return std::nullopt;
    const std::optional<UnitMatch> range = IcuRegex::firstMatch(IcuRegex::cached(PartRange), group);
    if (!range || IcuRegex::groupInteger(*range, 1) > IcuRegex::groupInteger(*range, 2)
        || IcuRegex::groupInteger(*range, 2) < 2)
        return std::nullopt;
    return range->groups.at(1) + QStringLiteral("of") + range->groups.at(2);
}

// Whether a name's words end past its title: on a bracket, a release word or a year (`lastWord`, the
// last of its normalised words).
bool endsPastTitle(QStringView name, const QString& lastWord)
{
    return name.endsWith(u')') || name.endsWith(u']') || junkTokens().contains(lastWord)
        || (lastWord.size() == 4 && holdsYear(lastWord));
}

// Whether a name ends on a release group's, after a dash that follows a release word or a bracket
// ("Heat.1995.BluRay.x264-GRP", "… [x264]-GRP"); `words` are its normalised words.
bool endsOnGroup(QStringView name, const QList<QStringView>& words)
{
    const qsizetype dash = name.lastIndexOf(u'-');
    if (dash < 1 || words.size() < 2 || lowerKey(name.sliced(dash + 1)) != lowerKey(words.last()))
        return false;
    return endsPastTitle(name.first(dash).trimmed(), lowerKey(words.at(words.size() - 2)));
}

// A letter after a dash that ends the name after its year, a group or a release word ("Cleopatra
// (1963)-a", "Heat (1995) - Bluray-1080p-b", "Heat.1995.BluRay.x264-GRP-a") or a name hiding the
// release ("a8f3c92e1b7d4f60-b"), as Kodi stacks a film's parts: its part, the letter being the
// normalised name's last. After a title's own word it is the title's ("Plan-B").
std::optional<std::pair<LocatedMatch, int>> dashedLetterPart(const GraphemeText& normalized, const QString& stem)
{
    const QString& text = normalized.text();
    const QChar letter = stem.isEmpty() ? QChar() : stem.back().toLower();
    if (stem.size() < 3 || stem.at(stem.size() - 2) != u'-' || letter < u'a' || letter > u'd' || text.size() < 3
        || text.at(text.size() - 2) != u' ')
        return std::nullopt;
    const QStringView before = QStringView(stem).first(stem.size() - 2).trimmed();
    const QList<QStringView> words = QStringView(text).first(text.size() - 2).split(u' ');
    const QString lastWord = lowerKey(words.last());
    if (!endsPastTitle(before, lastWord) && !endsOnGroup(before, words) && !isObfuscatedWord(lastWord))
        return std::nullopt;
    const UnitMatch last { { text.right(1) }, text.size() - 1, text.size() };
    const LocatedMatch located { last, normalized.length() - 1, normalized.length() };
    return std::pair(located, letter.unicode() - u'a' + 1);
}

// Brackets are gone from the normalised name: the preferred year is read from the stem.
std::optional<int> bracketedYear(const QString& stem)
{
    const std::optional<UnitMatch> bracketed = IcuRegex::firstMatch(IcuRegex::cached(BracketedYear), stem);
    return bracketed ? IcuRegex::groupInteger(*bracketed, 1) : std::nullopt;
}

/// Where a marker names a part: anywhere, where the title has ended, or only after the year or a
/// release word.
enum class PartReach { anywhere, afterTitle, afterYearOrReleaseWord };

/// A marker's part, and where it names one.
struct MarkedPart
{
    int number = 0;
    PartReach reach = PartReach::anywhere;
};

std::optional<MarkedPart> markedPart(const UnitMatch& marker)
{
    if (const QString& word = marker.groups.at(1); !word.isEmpty()) {
        const int number = IcuRegex::groupInteger(marker, 2).value_or(0);
        const QString key = lowerKey(word);
        // DVD5 and DVD9 name the kind of disc a release was made for.
        if (number < 1 || (key == u"dvd" && (number == 5 || number == 9)))
            return std::nullopt;
        static const QSet<QString> partWords { QStringLiteral("part"), QStringLiteral("partie"),
            QStringLiteral("parte"), QStringLiteral("pt"), QStringLiteral("teil") };
        return MarkedPart { number, partWords.contains(key) ? PartReach::afterTitle : PartReach::anywhere };
    }
    if (const QString& letter = marker.groups.at(3); !letter.isEmpty())
        return MarkedPart { letter.compare(u"a", Qt::CaseInsensitive) == 0 ? 1 : 2, PartReach::anywhere };
    if (const QString& spelled = marker.groups.at(6); !spelled.isEmpty()) {
        const QString key = lowerKey(spelled);
        const int number = key.size() == 1 ? key.front().unicode() - u'a' + 1 : int(SpelledParts.indexOf(key)) + 1;
        return MarkedPart { number, PartReach::afterTitle };
    }
    if (const QString& numeral = marker.groups.at(7); !numeral.isEmpty()) {
        const std::optional<int> number = romanNumeral(numeral);
        if (!number)
            return std::nullopt;
        return MarkedPart { *number, PartReach::afterYearOrReleaseWord };
    }
    const int number = IcuRegex::groupInteger(marker, 4).value_or(0);
    if (number < 1 || number > IcuRegex::groupInteger(marker, 5).value_or(0))
        return std::nullopt;
    return MarkedPart { number, PartReach::anywhere };
}

/// What tells a part word that names a part from a title's own words.
struct PartSetting
{
    std::optional<LocatedMatch> year; ///< the name's own year, when it may end the title
    std::optional<qsizetype> releaseWord; ///< the first release word that may end the title
    bool datedFolder = false;
    /// Where a part word joined to the name by a dash ends it ("Fitzcarraldo-pt1"), when one does.
    std::optional<qsizetype> joinedPartEnd;
};

// A part word joined by a dash to the end of the name, as stacking tools write it ("Title-pt1",
// "Title-part2"), read on the stem, where the dash is still there.
bool endsWithJoinedPartWord(const QString& stem)
{
    const qsizetype dash = stem.lastIndexOf(u'-');
    if (dash < 1 || stem.at(dash - 1).isSpace() || stem.at(dash - 1) == u'-')
        return false;
    QStringView rest = QStringView(stem).sliced(dash + 1);
    const qsizetype word = rest.startsWith(u"part", Qt::CaseInsensitive) ? 4
        : rest.startsWith(u"pt", Qt::CaseInsensitive)                    ? 2
                                                                         : 0;
    rest = rest.sliced(word);
    if (word == 0 || rest.isEmpty())
        return false;
    if (rest.front() == u' ')
        rest = rest.sliced(1);
    return !rest.isEmpty() && rest.size() <= 2
        && std::all_of(rest.cbegin(), rest.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

PartSetting partSetting(const GraphemeText& normalized, const QString& stem, FolderYear folderYear)
{
    PartSetting setting;
    setting.year = yearMatchOf(normalized, bracketedYear(stem));
    if (setting.year && setting.year->location < EarliestCuttingYear)
        setting.year.reset();
    for (const Token& token : tokensOf(normalized)) {
        if (token.location >= EarliestJunkWord && junkTokens().contains(lowerKey(token.text))) {
            setting.releaseWord = token.location;
            break;
        }
    }
    setting.datedFolder = folderYear == FolderYear::given;
    if (endsWithJoinedPartWord(stem))
        setting.joinedPartEnd = normalized.length();
    return setting;
}

bool namesAPart(const MarkedPart& part, const LocatedMatch& marker, const PartSetting& setting)
{
    if (part.reach == PartReach::anywhere || setting.joinedPartEnd == marker.end)
        return true;
    if (setting.releaseWord && *setting.releaseWord < marker.location)
        return true;
    // A part word before the name's own year belongs to the title, even in a dated folder.
    if (setting.year)
        return setting.year->end <= marker.location;
    return part.reach == PartReach::afterTitle && setting.datedFolder;
}

std::vector<UnitMatch> partMarkers(const QString& normalized)
{
    if (!mayHoldPart(normalized))
        return {};
    return IcuRegex::matches(IcuRegex::cached(PartMarker), normalized);
}

// The last marker that names a part, by the rules above `PartMarker`, and its part.
std::optional<std::pair<LocatedMatch, int>> partMarkerOf(
    const GraphemeText& normalized, const QString& stem, FolderYear folderYear)
{
    const std::vector<UnitMatch> found = partMarkers(normalized.text());
    if (found.empty())
        return std::nullopt;
    const PartSetting setting = partSetting(normalized, stem, folderYear);
    for (auto marker = found.crbegin(); marker != found.crend(); ++marker) {
        const std::optional<MarkedPart> part = markedPart(*marker);
        const LocatedMatch located { *marker, normalized.position(marker->start), normalized.endPosition(marker->end) };
        if (part && namesAPart(*part, located, setting))
            return std::pair(located, part->number);
    }
    return std::nullopt;
}

/// The first air date of the normalised text, as `AirDate` or `NumericAirDate` match it; none whose
/// year the name's `stem` writes alone in brackets, a title's ("9-1-1 (2018)").
std::optional<UnitMatch> firstAirDateIn(QStringView normalized, const QString& stem)
{
    const QString* pattern = airDatePattern(normalized);
    std::optional<UnitMatch> date
        = pattern ? IcuRegex::firstMatch(IcuRegex::cached(*pattern), normalized) : std::nullopt;
    if (date && dateOf(*date).isValid() && bracketedYear(stem) == dateOf(*date).year())
        return std::nullopt;
    return date;
}

} // namespace

namespace Internals {

std::optional<int> looseNumberIn(const QString& normalized)
{
    // A date's month or day is never an episode's number.
    const QString* datePattern = airDatePattern(normalized);
    const QString undated = datePattern ? IcuRegex::replaced(IcuRegex::cached(*datePattern), normalized,
                                [](const QString&) { return QStringLiteral("-"); })
                                        : normalized;
    for (const UnitMatch& match : IcuRegex::matches(IcuRegex::cached(BareNumber), undated)) {
        const std::optional<int> number = IcuRegex::groupInteger(match, 1);
        if (!number || *number < 1)
            continue;
        // A four-digit year is never offered as an episode number.
        if (match.groups.at(1).size() == 4 && *number > 1899 && *number < 2100)
            continue;
        return number;
    }
    return std::nullopt;
}

QString withFirstEpisodeOnly(const QString& stem)
{
    if (!maySpanEpisodes(stem))
        return stem;
    const std::vector<UnitMatch> ranges = IcuRegex::matches(IcuRegex::cached(MultiEpisodeMarker), stem);
    if (ranges.empty())
        return stem;
    QString text;
    qsizetype copiedUpTo = 0;
    for (const UnitMatch& range : ranges) {
        text += QStringView(stem).sliced(copiedUpTo, range.start - copiedUpTo);
        text += range.groups.at(1).isEmpty() ? range.groups.at(2) : range.groups.at(1);
        copiedUpTo = range.end;
    }
    text += QStringView(stem).sliced(copiedUpTo);
    return text;
}

QString withMarkersOutOfGroups(QString stem)
{
    const auto freed = [](const QString& group) {
        // An episode marker holds a digit and an "e" or an "x" ("S01E02", "1x02", "Ep 3", "Épisode 4");
        // a part marker a digit, but for a disc's letter ("CDA").
        const bool digits = std::any_of(group.begin(), group.end(), [](QChar c) { return c.isDigit(); });
        if (digits && holdsYear(group))
            return group;
        if (digits
            && std::any_of(group.begin(), group.end(), [](QChar c) { return QStringView(u"eExX").contains(c); })) {
            if (const std::optional<EpisodeMarker> marker = firstEpisodeMarker(withSeparatorsAsSpaces(group)))
                return u' ' + marker->match.groups.front() + u' ';
        }
        std::optional<QString> part = partMarkerOnly(group);
        if (!part && digits)
            part = partOfCount(group);
        return part ? u' ' + *part + u' ' : group;
    };
    return withGroupsReplaced(std::move(stem), freed);
}

std::optional<MarkerSpan> readEpisodeMarker(const GraphemeText& normalized, ParsedName& parsed)
{
    const std::optional<EpisodeMarker> marker = firstEpisodeMarker(normalized.text());
    if (!marker)
        return std::nullopt;
    if (marker->withSeason) {
        parsed.season = IcuRegex::groupInteger(marker->match, 1);
        parsed.episode = IcuRegex::groupInteger(marker->match, 2);
    } else {
        for (int group = 1; !parsed.episode && group <= 3; ++group)
            parsed.episode = IcuRegex::groupInteger(marker->match, group);
    }
    const MarkerSpan span { normalized.position(marker->match.start), normalized.endPosition(marker->match.end) };
    parsed.episodeTitle = trailingTitleOf(normalized, span.end);
    return span;
}

GraphemeText withoutPart(const GraphemeText& normalized, const QString& stem, FolderYear folderYear, ParsedName& parsed)
{
    std::optional<std::pair<LocatedMatch, int>> marker = partMarkerOf(normalized, stem, folderYear);
    if (!marker)
        marker = dashedLetterPart(normalized, stem);
    if (!marker)
        return normalized;
    parsed.part = marker->second;
    const UnitMatch& match = marker->first.match;
    QString text = normalized.text();
    text.replace(match.start, match.end - match.start, u' ');
    return GraphemeText(collapsedWhiteSpace(text).trimmed());
}

std::optional<MarkerSpan> airDateIn(const GraphemeText& normalized, const QString& stem)
{
    const std::optional<UnitMatch> date = firstAirDateIn(normalized.text(), stem);
    if (!date)
        return std::nullopt;
    return MarkerSpan { normalized.position(date->start), normalized.endPosition(date->end) };
}

std::optional<MarkerSpan> readYear(
    const GraphemeText& normalized, const QString& stem, ParsedName& parsed, qsizetype cut)
{
    const std::optional<LocatedMatch> year = yearMatchOf(normalized, bracketedYear(stem));
    if (!year)
        return std::nullopt;
    parsed.year = IcuRegex::groupInteger(year->match, 1);
    parsed.alternateTitle = trailingTitleOf(normalized, year->end);
    if (year->location < EarliestCuttingYear || year->location >= cut)
        return std::nullopt;
    return MarkerSpan { year->location, year->end };
}

} // namespace Internals

std::optional<QDate> airDate(QStringView name)
{
    const QString stem = withoutExtension(name);
    const std::optional<UnitMatch> date = firstAirDateIn(normalize(stem), stem);
    if (!date)
        return std::nullopt;
    const QDate read = dateOf(*date);
    return read.isValid() ? std::optional(read) : std::nullopt;
}

std::optional<int> looseEpisodeNumber(QStringView name)
{
    return looseNumberIn(normalize(withoutExtension(name)));
}

bool holdsYearRange(QStringView name)
{
    for (const UnitMatch& range : IcuRegex::matches(IcuRegex::cached(YearRange), name.toString())) {
        if (IcuRegex::groupInteger(range, 1) < IcuRegex::groupInteger(range, 2))
            return true;
    }
    return false;
}

std::optional<int> anyPartNumber(QStringView name)
{
    const std::vector<UnitMatch> found = partMarkers(normalize(withMarkersOutOfGroups(withoutExtension(name))));
    for (auto marker = found.crbegin(); marker != found.crend(); ++marker) {
        if (const std::optional<MarkedPart> part = markedPart(*marker))
            return part->number;
    }
    return std::nullopt;
}

std::optional<RegexMatch> yearMatch(const QString& text, std::optional<int> preferred)
{
    const std::optional<LocatedMatch> year = yearMatchOf(GraphemeText(text), preferred);
    if (!year)
        return std::nullopt;
    return RegexMatch { year->match.groups, year->location, year->end - year->location };
}

} // namespace FilenameParser
