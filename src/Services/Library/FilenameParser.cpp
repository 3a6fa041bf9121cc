#include "Services/Library/FilenameParser.h"

#include "Models/GraphemeText.h"
#include "Platform/IcuRegex.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

using IcuRegex::UnitMatch;

namespace FilenameParser {

namespace {

const QString BracketedGroup = QStringLiteral(R"(\[[^\]]*\])");
const QString ParenthesisedGroup = QStringLiteral(R"(\([^)]*\))");

/// A kind of group a name may hold: its opening character, which a name without skips the search.
struct GroupForm
{
    QChar opening;
    const QString& pattern;
};
// Brackets first, then parentheses.
const GroupForm GroupForms[] = { { u'[', BracketedGroup }, { u'(', ParenthesisedGroup } };

const QString QuoteMarks = QStringLiteral(u"['’]{2,}|[\"«»“”]");
const QString SeasonEpisodeMarker
    = QStringLiteral(R"(\b(?:s|saison|season)\s*(\d{1,2})\s*[\-_ ]?\s*(?:e|ep|episode|épisode|x)\s*(\d{1,3})\b)");
const QString CrossMarker = QStringLiteral(R"(\b(\d{1,2})x(\d{1,2})\b)");
const QString EpisodeOnlyMarker = QStringLiteral(R"(\b(?:e|ep|episode|épisode)\s*(\d{1,3})\b)");
const QString BracketedYear = QStringLiteral(R"([\[(]\s*((?:19|20)\d{2})\s*[\])])");
const QString Year = QStringLiteral(R"(\b(19[2-9]\d|20\d{2})\b)");
const QString BareNumber = QStringLiteral(R"(\b(\d{1,4})\b)");
// A marker naming several episodes ("S03E01E02", "S03E01-E02", "S03E01-02", "1x01-02"), read on
// the stem, where the hyphen of a range is still there: group 1 (or 2) is its first episode.
const QString MultiEpisodeMarker = QStringLiteral(
    R"((\b(?:s|saison|season)[\-_.+ ]{0,3}\d{1,2}[\-_.+ ]{0,3}(?:e|ep|episode|épisode)[\-_.+ ]{0,3}\d{1,3}))"
    R"((?:(?:[\-_.+ ]?(?:e|ep)\d{1,3})+|(?:-\d{1,3})+)\b)"
    R"(|(\b\d{1,2}x\d{1,2})(?:(?:x\d{1,2})+|(?:-\d{1,2})+)\b)");

// A film stored as several files names its part. "Part" and "partie" also end titles ("The Godfather
// Part 2", "Dune Part 2 2160p"): alone, a name shows one of a film's parts by them only after its
// year; among the files of one title, also with nothing but release words after them. The disc
// words name a part anywhere but at the start.
const QString PartMarker = QStringLiteral(R"(\b(cd|disque|disc|disk|partie|part)\s?(\d{1,2})\b)");

// Every quote-mark match holds one of these: names without any skip that search.
constexpr QStringView QuoteCharacters = u"'’\"«»“”";
constexpr QStringView Separators = u"_.+-()[]{}";
constexpr QStringView TitleEdges = u" -–—_.,:;|";

constexpr int MaximumTags = 4;
constexpr qsizetype MinimumTitleLength = 2;
// Years and release words this close to the start belong to the title ("1984", "4K.Movie").
constexpr qsizetype EarliestCuttingYear = 2;
constexpr qsizetype EarliestPreferredYear = 3;
constexpr qsizetype EarliestJunkWord = 2;

bool holdsYear(const QString& group)
{
    // Applied as a one-off search outside the cache; it holds no letters, so case is moot.
    static const std::unique_ptr<icu::RegexPattern> yearInGroup
        = IcuRegex::compiledExactCase(QStringLiteral(R"((19|20)\d{2})"));
    return IcuRegex::firstMatch(yearInGroup.get(), group).has_value();
}

/// `text` with each group replaced by what `transform` gives for it, the brackets' then the
/// parentheses'.
QString withGroupsReplaced(QString text, const std::function<QString(const QString&)>& transform)
{
    for (const GroupForm& form : GroupForms) {
        if (text.contains(form.opening))
            text = IcuRegex::replaced(IcuRegex::cached(form.pattern), text, transform);
    }
    return text;
}

QString keptIfHoldsYear(const QString& group)
{
    return holdsYear(group) ? group : QStringLiteral(" ");
}

bool holdsQuoteMark(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return QuoteCharacters.contains(c); });
}

