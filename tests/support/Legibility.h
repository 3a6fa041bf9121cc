#pragma once

#include <QColor>
#include <QImage>
#include <QStringList>

class QQuickItem;

/// Whether the texts a scene draws can be read: each visible text's colour against the colour most
/// of its box has in a grab of the window (what it is drawn on, translucent layers included).
namespace Legibility {

/// WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
[[nodiscard]] double contrast(QColor one, QColor other);

/// The texts under `root` (itself included) that read at less than `minimum` on what `image`, a
/// grab of their window, shows behind them.
[[nodiscard]] QStringList unreadable(const QImage& image, QQuickItem* root, double minimum = 3.0);

/// The texts of the visible text items under `root`, in tree order.
[[nodiscard]] QStringList texts(QQuickItem* root);

} // namespace Legibility
