#pragma once

#include <QString>
#include <QStringView>

/// French counted words take a final "s" only above 1: 0 and 1 stay singular.
namespace FrenchCount {

/// Whether `count` calls for the plural.
[[nodiscard]] constexpr bool isPlural(qint64 count)
{
    return count > 1;
}

/// "s" above 1, else nothing.
[[nodiscard]] inline QString pluralS(qint64 count)
{
    return isPlural(count) ? QStringLiteral("s") : QString();
}

/// The count, a space and the word in its number: "0 titre", "1 titre", "12 titres".
[[nodiscard]] inline QString counted(qint64 count, QStringView singular, QStringView plural)
{
    QString text = QString::number(count);
    text += u' ';
    text += isPlural(count) ? plural : singular;
    return text;
}

/// The same for a word whose plural adds an "s": "1 série", "3 séries".
[[nodiscard]] inline QString counted(qint64 count, QStringView word)
{
    QString text = QString::number(count);
    text += u' ';
    text += word;
    if (isPlural(count))
        text += u's';
    return text;
}

} // namespace FrenchCount
