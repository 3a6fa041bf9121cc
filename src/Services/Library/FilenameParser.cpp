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
const QString QuoteMarks = QStringLiteral(u"['’]{2,}|[\"«»“”]");
const QString SeasonEpisodeMarker
    = QStringLiteral(R"(\b(?:s|saison|season)\s*(\d{1,2})\s*[\-_ ]?\s*(?:e|ep|episode|épisode|x)\s*(\d{1,3})\b)");
const QString CrossMarker = QStringLiteral(R"(\b(\d{1,2})x(\d{1,2})\b)");
const QString EpisodeOnlyMarker = QStringLiteral(R"(\b(?:e|ep|episode|épisode)\s*(\d{1,3})\b)");
const QString BracketedYear = QStringLiteral(R"([\[(]\s*((?:19|20)\d{2})\s*[\])])");
const QString Year = QStringLiteral(R"(\b(19[2-9]\d|20\d{2})\b)");
const QString BareNumber = QStringLiteral(R"(\b(\d{1,4})\b)");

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

QString keptIfHoldsYear(const QString& group)
{
    // Applied as a one-off search outside the cache; it holds no letters, so case is moot.
    static const std::unique_ptr<icu::RegexPattern> yearInGroup
        = IcuRegex::compiledExactCase(QStringLiteral(R"((19|20)\d{2})"));
    return IcuRegex::firstMatch(yearInGroup.get(), group) ? group : QStringLiteral(" ");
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

void readEpisodeMarker(const GraphemeText& normalized, ParsedName& parsed, qsizetype& cut)
{
    for (const QString* pattern : { &SeasonEpisodeMarker, &CrossMarker, &EpisodeOnlyMarker }) {
        const std::optional<UnitMatch> marker = IcuRegex::firstMatch(IcuRegex::cached(*pattern), normalized.text());
        if (!marker)
            continue;
        if (pattern == &EpisodeOnlyMarker) {
            parsed.episode = IcuRegex::groupInteger(*marker, 1);
        } else {
            parsed.season = IcuRegex::groupInteger(*marker, 1);
            parsed.episode = IcuRegex::groupInteger(*marker, 2);
        }
        cut = std::min(cut, normalized.position(marker->start));
        parsed.episodeTitle = trailingTitleOf(normalized, normalized.endPosition(marker->end));
        return;
    }
}

void readYear(const GraphemeText& normalized, const QString& stem, ParsedName& parsed, qsizetype& cut)
{
    // Brackets are gone from the normalised name: the preferred year is read from the stem.
    const std::optional<UnitMatch> bracketed = IcuRegex::firstMatch(IcuRegex::cached(BracketedYear), stem);
    const std::optional<int> preferred = bracketed ? IcuRegex::groupInteger(*bracketed, 1) : std::nullopt;
    const std::optional<LocatedMatch> year = yearMatchOf(normalized, preferred);
    if (!year)
        return;
    parsed.year = IcuRegex::groupInteger(year->match, 1);
    if (year->location >= EarliestCuttingYear && year->location < cut)
        cut = year->location;
    parsed.alternateTitle = trailingTitleOf(normalized, year->end);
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

} // namespace

ParsedName parse(QStringView name, ParseDepth depth)
{
    const QString stem = withoutExtension(name);
    const GraphemeText normalized(normalize(stem));
    const QString lowered = normalized.text().toLower();
    ParsedName parsed;
    parsed.isSample = lowered.contains(u"sample") || lowered.startsWith(u"rarbg");
    qsizetype cut = normalized.length();
    readEpisodeMarker(normalized, parsed, cut);
    readYear(normalized, stem, parsed, cut);
    QStringList tags;
    readReleaseWords(normalized, tags, cut);
    const QString source = cut < normalized.length() ? normalized.left(cut) : normalized.text();
    parsed.title = cleanTitle(source);
    if (parsed.title.isEmpty())
        parsed.title = cleanTitle(normalized.text());
    parsed.tags = dedupe(tags).mid(0, MaximumTags);
    if (depth == ParseDepth::Full) {
        parsed.hasExplicitEpisode = parsed.episode.has_value();
        if (!parsed.episode)
            parsed.looseNumber = looseNumberIn(normalized.text());
    }
    return parsed;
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
    if (normalized.contains(u'['))
        normalized = IcuRegex::replaced(IcuRegex::cached(BracketedGroup), normalized, keptIfHoldsYear);
    if (normalized.contains(u'('))
        normalized = IcuRegex::replaced(IcuRegex::cached(ParenthesisedGroup), normalized, keptIfHoldsYear);
    if (holdsQuoteMark(normalized)) {
        normalized = IcuRegex::replaced(
            IcuRegex::cached(QuoteMarks), normalized, [](const QString&) { return QStringLiteral(" "); });
    }
    return collapsedWhiteSpace(withSeparatorsAsSpaces(std::move(normalized))).trimmed();
}

QString cleanTitle(QStringView text)
{
    const QString edgesTrimmed = trimmedOfTitleEdges(text).toString().normalized(QString::NormalizationForm_C);
    QList<Token> words = tokensOf(GraphemeText(collapsedWhiteSpace(edgesTrimmed)));
    while (!words.isEmpty() && isDroppedFromEnd(words.back().text))
        words.removeLast();
    QStringList kept;
    kept.reserve(words.size());
    for (const Token& word : words)
        kept.append(word.text);
    QString title = kept.join(u' ');
    if (title == title.toLower() || title == title.toUpper())
        title = capitalised(title);
    return title.trimmed();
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
