// The specials a show's files announce: OVAs, specials, bonuses, unaired pilots and recaps.
#include "Platform/IcuRegex.h"
#include "Services/Library/FilenameParser.h"

#include <algorithm>

using IcuRegex::UnitMatch;

namespace FilenameParser {

namespace {

// A recap or a special numbered between two episodes ("[Group] Title - 12.5 (1080p)").
const QString HalfEpisode = QStringLiteral(R"(\s-\s+\d{1,4}\.5(?:v\d)?(?:[\s\[(]|$))");
// A special's word after the title's first word, with its number: group 1 a dash before it, 2 the
// word, 3 its number, 4 what follows. Read with separators as spaces and the leading group gone. A
// show's film, its French "hors-série" and a recap are its specials too.
const QString SpecialWord
    = QStringLiteral(u"\\s(-\\s+)?(ova|oav|oad|ovd|sp|specials?|sp\u00e9cial|bonus|"
                     u"unaired pilot|pilote non diffus\u00e9|movie|film|hors[ -]s\u00e9rie|hors[ -]serie|"
                     u"recap|r\u00e9cap)(?:\\s*-?\\s*0*(\\d{1,3}))?\\b(?=(.*)$)");
const QString LeadingGroup = QStringLiteral(R"(^\s*\[[^\]]*\]\s*)");
// The folders media servers and anime release groups keep a show's specials in, besides "Season 00".
const QString SpecialsFolder = QStringLiteral(u"^(?:specials?|sp\u00e9ciaux|speciaux|ovas?|oavs?|oads?)$");

bool isYear(const QString& word)
{
    return word.size() == 4 && (word.startsWith(u"19") || word.startsWith(u"20"))
        && std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

// What follows a special's word without a number or a dash before it: nothing, a group, a year, release
// words ("Title OVA [1080p]", "Title Special 720p HDTV", "Title Movie 2019 1080p"), or the special's
// own title after a dash ("Title the Movie - Mugen Train"), never more of a title ("Special Victims Unit").
bool endsTheName(const QString& rest)
{
    const QString words = rest.trimmed();
    if (words.isEmpty() || words.startsWith(u'[') || words.startsWith(u'(') || words.startsWith(u"- "))
        return true;
    const QString first = words.section(u' ', 0, 0).toLower();
    return junkTokens().contains(first) || trailingOnlyTokens().contains(first) || isYear(first);
}

std::optional<SpecialEpisode> specialOf(const UnitMatch& match)
{
    const bool dashed = !match.groups.at(1).isEmpty();
    const std::optional<int> number = IcuRegex::groupInteger(match, 3);
    // "SP" alone is a word of too many titles: only "SP1", "SP 2" name a special.
    if (match.groups.at(2).compare(u"sp", Qt::CaseInsensitive) == 0 && !number)
        return std::nullopt;
    if (!dashed && !number && !endsTheName(match.groups.at(4)))
        return std::nullopt;
    return SpecialEpisode { number };
}

} // namespace

std::optional<SpecialEpisode> specialEpisode(QStringView name)
{
    const QString stem = withoutExtension(name);
    if (IcuRegex::firstMatch(IcuRegex::cached(HalfEpisode), stem))
        return SpecialEpisode {};
    QString text = stem;
    text.replace(u'_', u' ').replace(u'.', u' ');
    text = IcuRegex::replaced(IcuRegex::cached(LeadingGroup), text, [](const QString&) { return QString(); });
    for (const UnitMatch& match : IcuRegex::matches(IcuRegex::cached(SpecialWord), text)) {
        if (const std::optional<SpecialEpisode> special = specialOf(match))
            return special;
    }
    return std::nullopt;
}

bool isSpecialsFolder(QStringView folderName)
{
    return IcuRegex::firstMatch(IcuRegex::cached(SpecialsFolder), normalize(folderName)).has_value();
}

} // namespace FilenameParser