QString withSeparatorsAsSpaces(QString text)
{
    for (QChar& c : text) {
        if (Separators.contains(c))
            c = u' ';
        else if (c == u'’')
            c = u'\'';
    }
    return text;
}

bool isTitleEdge(QChar c)
{
    return TitleEdges.contains(c);
}

QStringView trimmedOfTitleEdges(QStringView text)
{
    while (!text.isEmpty() && isTitleEdge(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isTitleEdge(text.back()))
        text.chop(1);
    return text;
}

QString capitalisedWord(QStringView word)
{
    static const icu::Locale french("fr", "FR");
    icu::UnicodeString cased(reinterpret_cast<const UChar*>(word.utf16()), int32_t(word.size()));
    cased.toTitle(nullptr, french, U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT);
    return QString(reinterpret_cast<const QChar*>(cased.getBuffer()), cased.length());
}

// Each word (between spaces, tabs and line ends) gets its first character in upper case and the
// others in lower case; French has no special case mappings, and no small word is spared.
QString capitalised(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && text.at(i) != u' ' && text.at(i) != u'\t' && text.at(i) != u'\n' && text.at(i) != u'\r')
            continue;
        if (i > wordStart)
            result.append(capitalisedWord(QStringView(text).sliced(wordStart, i - wordStart)));
        if (!atEnd)
            result.append(text.at(i));
        wordStart = i + 1;
    }
    return result;
}

// The form looked up in the word tables: lower case, composed so that decomposed accents match.
QString lowerKey(QStringView word)
{
    QString lowered = word.toString().toLower();
    for (const QChar c : lowered) {
        if (c.unicode() >= 0x80)
            return lowered.normalized(QString::NormalizationForm_C);
    }
    return lowered;
}

QString collapsedWhiteSpace(const QString& text)
{
    // Most names hold no white space but single spaces: they skip the search.
    bool needed = false;
    for (qsizetype i = 0; i < text.size() && !needed; ++i) {
        const char16_t unit = text.at(i).unicode();
        needed = unit < 0x20 || unit >= 0x7F || (unit == u' ' && i + 1 < text.size() && text.at(i + 1) == u' ');
    }
    if (!needed)
        return text;
    static const std::unique_ptr<icu::RegexPattern> whiteSpaceRun
        = IcuRegex::compiledExactCase(QStringLiteral(R"(\s+)"));
    return IcuRegex::replaced(whiteSpaceRun.get(), text, [](const QString&) { return QStringLiteral(" "); });
}

QList<Token> tokensOf(const GraphemeText& text)
{
    QList<Token> tokens;
    qsizetype start = -1;
    for (qsizetype position = 0; position <= text.length(); ++position) {
        const bool boundary = position == text.length() || text.isSpaceAt(position);
        if (!boundary && start < 0)
            start = position;
        if (boundary && start >= 0) {
            const qsizetype from = text.unitOffset(start);
            tokens.append(Token { text.text().sliced(from, text.unitOffset(position) - from), start });
            start = -1;
        }
    }
    return tokens;
}

bool isDroppedFromEnd(const QString& word)
{
    const QString key = lowerKey(word);
    return junkTokens().contains(key) || trailingOnlyTokens().contains(key);
}

/// Which release words `cleanedTitle` drops from the end of a title.
enum class LastWords {
    releaseWords,
    /// Those in capitals only: the words of a title that ends at its year belong to it ("Johnny
    /// English 2003"), but a release name writes its own words in capitals ("Movie FRENCH 2011").
    releaseWordsInCapitals,
};

