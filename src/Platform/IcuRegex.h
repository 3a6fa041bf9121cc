#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unicode/uversion.h>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

/// ICU regular expressions for the name parser: a shared cache of case-insensitive patterns and
/// matching located in UTF-16 code units. Compiled patterns are shared by every thread; each
/// thread matches with matchers of its own, and every search runs under a step limit so that no
/// pattern can backtrack without end (a search that runs out of steps finds nothing). Each search
/// takes a step of the thread's `WorkBudget`, and one more per step of the match engine (about ten
/// thousand backtracking states): a whole text read in many searches (a web page cut into rows)
/// has one allowance, and once it has run out every search finds nothing at once.
namespace IcuRegex {

/// One match, located in UTF-16 code units of the searched text.
struct UnitMatch
{
    /// Index 0 the whole match, then one entry per group (empty for a group that took no part).
    QStringList groups;
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const UnitMatch&) const = default;
};

/// The case-insensitive compiled form of `pattern`, compiled at its first use and kept for the
/// run; null when it does not compile (it is then tried again at its next use).
[[nodiscard]] const icu::RegexPattern* cached(const QString& pattern);

/// A pattern compiled on its own, outside the cache, matching case as written.
[[nodiscard]] std::unique_ptr<icu::RegexPattern> compiledExactCase(const QString& pattern);

/// Every non-overlapping match from left to right, at most `limit` of them; none when the
/// pattern is null, the search runs out of steps or the thread's `WorkBudget` has run out.
[[nodiscard]] std::vector<UnitMatch> matches(
    const icu::RegexPattern* pattern, QStringView text, std::size_t limit = std::numeric_limits<std::size_t>::max());

/// The first match, if any.
[[nodiscard]] std::optional<UnitMatch> firstMatch(const icu::RegexPattern* pattern, QStringView text);

/// The text rebuilt with each match replaced by what `transform` gives for the matched text.
[[nodiscard]] QString replaced(
    const icu::RegexPattern* pattern, QStringView text, const std::function<QString(const QString&)>& transform);

/// A group's text read as a decimal integer; none for an empty or non-decimal text.
[[nodiscard]] std::optional<int> groupInteger(const UnitMatch& match, int group);

} // namespace IcuRegex
