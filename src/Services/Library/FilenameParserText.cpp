// The words of a name: its groups and separators, its tokens, and the cleaning of a title.
#include "Platform/IcuRegex.h"
#include "Services/Library/FilenameParserInternals.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

using IcuRegex::UnitMatch;

namespace FilenameParser {

using namespace Internals;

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

// Every quote-mark match holds one of these: names without any skip that search.
constexpr QStringView QuoteCharacters = u"'’\"«»“”";
constexpr QStringView Separators = u"_.+-()[]{}";
constexpr QStringView TitleEdges = u" -–—_.,:;|";

constexpr qsizetype MinimumTitleLength = 2;

QString keptIfHoldsYear(const QString& group)
{
    return holdsYear(group) ? group : QStringLiteral(" ");
}

bool holdsQuoteMark(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return QuoteCharacters.contains(c); });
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

bool isInCapitals(const QString& word)
{
    return word == word.toUpper() && word != word.toLower();
}

std::optional<qsizetype> firstJunkToken(const GraphemeText& text)
{
    for (const Token& token : tokensOf(text)) {
        if (junkTokens().contains(lowerKey(token.text)))
            return token.location;
    }
    return std::nullopt;
}

bool isDroppedFromEnd(const QString& word)
{
    const QString key = lowerKey(word);
    return junkTokens().contains(key) || trailingOnlyTokens().contains(key);
}

} // namespace

namespace Internals {

bool holdsYear(const QString& group)
{
    // Applied as a one-off search outside the cache. A picture's size ("1920x1080") or a longer
    // number holds no year.
    static const std::unique_ptr<icu::RegexPattern> yearInGroup
        = IcuRegex::compiledExactCase(QStringLiteral(R"((?<![\dxX])(19|20)\d{2}(?![\dxX]))"));
    return IcuRegex::firstMatch(yearInGroup.get(), group).has_value();
}

QString withGroupsReplaced(QString text, const std::function<QString(const QString&)>& transform)
{
    for (const GroupForm& form : GroupForms) {
        if (text.contains(form.opening))
            text = IcuRegex::replaced(IcuRegex::cached(form.pattern), text, transform);
    }
    return text;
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

} // namespace Internals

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
