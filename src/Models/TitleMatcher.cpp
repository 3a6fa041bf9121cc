#include "Models/TitleMatcher.h"

#include "Models/Text.h"
#include "Models/TitleIdentity.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace TitleMatcher {

namespace {

constexpr double WordShareWeight = 0.55;
constexpr double EditWeight = 0.45;
constexpr double PrefixFloor = 0.86;
constexpr double ContainmentFloor = 0.78;
constexpr double VoteBonusCap = 0.08;
constexpr double VoteBonusDivisor = 60;
constexpr double PopularityBonusCap = 0.05;
constexpr double PopularityBonusDivisor = 2000;

/// Calls `visit` with each user-perceived character (grapheme cluster) of the text.
template <typename Visit> void forEachCharacter(const QString& text, Visit visit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            visit(QStringView(text).sliced(start, end - start));
        start = end;
    }
}

// A character is judged by its base: the marks that follow a letter (such as Devanagari vowel
// signs) belong to it and must not split the word.
bool isLetterOrNumber(QStringView character)
{
    const bool surrogatePair = character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate();
    const char32_t base = surrogatePair ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
    return QChar::isLetterOrNumber(base);
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

/// `normalize` for text without any character beyond ASCII, where folding is lower-casing and each
/// character is its own grapheme (ranking many release names leans on this path).
QString normalizedAscii(QStringView text)
{
    QString result;
    result.reserve(text.size());
    bool blankPending = false;
    for (const QChar c : text) {
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c.unicode() + (u'a' - u'A')) : c.unicode();
        if (!((lower >= u'a' && lower <= u'z') || (lower >= u'0' && lower <= u'9'))) {
            blankPending = true;
            continue;
        }
        if (blankPending && !result.isEmpty())
            result.append(u' ');
        blankPending = false;
        result.append(QChar(lower));
    }
    return result;
}

qsizetype characterCount(const QString& text)
{
    if (isAscii(text))
        return text.size();
    qsizetype count = 0;
    forEachCharacter(text, [&count](QStringView) { ++count; });
    return count;
}

