#pragma once

#include <QString>

/// The clean-ups the French tracker client applies to names and links read from a site's HTML.
namespace FrenchTrackerText {

/// "&amp;", "&quot;", "&nbsp;", "&lt;" and "&gt;" decoded in that order (so "&amp;lt;" gives "<"),
/// then every numeric reference "&#233;" or "&#xE9;" that names a Unicode scalar value. A
/// reference to a surrogate or beyond U+10FFFF, a decimal one with hexadecimal letters and one
/// written "&#X" stay as they are.
[[nodiscard]] QString decodedEntities(QString text);

/// Each run of white space as one space, none at either end.
[[nodiscard]] QString squeezedWhitespace(const QString& text);

/// The text before the first tooltip field a site appends to a release name ("Taille:",
/// "Seeders:", "Sous-Catégories:"…), trimmed.
[[nodiscard]] QString releaseNameOnly(const QString& text);

} // namespace FrenchTrackerText
