// What a video's name says it is besides a film or an episode: a title's extra as the media servers'
// guides, trailer tools and disc databases name them, a DVD's title set or menu, a disc ripper's title.
#include "Platform/IcuRegex.h"
#include "Services/Library/FilenameParser.h"

#include <array>

using namespace Qt::StringLiterals;

namespace FilenameParser {

namespace {

// The suffixes Plex and Jellyfin read after any name ("Making the film-behindthescenes"), and a
// trailer tool's "-teaser"; the hyphenated forms end with one of the others.
constexpr std::array<QStringView, 12> ExtraSuffixes { u"behindthescenes", u"deletedscene", u"deleted", u"featurette",
    u"interview", u"scene", u"short", u"other", u"clip", u"trailer", u"teaser", u"extra" };

// The words an extra is named by, English and French: the whole name, or its first words before a
// dash ("Trailer - The Martian", "Featurette - Collision Point"), or its last after one ("Chernobyl -
// Making of"), a number after them ("Trailer 2", "Teaser #1") and a language ("Bande-annonce VF").
const QString ExtraWords = uR"((?:(?:official |theatrical |teaser )?trailers?|teasers?|featurettes?|)"
                           uR"(behind the scenes|making of|deleted scenes?|extended scenes?|interviews?|gag reel|)"
                           uR"(bloopers|outtakes|bande annonce|bandes annonces|b[eê]tisier|sc[eè]nes? coup[eé]es?|)"
                           uR"(coulisses|entretiens?)(?:\s*#?\d{1,2})?(?:\s+(?:vf|vo|vost|vostfr))?)"_s;
const QString ExtraName
    = u"^"_s + ExtraWords + uR"((?:\s+-\s+.*)?$|^(?:the )?making of\b|\s-\s+)"_s + ExtraWords + u"$"_s;
// The forms a dash sets apart, which no film's name takes: "Trailer - The Martian", "Chernobyl - Making of".
const QString DashedExtraName = u"^"_s + ExtraWords + uR"(\s+-\s+|\s-\s+)"_s + ExtraWords + u"$"_s;

// The first words of `ExtraWords`: a name holding none of them skips the search.
constexpr std::array<QStringView, 16> ExtraWordStarts { u"trailer", u"teaser", u"featurette", u"behind", u"making",
    u"deleted", u"extended", u"interview", u"gag", u"blooper", u"outtake", u"bande", u"tisier", u"coup", u"coulisse",
    u"entretien" };

// A DVD's files: "VIDEO_TS.VOB", its first menu, and "VTS_01_0.VOB" to "VTS_99_9.VOB", a title set's
// menu (0) and parts.
const QString DvdFileName = uR"(^(?:video_ts|vts_(\d{2})_(\d))\.vob$)"_s;

bool endsWithSuffix(QStringView stem)
{
    for (const QStringView suffix : ExtraSuffixes) {
        const qsizetype dash = stem.size() - suffix.size() - 1;
        // Something other than a space before the dash, as the guides write them.
        if (dash > 0 && stem.at(dash) == u'-' && stem.at(dash - 1) != u' '
            && stem.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

char16_t asciiLower(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'Z' ? c.unicode() | 0x20 : c.unicode();
}

// Whether one of `ExtraWordStarts` begins at `at`, compared only where its first two letters stand.
bool extraWordStartsAt(QStringView stem, qsizetype at)
{
    if (at + 1 >= stem.size())
        return false;
    const char16_t first = asciiLower(stem.at(at));
    const char16_t second = asciiLower(stem.at(at + 1));
    for (const QStringView start : ExtraWordStarts) {
        if (start.at(0) == first && start.at(1) == second && stem.sliced(at).startsWith(start, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

/// The name's words as the extras' patterns read them, once a name may hold one.
std::optional<QString> extraWordsOf(const QString& stem)
{
    static const std::array<bool, 128> firstLetters = [] {
        std::array<bool, 128> letters {};
        for (const QStringView start : ExtraWordStarts)
            letters.at(start.front().unicode()) = true;
        return letters;
    }();
    bool mayHold = false;
    for (qsizetype at = 0; at < stem.size() && !mayHold; ++at) {
        const char16_t letter = asciiLower(stem.at(at));
        mayHold = letter < firstLetters.size() && firstLetters.at(letter) && extraWordStartsAt(stem, at);
    }
    if (!mayHold)
        return std::nullopt;
    QString words = stem.toLower();
    // Dots and underscores separate words; a hyphen joins them ("Bande-annonce") unless spaced.
    words.replace(u'.', u' ').replace(u'_', u' ').replace(u'–', u'-').replace(u'—', u'-');
    words.replace(u" - "_s, u"\u0001"_s).replace(u'-', u' ').replace(u'\u0001', u" - "_s);
    return words.simplified();
}

bool matches(const QString& pattern, const std::optional<QString>& words)
{
    return words && IcuRegex::firstMatch(IcuRegex::cached(pattern), *words).has_value();
}

} // namespace

bool namesAnExtra(QStringView fileName)
{
    const QString stem = withoutExtension(fileName);
    return endsWithSuffix(stem) || matches(ExtraName, extraWordsOf(stem));
}

bool namesAnExtraByItsWordsAlone(QStringView fileName)
{
    const QString stem = withoutExtension(fileName);
    if (endsWithSuffix(stem))
        return false;
    const std::optional<QString> words = extraWordsOf(stem);
    return matches(ExtraName, words) && !matches(DashedExtraName, words);
}

std::optional<DvdTitleFile> dvdTitleFile(QStringView fileName)
{
    if (fileName.size() != 12 || !fileName.endsWith(u".vob", Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<IcuRegex::UnitMatch> file
        = IcuRegex::firstMatch(IcuRegex::cached(DvdFileName), fileName.toString().toLower());
    if (!file)
        return std::nullopt;
    return DvdTitleFile { IcuRegex::groupInteger(*file, 1).value_or(0), IcuRegex::groupInteger(*file, 2).value_or(0) };
}

// A disc ripper's title: its number after "_t" ("title_t00", "HEAT_DISC1_t00", "B1_t01"), which may be
// followed by a part ("1917_t00 - part1").
bool isDiscRipTitle(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QStringView stem = dot > 0 ? fileName.first(dot) : fileName;
    const qsizetype mark = stem.lastIndexOf(u"_t", -1, Qt::CaseInsensitive);
    if (mark < 1 || mark + 4 > stem.size() || !stem.at(mark + 2).isDigit() || !stem.at(mark + 3).isDigit())
        return false;
    return mark + 4 == stem.size() || QStringView(u" ._-").contains(stem.at(mark + 4));
}

} // namespace FilenameParser
