#include "Models/TitleMatcher.h"

#include "Models/Text.h"

#include <QSet>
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

qsizetype characterCount(const QString& text)
{
    qsizetype count = 0;
    forEachCharacter(text, [&count](QStringView) { ++count; });
    return count;
}

QSet<QString> wordsOf(const QString& normalized)
{
    const QStringList words = normalized.split(u' ');
    return QSet<QString>(words.begin(), words.end());
}

double wordShare(const QSet<QString>& a, const QSet<QString>& b)
{
    const auto common = static_cast<double>(QSet<QString>(a).intersect(b).size());
    const auto all = static_cast<double>(QSet<QString>(a).unite(b).size());
    return common / all;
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
    total += yearBonus(candidate.year, year);
    const auto votes = static_cast<double>(std::max<qint64>(candidate.voteCount, 1));
    total += std::min(std::log10(votes) / VoteBonusDivisor, VoteBonusCap);
    total += std::min(candidate.popularity / PopularityBonusDivisor, PopularityBonusCap);
    return total;
}

} // namespace

QString normalize(QStringView text)
{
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
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    std::vector<qint64> previous(right.size() + 1);
    std::vector<qint64> current(right.size() + 1);
    for (qsizetype j = 0; j <= right.size(); ++j)
        previous[j] = j;
    for (qsizetype i = 1; i <= left.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= right.size(); ++j) {
            const qint64 substitution = previous[j - 1] + (left[i - 1] == right[j - 1] ? 0 : 1);
            current[j] = std::min({ previous[j] + 1, current[j - 1] + 1, substitution });
        }
        std::swap(previous, current);
    }
    return previous[right.size()];
}

double similarity(QStringView a, QStringView b)
{
    const QString na = normalize(a);
    const QString nb = normalize(b);
    if (na.isEmpty() || nb.isEmpty())
        return 0;
    if (na == nb)
        return 1;
    const QSet<QString> wordsA = wordsOf(na);
    const QSet<QString> wordsB = wordsOf(nb);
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