bool isInCapitals(const QString& word)
{
    return word == word.toUpper() && word != word.toLower();
}

/// The words of a title-like text: those it keeps, and the release words it drops from its end.
struct TitleWords
{
    QStringList kept;
    QStringList dropped; ///< last first
};

TitleWords titleWords(QStringView text, LastWords lastWords)
{
    const QString edgesTrimmed = trimmedOfTitleEdges(text).toString().normalized(QString::NormalizationForm_C);
    TitleWords words;
    for (const Token& word : tokensOf(GraphemeText(collapsedWhiteSpace(edgesTrimmed))))
        words.kept.append(word.text);
    const auto dropped = [lastWords](const QString& word) {
        return isDroppedFromEnd(word) && (lastWords == LastWords::releaseWords || isInCapitals(word));
    };
    while (!words.kept.isEmpty() && dropped(words.kept.back()))
        words.dropped.append(words.kept.takeLast());
    return words;
}

QString cleanedTitle(QStringView text, LastWords lastWords)
{
    QString title = titleWords(text, lastWords).kept.join(u' ');
    if (title == title.toLower() || title == title.toUpper())
        title = capitalised(title);
    return title.trimmed();
}

std::optional<qsizetype> firstJunkToken(const GraphemeText& text)
{
    for (const Token& token : tokensOf(text)) {
        if (junkTokens().contains(lowerKey(token.text)))
            return token.location;
    }
    return std::nullopt;
}

std::optional<QString> trailingTitleOf(const GraphemeText& text, qsizetype position)
{
    if (position >= text.length())
        return std::nullopt;
    const GraphemeText rest(text.from(position));
    const std::optional<qsizetype> junk = firstJunkToken(rest);
    const QString title = cleanTitle(junk ? rest.left(*junk) : rest.text());
    if (GraphemeText::lengthOf(title) < MinimumTitleLength)
        return std::nullopt;
    return title;
}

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

