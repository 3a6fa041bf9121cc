#pragma once

#include <QFont>

/// The interface's type scale, set in Inter. Sizes are in the design's points, which are logical
/// pixels; a desktop whose text is set larger than 96 dpi scales the text with it.
namespace TypeScale {

enum class TextStyle {
    hero, ///< 46, bold
    title, ///< 28, bold
    section, ///< 19, semibold
    cardTitle, ///< 13.5, semibold
    body, ///< 13.5, regular
    caption, ///< 11.5, medium
    badge, ///< 10, bold
};

[[nodiscard]] QFont font(TextStyle style);

/// The interface font at `size` design points and `weight`: Inter, or Inter Display from 20 points,
/// where its tighter spacing reads better.
[[nodiscard]] QFont system(qreal size, QFont::Weight weight = QFont::Normal);

} // namespace TypeScale
