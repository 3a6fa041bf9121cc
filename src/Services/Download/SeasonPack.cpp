/*
 * Tests a name against two fixed lists of regular expressions, one for film collections and one
 * for seasons of series; a single hit anywhere is enough. The two tests are independent, so a name
 * can pass both.
 */
#include "Services/Download/SeasonPack.h"

#include "Platform/IcuRegex.h"

#include <QStringList>
#include <algorithm>

namespace SeasonPack {

namespace {

bool anyMatches(const QStringList& patterns, const QString& name)
{
    return std::any_of(patterns.begin(), patterns.end(),
        [&](const QString& pattern) { return IcuRegex::firstMatch(IcuRegex::cached(pattern), name).has_value(); });
}

} // namespace

bool namesCollection(const QString& name)
{
    static const QStringList patterns { R"(\btrilogie\b)", R"(\btrilogy\b)", R"(\bsaga\b)", R"(\bcollection\b)",
        R"(\bquadrilogie\b)", R"(\bpentalogie\b)" };
    return anyMatches(patterns, name);
}

// The season code starts a word: inside "DTS5.1" the "S5" is an audio tag.
bool namesSeason(const QString& name)
{
    // In "Show.S02E05.1080p" the dots are word boundaries, so S02E05 matches; "S2024" fails
    // because a third digit follows.
    static const QStringList patterns { R"(\bs[0-9]{1,2}(e[0-9]{1,3})?\b)", R"(\bs[0-9]{1,2}\s*-\s*s[0-9]{1,2})",
        R"(\bsaison\s*[0-9])", R"(\bseason\s*[0-9])", R"(\bint[ée]grale\b)",
        R"(\bcomplete?\s+(series|seasons?|serie)\b)", R"(\bs[ée]rie\s+compl[èe]te\b)", R"(\bcomplete\b.*\bmulti\b)" };
    return anyMatches(patterns, name);
}

} // namespace SeasonPack
