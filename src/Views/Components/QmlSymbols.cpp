/*
 * Pairs a symbol name's character with the font that can draw it.
 */
#include "QmlSymbols.h"

#include "Design/Symbols.h"
#include "Design/TypeScale.h"

QString QmlSymbols::glyph(const QString& name)
{
    return Symbols::glyph(name);
}

QFont QmlSymbols::font(qreal size)
{
    // Starts from the interface font to take its size, then replaces the families.
    QFont font = TypeScale::system(size);
    font.setFamilies({ Symbols::fontFamily() });
    return font;
}
