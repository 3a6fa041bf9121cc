#pragma once

#include <QString>
#include <QStringView>

/// French typography of the program's texts: a non-breaking space inside guillemets and before ":",
/// ";", "!" and "?", and compounds ("ci‑dessus", "sous‑titres") held by a non-breaking hyphen, so
/// that no line ends on an opening guillemet or a hyphen, nor starts with a closing one or a colon.
/// The literals carry these characters themselves (a test reads every literal of the program);
/// a text built around a value quotes it here.
namespace FrenchText {

inline constexpr char16_t NoBreakSpace = u'\u00a0';
inline constexpr char16_t NoBreakHyphen = u'\u2011';

/// `text` between guillemets, held to them: "« Dune »".
[[nodiscard]] inline QString quoted(QStringView text)
{
    QString quoted;
    quoted.reserve(text.size() + 4);
    quoted += u'«';
    quoted += NoBreakSpace;
    quoted += text;
    quoted += NoBreakSpace;
    quoted += u'»';
    return quoted;
}

} // namespace FrenchText