/// The distinct words of a normalised text, sorted.
std::vector<QStringView> wordsOf(const QString& normalized)
{
    std::vector<QStringView> words;
    for (const QStringView word : QStringView(normalized).tokenize(u' '))
        words.push_back(word);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

/// Words in common over all words, as sets.
double wordShare(const std::vector<QStringView>& a, const std::vector<QStringView>& b)
{
    std::size_t common = 0;
    for (auto left = a.begin(), right = b.begin(); left != a.end() && right != b.end();) {
        if (*left < *right) {
            ++left;
        } else if (*right < *left) {
            ++right;
        } else {
            ++common;
            ++left;
            ++right;
        }
    }
    return double(common) / double(a.size() + b.size() - common);
}

bool hasSurrogates(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

/// Edit distance with unit costs over two sequences of comparable elements, one row at a time.
template <typename Sequence> qint64 editDistance(const Sequence& left, const Sequence& right)
{
    std::vector<qint64> row(std::size_t(right.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = qint64(j);
    for (qsizetype i = 1; i <= left.size(); ++i) {
        qint64 diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= right.size(); ++j) {
            const qint64 above = row[std::size_t(j)];
            const qint64 substitution = diagonal + (left[i - 1] == right[j - 1] ? 0 : 1);
            row[std::size_t(j)] = std::min({ above + 1, row[std::size_t(j - 1)] + 1, substitution });
            diagonal = above;
        }
    }
    return row.back();
}

/// The value of a Roman numeral from 2 to 39 written the usual way ("ii", "iv", "xiv"), of two
/// letters or more: a lone "i", "v" or "x" is more often a word or a letter than a number.
std::optional<int> romanValue(QStringView word)
{
    if (word.size() < 2 || word.size() > 6)
        return std::nullopt;
    // Up to three tens, then a unit written the usual way; no unit starts with "x".
    qsizetype tens = 0;
    while (tens < 3 && tens < word.size() && word[tens] == u'x')
        ++tens;
    static const char* const units[] = { "", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix" };
    const QStringView rest = word.sliced(tens);
    for (int unit = 0; unit < 10; ++unit) {
        if (rest == QLatin1String(units[unit]))
            return int(tens) * 10 + unit;
    }
    return std::nullopt;
}

/// The value of a number word from two to ten, in English or French.
std::optional<int> numberWordValue(QStringView word)
{
    static const std::pair<const char*, int> words[] = { { "two", 2 }, { "three", 3 }, { "four", 4 }, { "five", 5 },
        { "six", 6 }, { "seven", 7 }, { "eight", 8 }, { "nine", 9 }, { "ten", 10 }, { "deux", 2 }, { "trois", 3 },
        { "quatre", 4 }, { "cinq", 5 }, { "sept", 7 }, { "huit", 8 }, { "neuf", 9 }, { "dix", 10 } };
    for (const auto& [text, value] : words) {
        if (word == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

/// Words after which a number word numbers a sequel or a part ("Part Two").
bool isSequelWord(QStringView word)
{
    for (const char* sequel : { "part", "partie", "chapter", "chapitre", "volume", "vol", "episode", "livre" }) {
        if (word == QLatin1String(sequel))
            return true;
    }
    return false;
}

/// A normalised title with its numbers in digits, so that the "Part 2" of a file name reads as the
/// "Part II" or the "Part Two" of a catalogue title: Roman numerals (see `romanValue`), and number
/// words after a sequel word.
QString withNumbersInDigits(const QString& normalized)
{
    QString result;
    qsizetype copied = 0; // what of `normalized` is in `result` already, once a number was found
    QStringView previous;
    for (const QStringView word : QStringView(normalized).tokenize(u' ')) {
        std::optional<int> value = romanValue(word);
        if (!value && isSequelWord(previous))
            value = numberWordValue(word);
        previous = word;
        if (!value)
            continue;
        const qsizetype start = word.data() - normalized.constData();
        result += QStringView(normalized).sliced(copied, start - copied);
        result += QString::number(*value);
        copied = start + word.size();
    }
    if (copied == 0)
        return normalized;
    result += QStringView(normalized).sliced(copied);
    return result;
}

double yearBonus(std::optional<qint64> candidateYear, std::optional<qint64> wantedYear)
{
    if (!wantedYear)
        return 0;
    if (!candidateYear)
        return -0.04;
    switch (std::llabs(*candidateYear - *wantedYear)) {
    case 0:
        return 0.3;
    case 1:
        return 0.16;
    case 2:
        return -0.06;
    default:
        return -0.22;
    }
}

double score(const Candidate& candidate, QStringView query, std::optional<qint64> year)
{
    double total = std::max(similarity(query, candidate.title), similarity(query, candidate.originalTitle));
    // Another title counts spelled as the query spells it: a near one is another film's.
    if (std::any_of(candidate.alternativeTitles.cbegin(), candidate.alternativeTitles.cend(),
            [query](const QString& other) { return TitleIdentity::spelledAlike(query, other); }))
        total = 1;
    total += yearBonus(candidate.year, year);
    const auto votes = static_cast<double>(std::max<qint64>(candidate.voteCount, 1));
    total += std::min(std::log10(votes) / VoteBonusDivisor, VoteBonusCap);
    total += std::min(candidate.popularity / PopularityBonusDivisor, PopularityBonusCap);
    return total;
}

} // namespace

QString normalize(QStringView text)
{
    if (isAscii(text))
        return normalizedAscii(text);
    const QString folded = Text::folded(text);
    QString result;
    result.reserve(folded.size());
    bool blankPending = false;
    forEachCharacter(folded, [&](QStringView character) {
        if (!isLetterOrNumber(character)) {
            blankPending = true;
            return;
        }
        if (blankPending && !result.isEmpty())
            result.append(u' ');
        blankPending = false;
        result.append(character);
    });
    return result;
}

qint64 levenshtein(QStringView a, QStringView b)
{
    // Without surrogate pairs, UTF-16 units are the scalars themselves: no conversion needed.
    if (!hasSurrogates(a) && !hasSurrogates(b))
        return editDistance(a, b);
    return editDistance(a.toUcs4(), b.toUcs4());
}

double similarity(QStringView a, QStringView b)
{
    return similarityOfNormalized(normalize(a), normalize(b));
}

double similarityOfNormalized(const QString& normalizedA, const QString& normalizedB)
{
    const QString na = withNumbersInDigits(normalizedA);
    const QString nb = withNumbersInDigits(normalizedB);
    if (na.isEmpty() || nb.isEmpty())
        return 0;
    if (na == nb)
        return 1;
    const std::vector<QStringView> wordsA = wordsOf(na);
    const std::vector<QStringView> wordsB = wordsOf(nb);
    const auto maxLength = static_cast<double>(std::max(characterCount(na), characterCount(nb)));
    const double edit = std::max(0.0, 1.0 - static_cast<double>(levenshtein(na, nb)) / maxLength);
    double result = edit;
    if (wordsA.size() > 1 && wordsB.size() > 1)
        result = WordShareWeight * wordShare(wordsA, wordsB) + EditWeight * edit;
    if (na.startsWith(nb) || nb.startsWith(na))
        result = std::max(result, PrefixFloor);
    if (na.contains(nb) || nb.contains(na))
        result = std::max(result, ContainmentFloor);
    return std::min(result, 1.0);
}

std::optional<Candidate> best(
    const QList<Candidate>& candidates, QStringView query, std::optional<qint64> year, double minimumScore)
{
    std::optional<Candidate> chosen;
    double chosenScore = 0;
    for (const Candidate& candidate : candidates) {
        const double candidateScore = score(candidate, query, year);
        // Strictly higher only: on equal scores the earlier candidate stays chosen.
        if (!chosen || candidateScore > chosenScore) {
            chosen = candidate;
            chosenScore = candidateScore;
        }
    }
    if (!chosen || chosenScore < minimumScore)
        return std::nullopt;
    return chosen;
}

} // namespace TitleMatcher
