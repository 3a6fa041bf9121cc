#pragma once

#include <QPointF>
#include <QQuickItem>
#include <optional>

/// A click where a control stands once its window has laid it out. A scene just shown, or just
/// changed, places its items at the next polish (positioners, layouts), a loader's content arrives
/// late, a transition moves things: read before, a control's middle may be its neighbour's.
namespace SettledClick {

/// Where `at` of `item` (its middle by default) stands in the window once nothing in the window is
/// moving or loading, no layout is pending and the item has kept its place over two looks; none
/// after a ceiling for slow machines.
[[nodiscard]] std::optional<QPoint> place(const QQuickItem& item, std::optional<QPointF> at = std::nullopt);

/// Clicks `item` there with `button`; false, clicking nothing, when it never settled.
bool click(const QQuickItem& item, Qt::MouseButton button = Qt::LeftButton, std::optional<QPointF> at = std::nullopt);

} // namespace SettledClick
