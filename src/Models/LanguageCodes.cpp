/*
 * Tells whether a text is a language code by looking it up in a set built from ICU's list of
 * languages. ICU supplies the two-letter and terminology codes, and the table adds the
 * bibliographic ones.
 */
#include "Models/LanguageCodes.h"

#include <QSet>
#include <cstring>
#include <unicode/locid.h>

namespace {

constexpr LanguageCodes::Differing Table[] = {
    { "fr", "fra", "fre" },
    { "de", "deu", "ger" },
    { "nl", "nld", "dut" },
    { "el", "ell", "gre" },
    { "is", "isl", "ice" },
    { "ro", "ron", "rum" },
    { "cs", "ces", "cze" },
    { "fa", "fas", "per" },
    { "hy", "hye", "arm" },
    { "ka", "kat", "geo" },
    { "mk", "mkd", "mac" },
    { "mi", "mri", "mao" },
    { "ms", "msa", "may" },
    { "my", "mya", "bur" },
    { "sq", "sqi", "alb" },
    { "bo", "bod", "tib" },
    { "cy", "cym", "wel" },
    { "eu", "eus", "baq" },
    { "zh", "zho", "chi" },
    { "sk", "slk", "slo" },
};

QSet<QString> makeCodes()
{
    QSet<QString> codes;
    for (const char* const* code = icu::Locale::getISOLanguages(); *code; ++code) {
        // Skipping longer entries here is what keeps three-letter codes without a two-letter form
        // out of the set.
        if (std::strlen(*code) != 2)
            continue;
        codes.insert(QString::fromLatin1(*code));
        const QString terminology = QString::fromLatin1(icu::Locale(*code).getISO3Language());
        // ICU gives an empty text when it knows no three-letter code, and that must not enter the
        // set.
        if (terminology.size() == 3)
            codes.insert(terminology);
    }
    for (const LanguageCodes::Differing& language : Table)
        codes.insert(QString::fromLatin1(language.bibliographic));
    return codes;
}

} // namespace

namespace LanguageCodes {

std::span<const Differing> differing()
{
    return Table;
}

bool isIso639(QStringView code)
{
    // Built once, on the first call; C++ makes this initialisation thread-safe, and the set is
    // only read afterwards.
    static const QSet<QString> codes = makeCodes();
    return (code.size() == 2 || code.size() == 3) && codes.contains(code.toString().toLower());
}

} // namespace LanguageCodes
