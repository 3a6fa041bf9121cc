/*
 * Cleans text taken from HTML: entities become characters, white space is squeezed, and tooltip
 * fields stuck to a release name are cut off. The three functions are independent and keep no
 * state between calls beyond constant tables and one compiled pattern.
 */
#include "Services/Download/FrenchTrackerText.h"

#include "Platform/IcuRegex.h"

#include <unicode/regex.h>

namespace {

/// The character a numeric reference ("&#233;", "&#xE9;") names; the reference itself when it
/// names no Unicode scalar value.
QString referenced(const QString& reference)
{
    // Drops the leading "&#" and the final ";": "&#xE9;" has 6 characters, so 3 remain, "xE9".
    const QStringView inner = QStringView(reference).sliced(2, reference.size() - 3);
    const bool hexadecimal = inner.startsWith(u'x');
    bool read = false;
    // "xE9" is read in base 16 as 233. "E9" without the "x" fails in base 10, as does a number too
    // large for 32 bits, and the reference is then returned unchanged.
    const char32_t codePoint = (hexadecimal ? inner.sliced(1) : inner).toUInt(&read, hexadecimal ? 16 : 10);
    if (!read || codePoint >= 0x110000 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return reference;
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

namespace FrenchTrackerText {

QString decodedEntities(QString text)
{
    static const std::pair<QLatin1String, QLatin1String> named[] = {
        { QLatin1String("&amp;"), QLatin1String("&") },
        { QLatin1String("&quot;"), QLatin1String("\"") },
        { QLatin1String("&nbsp;"), QLatin1String(" ") },
        { QLatin1String("&lt;"), QLatin1String("<") },
        { QLatin1String("&gt;"), QLatin1String(">") },
    };
    // Named entities go first, so "&amp;#233;" becomes "&#233;" here and then "é" in the numeric
    // pass below.
    for (const auto& [entity, character] : named)
        text.replace(entity, character);
    if (!text.contains(QLatin1String("&#")))
        return text;
    // Only a lower-case "x" marks a hexadecimal reference.
    static const std::unique_ptr<icu::RegexPattern> numeric
        = IcuRegex::compiledExactCase(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    return IcuRegex::replaced(numeric.get(), text, referenced);
}

QString squeezedWhitespace(const QString& text)
{
    return text.simplified();
}

QString releaseNameOnly(const QString& text)
{
    static const QString markers[] = {
        QStringLiteral("Taille:"),
        QStringLiteral("Taille :"),
        QStringLiteral("Seeders:"),
        QStringLiteral("Seeders :"),
        QStringLiteral("Leechers:"),
        QStringLiteral("Complétés:"),
        QStringLiteral("Catégories:"),
        QStringLiteral("Sous-Catégories:"),
    };
    // Starting at the full length leaves a text without markers whole. The smallest position wins
    // because fields may come in any order: in "Film Seeders: 5 Taille: 1 Go" the cut goes to 16
    // for "Taille:", then to 5 for "Seeders:", leaving "Film".
    qsizetype cut = text.size();
    for (const QString& marker : markers) {
        const qsizetype at = text.indexOf(marker);
        if (at >= 0)
            cut = std::min(cut, at);
    }
    return text.first(cut).trimmed();
}

} // namespace FrenchTrackerText
