#pragma once

#include <QList>
#include <QString>
#include <QStringView>

/// The interface's symbols by the names the screens use ("star.fill", "xmark.circle.fill"),
/// drawn with the Material Icons font: one table maps each name to its glyph.
namespace Symbols {

/// The font family that draws the glyphs.
[[nodiscard]] QString fontFamily();

/// The character that draws `name` in the symbol font; empty for a name the table lacks.
[[nodiscard]] QString glyph(QStringView name);

/// Every name of the table.
[[nodiscard]] QList<QString> names();

} // namespace Symbols