std::optional<int> looseNumberIn(const QString& normalized)
{
    for (const UnitMatch& match : IcuRegex::matches(IcuRegex::cached(BareNumber), normalized)) {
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

// The record holds one episode: a marker that names several keeps its first.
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

bool mayHoldPart(const QString& text)
{
    return text.contains(u"cd", Qt::CaseInsensitive) || text.contains(u"dis", Qt::CaseInsensitive)
        || text.contains(u"part", Qt::CaseInsensitive);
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

// Markers are looked for before the groups leave the name: a group without a year that holds one
// ("[05x07]", "(S01E02)", "(CD1)") gives it up to the name. Groups with a year stay whole anyway.
QString withMarkersOutOfGroups(QString stem)
{
    const auto freed = [](const QString& group) {
        // Every marker holds a digit; an episode marker an "e" or an "x" too ("S01E02", "1x02",
        // "Ep 3", "Épisode 4").
        if (std::none_of(group.begin(), group.end(), [](QChar c) { return c.isDigit(); }) || holdsYear(group))
            return group;
        if (std::any_of(group.begin(), group.end(), [](QChar c) { return QStringView(u"eExX").contains(c); })) {
            if (const std::optional<EpisodeMarker> marker = firstEpisodeMarker(withSeparatorsAsSpaces(group)))
                return u' ' + marker->match.groups.front() + u' ';
        }
        const std::optional<QString> part = partMarkerOnly(group);
        return part ? u' ' + *part + u' ' : group;
    };
    return withGroupsReplaced(std::move(stem), freed);
}

/// Where a marker lies in the name, in characters.
struct MarkerSpan
{
    qsizetype start = 0;
    qsizetype end = 0;
};

/// Reads the episode marker, which ends the title; where it lies.
std::optional<MarkerSpan> readEpisodeMarker(const GraphemeText& normalized, ParsedName& parsed)
{
    const std::optional<EpisodeMarker> marker = firstEpisodeMarker(normalized.text());
    if (!marker)
        return std::nullopt;
    if (marker->withSeason) {
        parsed.season = IcuRegex::groupInteger(marker->match, 1);
        parsed.episode = IcuRegex::groupInteger(marker->match, 2);
    } else {
        parsed.episode = IcuRegex::groupInteger(marker->match, 1);
    }
    const MarkerSpan span { normalized.position(marker->match.start), normalized.endPosition(marker->match.end) };
    parsed.episodeTitle = trailingTitleOf(normalized, span.end);
    return span;
}

// Brackets are gone from the normalised name: the preferred year is read from the stem.
std::optional<int> bracketedYear(const QString& stem)
{
    const std::optional<UnitMatch> bracketed = IcuRegex::firstMatch(IcuRegex::cached(BracketedYear), stem);
    return bracketed ? IcuRegex::groupInteger(*bracketed, 1) : std::nullopt;
}

bool isDiscWord(const QString& word)
{
    const QString key = lowerKey(word);
    return key == u"cd" || key == u"disque" || key == u"disc" || key == u"disk";
}

// Nothing but release words from `position` on.
bool onlyReleaseWordsFrom(const GraphemeText& text, qsizetype position)
{
    const QList<Token> rest = tokensOf(GraphemeText(text.from(position)));
    return std::all_of(rest.cbegin(), rest.cend(), [](const Token& word) { return isDroppedFromEnd(word.text); });
}

/// How a "Part N" without a disc word is read (see `PartMarker`).
enum class PartReading { alone, amongParts };

// The last marker that names a part, by the rules above `PartMarker`.
std::optional<LocatedMatch> partMarkerOf(const GraphemeText& normalized, const QString& stem, PartReading reading)
{
    if (!mayHoldPart(normalized.text()))
        return std::nullopt;
    const std::vector<UnitMatch> found = IcuRegex::matches(IcuRegex::cached(PartMarker), normalized.text());
    if (found.empty())
        return std::nullopt;
    const std::optional<LocatedMatch> year = yearMatchOf(normalized, bracketedYear(stem));
    for (auto marker = found.crbegin(); marker != found.crend(); ++marker) {
        const LocatedMatch located { *marker, normalized.position(marker->start), normalized.endPosition(marker->end) };
        if (located.location == 0 || IcuRegex::groupInteger(*marker, 2).value_or(0) < 1)
            continue;
        const bool afterYear = year && year->location >= EarliestCuttingYear && year->end <= located.location;
        const bool endsAPart = reading == PartReading::amongParts && onlyReleaseWordsFrom(normalized, located.end);
        if (isDiscWord(marker->groups.at(1)) || afterYear || endsAPart)
            return located;
    }
    return std::nullopt;
}

/// The name without its part marker, the part read into `parsed`.
GraphemeText withoutPart(const GraphemeText& normalized, const QString& stem, PartReading reading, ParsedName& parsed)
{
    const std::optional<LocatedMatch> marker = partMarkerOf(normalized, stem, reading);
    if (!marker)
        return normalized;
    parsed.part = IcuRegex::groupInteger(marker->match, 2);
    QString text = normalized.text();
    text.replace(marker->match.start, marker->match.end - marker->match.start, u' ');
    return GraphemeText(collapsedWhiteSpace(text).trimmed());
}

/// Reads the year; where it lies when it ends the title before `cut`.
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

void readReleaseWords(const GraphemeText& normalized, QStringList& tags, qsizetype& cut)
{
    std::optional<qsizetype> junkPosition;
    for (const Token& token : tokensOf(normalized)) {
        const QString key = lowerKey(token.text);
        if (!junkTokens().contains(key))
            continue;
        if (!junkPosition && token.location >= EarliestJunkWord)
            junkPosition = token.location;
        if (tagTokens().contains(key))
            tags.append(token.text.toUpper());
    }
    if (junkPosition && *junkPosition < cut)
        cut = *junkPosition;
}

/// A name read: what `parse` gives, and where the title ends in the text it was read from.
struct NameReading
{
    ParsedName parsed;
    GraphemeText titled { QString() }; ///< the normalised name without its part marker
    qsizetype cut = 0; ///< the title is the text before this position
    /// The marker that ended the title, a year or an episode marker; none when a release word
    /// ended it or nothing did.
    std::optional<MarkerSpan> ending;
    LastWords lastWords = LastWords::releaseWords; ///< what the title drops from its end

    /// The text the title is cleaned from.
    [[nodiscard]] QString titleSource() const { return cut < titled.length() ? titled.left(cut) : titled.text(); }
};

NameReading readName(const QString& stem, ParseDepth depth, PartReading parts)
{
    const GraphemeText normalized(normalize(withMarkersOutOfGroups(withFirstEpisodeOnly(stem))));
    const QString lowered = normalized.text().toLower();
    NameReading reading;
    ParsedName& parsed = reading.parsed;
    parsed.isSample = lowered.contains(u"sample") || lowered.startsWith(u"rarbg");
    reading.ending = readEpisodeMarker(normalized, parsed);
    // An episode has no parts; a film's part marker is left out of what follows.
    reading.titled = parsed.episode ? normalized : withoutPart(normalized, stem, parts, parsed);
    const GraphemeText& titled = reading.titled;
    qsizetype& cut = reading.cut;
    cut = reading.ending ? reading.ending->start : titled.length();
    if (const std::optional<MarkerSpan> year = readYear(titled, stem, parsed, cut)) {
        reading.ending = year;
        cut = year->start;
        // Words before the year belong to the title, even one a release name may end with
        // ("The.Girl.in.the.Spiders.Web.2019").
        reading.lastWords = LastWords::releaseWordsInCapitals;
    }
    QStringList tags;
    readReleaseWords(titled, tags, cut);
    if (reading.ending && reading.ending->start != cut) {
        reading.ending.reset();
        reading.lastWords = LastWords::releaseWords;
    }
    parsed.title = cleanedTitle(reading.titleSource(), reading.lastWords);
    if (parsed.title.isEmpty())
        parsed.title = cleanTitle(titled.text());
    parsed.tags = dedupe(tags).mid(0, MaximumTags);
    if (depth == ParseDepth::Full) {
        parsed.hasExplicitEpisode = parsed.episode.has_value();
        if (!parsed.episode)
            parsed.looseNumber = looseNumberIn(normalized.text());
    }
    return reading;
}

void appendKeys(QStringList& keys, const QStringList& words)
{
    for (const QString& word : words)
        keys.append(lowerKey(word));
}

// The words of the groups normalisation leaves out ("[MULTi]", "(VOSTFR)"): release words all.
QStringList droppedGroupWords(const QString& stem)
{
    QStringList words;
    for (const GroupForm& form : GroupForms) {
        if (!stem.contains(form.opening))
            continue;
        for (const UnitMatch& group : IcuRegex::matches(IcuRegex::cached(form.pattern), stem)) {
            if (!holdsYear(group.groups.front()))
                words += withSeparatorsAsSpaces(group.groups.front()).split(u' ', Qt::SkipEmptyParts);
        }
    }
    return words;
}

// After the marker that ended a title comes a title-like text (an episode's or an alternate
// title) up to the first junk word: it keeps its own words but those it drops from its end.
QStringList wordsAfterTitle(const NameReading& reading)
{
    const GraphemeText rest(reading.titled.from(reading.cut));
    const qsizetype runStart = reading.ending ? reading.ending->end - reading.cut : rest.length();
    qsizetype runEnd = rest.length();
    QStringList words;
    for (const Token& token : tokensOf(rest)) {
        const QString key = lowerKey(token.text);
        const bool afterRunStart = token.location >= runStart;
        if (afterRunStart && token.location < runEnd && junkTokens().contains(key))
            runEnd = token.location;
        if (!afterRunStart || token.location >= runEnd)
            words.append(key);
    }
    if (runStart < runEnd) {
        const QString run = GraphemeText(rest.from(runStart)).left(runEnd - runStart);
        appendKeys(words, titleWords(run, LastWords::releaseWords).dropped);
    }
    return words;
}

} // namespace

ParsedName parse(QStringView name, ParseDepth depth)
{
    return readName(withoutExtension(name), depth, PartReading::alone).parsed;
}

ParsedName parseAmongParts(QStringView name)
{
    return readName(withoutExtension(name), ParseDepth::WithoutEpisodeFlags, PartReading::amongParts).parsed;
}

bool isVideoName(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && videoExtensions().contains(name.sliced(dot + 1).toString().toLower());
}

QStringList releaseWords(QStringView name)
{
    const QString stem = isVideoName(name) ? withoutExtension(name) : name.toString();
    const NameReading reading = readName(stem, ParseDepth::WithoutEpisodeFlags, PartReading::alone);
    QStringList words;
    if (reading.parsed.title.isEmpty()) {
        // A name of release words alone.
        for (const Token& token : tokensOf(reading.titled))
            words.append(lowerKey(token.text));
    } else {
        appendKeys(words, titleWords(reading.titleSource(), reading.lastWords).dropped);
        words += wordsAfterTitle(reading);
    }
    appendKeys(words, droppedGroupWords(stem));
    return words;
}

std::optional<int> looseEpisodeNumber(QStringView name)
{
    return looseNumberIn(normalize(withoutExtension(name)));
}

QString withoutExtension(QStringView name)
{
    const GraphemeText characters(name.toString());
    for (qsizetype position = characters.length() - 1; position > 0; --position) {
        const qsizetype unit = characters.unitOffset(position);
        if (characters.text().at(unit) == u'.' && characters.unitOffset(position + 1) == unit + 1)
            return characters.left(position);
    }
    return characters.text();
}

QString normalize(QStringView text)
{
    QString normalized = text.toString().normalized(QString::NormalizationForm_C);
    normalized = withGroupsReplaced(std::move(normalized), keptIfHoldsYear);
    if (holdsQuoteMark(normalized)) {
        normalized = IcuRegex::replaced(
            IcuRegex::cached(QuoteMarks), normalized, [](const QString&) { return QStringLiteral(" "); });
    }
    return collapsedWhiteSpace(withSeparatorsAsSpaces(std::move(normalized))).trimmed();
}

QString cleanTitle(QStringView text)
{
    return cleanedTitle(text, LastWords::releaseWords);
}

QList<Token> tokenize(const QString& text)
{
    return tokensOf(GraphemeText(text));
}

std::optional<QString> trailingTitle(const QString& text, qsizetype position)
{
    return trailingTitleOf(GraphemeText(text), position);
}

std::optional<RegexMatch> yearMatch(const QString& text, std::optional<int> preferred)
{
    const std::optional<LocatedMatch> year = yearMatchOf(GraphemeText(text), preferred);
    if (!year)
        return std::nullopt;
    return RegexMatch { year->match.groups, year->location, year->end - year->location };
}

QStringList dedupe(const QStringList& strings)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString& string : strings) {
        if (!seen.contains(string)) {
            seen.insert(string);
            unique.append(string);
        }
    }
    return unique;
}

QList<RegexMatch> allMatches(const QString& pattern, const QString& text)
{
    const GraphemeText characters(text);
    QList<RegexMatch> found;
    for (const UnitMatch& match : IcuRegex::matches(IcuRegex::cached(pattern), text)) {
        const qsizetype location = characters.position(match.start);
        found.append(RegexMatch { match.groups, location, characters.endPosition(match.end) - location });
    }
    return found;
}

QString replacingMatches(
    const QString& pattern, const QString& text, const std::function<QString(const QString&)>& transform)
{
    return IcuRegex::replaced(IcuRegex::cached(pattern), text, transform);
}

} // namespace FilenameParser
