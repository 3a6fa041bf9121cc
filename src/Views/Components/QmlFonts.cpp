/*
 * Hands QML the fonts of the type scale, each built by TypeScale when read.
 */
#include "QmlFonts.h"

#include "Design/TypeScale.h"

using TypeScale::TextStyle;

// clang-format off
QFont QmlFonts::hero() { return TypeScale::font(TextStyle::hero); }
QFont QmlFonts::title() { return TypeScale::font(TextStyle::title); }
QFont QmlFonts::section() { return TypeScale::font(TextStyle::section); }
QFont QmlFonts::cardTitle() { return TypeScale::font(TextStyle::cardTitle); }
QFont QmlFonts::body() { return TypeScale::font(TextStyle::body); }
QFont QmlFonts::caption() { return TypeScale::font(TextStyle::caption); }
QFont QmlFonts::badge() { return TypeScale::font(TextStyle::badge); }
// clang-format on

QFont QmlFonts::system(qreal size, int weight)
{
    // QML passes the weight as a plain number, which the cast turns into the enum TypeScale takes:
    // 600 becomes QFont::DemiBold.
    return TypeScale::system(size, QFont::Weight(weight));
}
