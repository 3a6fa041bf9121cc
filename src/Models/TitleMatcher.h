#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// Pure functions that compare titles: a folded comparison form, a similarity from 0 to 1 and the
/// choice of the best catalogue candidate for a title and year. No state: callable from any thread.
namespace TitleMatcher {

/// A catalogue entry offered to `best`, whatever the list it came from.
struct Candidate
{
    qint64 id = 0; ///< TMDB identifier
    QString title; ///< in the metadata language
    QString originalTitle;
    std::optional<qint64> year;
    double popularity = 0;
    qint64 voteCount = 0;
    /// The other titles the catalogue knows it by (another country's, another language's), once asked.
    QStringList alternativeTitles = {};

    bool operator==(const Candidate&) const = default;
};

/// Case and accents folded (French rules), every character that is no letter or number replaced by
/// a space, blanks collapsed and trimmed: "L'Été meurtrier!" gives "l ete meurtrier".
[[nodiscard]] QString normalize(QStringView text);

/// Edit distance counted on Unicode scalar values.
[[nodiscard]] qint64 levenshtein(QStringView a, QStringView b);

/// How alike two titles are, 0 to 1, symmetric; both are normalised first. A number reads the same
/// in digits, in Roman numerals ("Part II") or in words after a sequel word ("Part Two"), so a
/// sequel's own title outscores its first film's.
[[nodiscard]] double similarity(QStringView a, QStringView b);

/// `similarity` of two texts already in their `normalize` form, for callers that compare one title
/// with many.
[[nodiscard]] double similarityOfNormalized(const QString& na, const QString& nb);

/// The candidate with the highest score (title likeness, year, votes and popularity), the earliest
/// on equal scores, or none when that score is below `minimumScore`. A candidate is as like the query
/// as the likest of its titles, shown or original; one of its alternative titles spelled as the query
/// spells it (`TitleIdentity::spelledAlike`) makes it the query's title.
[[nodiscard]] std::optional<Candidate> best(
    const QList<Candidate>& candidates, QStringView query, std::optional<qint64> year, double minimumScore);

} // namespace TitleMatcher
