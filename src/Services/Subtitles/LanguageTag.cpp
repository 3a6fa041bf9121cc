/*
 * Reduces language tags to a bare lower-case code and converts or compares them through a fixed
 * table backed by ICU's locale data. normalize comes first in the conversions and comparisons, so
 * region suffixes and case do not matter there. bibliographic then asks the table before ICU, and
 * same falls back on display names when the codes disagree. The tables are function-local statics,
 * built on first use and only read afterwards.
 */
#include "Services/Subtitles/LanguageTag.h"

#include "Models/LanguageCodes.h"
#include "Models/Text.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

const QHash<QString, QString>& exceptions()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> result;
        // ICU answers with the terminology code ("fra"), so languages with two three-letter codes
        // must be found here first. Both "fr" and "fra" lead to "fre".
        for (const LanguageCodes::Differing& language : LanguageCodes::differing()) {
            const QString bibliographic = QString::fromLatin1(language.bibliographic);
            result.insert(QString::fromLatin1(language.twoLetter), bibliographic);
            result.insert(QString::fromLatin1(language.terminology), bibliographic);
        }
        // Alternating two-letter and three-letter codes; a new language must be added as a pair,
        // or every pair after it shifts.
        const char* twoToThree
            = "en eng es spa it ita pt por ja jpn ko kor ru rus ar ara pl pol sv swe da dan fi fin no nor "
              "tr tur he heb hi hin th tha vi vie uk ukr hu hun bg bul hr hrv sr srp sl slv et est lv lav "
              "lt lit id ind ca cat gl glg";
        const QStringList words = QString::fromLatin1(twoToThree).split(u' ');
        for (qsizetype i = 0; i + 1 < words.size(); i += 2)
            result.insert(words[i], words[i + 1]);
        return result;
    }();
    return table;
}

std::optional<QString> terminologyCode(const QString& code)
{
    // ICU gives an empty string for a language it has no three-letter code for, hence the length
    // test below.
    const icu::Locale locale(code.toLatin1().constData());
    const QString iso3 = QString::fromLatin1(locale.getISO3Language());
    return iso3.size() == 3 ? std::optional<QString>(iso3) : std::nullopt;
}

} // namespace

namespace LanguageTag {

QString normalize(const QString& tag)
{
    const QString lower = tag.toLower();
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    // Empty pieces are skipped, so "-fr" gives "fr"; a tag made only of separators has no piece
    // and is kept as it is.
    const QStringList pieces = lower.split(separators, Qt::SkipEmptyParts);
    return Text::trimmedOfBlanks(pieces.isEmpty() ? lower : pieces.first()).toString();
}

bool isUnknown(const std::optional<QString>& tag)
{
    if (!tag)
        return true;
    static const QStringList unknown = { QString(), QStringLiteral("und"), QStringLiteral("undefined"),
        QStringLiteral("mul"), QStringLiteral("qaa") };
    return unknown.contains(Text::trimmedOfBlanks(*tag).toString().toLower());
}

QString bibliographic(const QString& tag)
{
    const QString code = normalize(tag);
    if (const auto found = exceptions().constFind(code); found != exceptions().cend())
        return *found;
    // A three-letter code absent from the table is returned unchanged, without checking that such
    // a language exists.
    if (code.size() == 3)
        return code;
    if (!code.isEmpty()) {
        if (const auto iso3 = terminologyCode(code))
            return *iso3;
    }
    return code;
}

std::optional<QString> plainCode(const QString& tag)
{
    // Only the first piece is judged: "fr-../x" gives "fr", whereas "fr/../x" has no separator,
    // stays whole and fails on its slash.
    const QString code = normalize(tag);
    const bool letters = std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
    // The length test also refuses an empty code, for which all_of is true.
    if (code.size() < 2 || code.size() > 8 || !letters)
        return std::nullopt;
    return code;
}

std::optional<QString> languageName(const QString& code, const char* locale)
{
    if (code.isEmpty())
        return std::nullopt;
    icu::UnicodeString name;
    icu::Locale(code.toLatin1().constData()).getDisplayLanguage(icu::Locale(locale), name);
    std::string utf8;
    name.toUTF8String(utf8);
    const QString result = QString::fromStdString(utf8);
    // ICU echoes the code back when it knows no name for it.
    if (result.isEmpty() || result.compare(code, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return result;
}

bool same(const std::optional<QString>& tag, const QString& reference)
{
    const QString wanted = normalize(reference);
    // This must come before the tag is dereferenced below, as a missing tag counts as unknown.
    if (wanted.isEmpty() || isUnknown(tag))
        return false;
    const QString code = normalize(*tag);
    // "fra" against "fr-FR" compares "fra" with "fr", which differ, then "fre" with "fre", which
    // match.
    if (code == wanted || bibliographic(code) == bibliographic(wanted))
        return true;
    // The last resort compares the names of both codes. The locale only has to be the same on both
    // sides, and a code without a name matches nothing.
    const auto name = languageName(code, "fr_FR");
    const auto wantedName = languageName(wanted, "fr_FR");
    return name && wantedName && name->compare(*wantedName, Qt::CaseInsensitive) == 0;
}

} // namespace LanguageTag
