/*
 * Walks the window's whole item tree at each call and recolours the path bars found, so bars
 * created later need another call.
 */
#include "DialogPathBar.h"

#include <QQuickWindow>

namespace {

void collectBars(QQuickItem* item, QList<QQuickItem*>& bars)
{
    // The dialog's own type, the only handle Qt gives on its parts.
    if (item->inherits("QQuickFolderBreadcrumbBar"))
        bars.append(item);
    for (QQuickItem* child : item->childItems())
        collectBars(child, bars);
}

} // namespace

int DialogPathBar::tint(const QColor& fill) const
{
    if (!window())
        return 0;
    QList<QQuickItem*> bars;
    collectBars(window()->contentItem(), bars);
    for (QQuickItem* bar : bars) {
        // A bar without a background item is skipped, yet still counted in the result.
        if (auto* background = bar->property("background").value<QQuickItem*>())
            background->setProperty("color", fill);
    }
    return int(bars.size());
}
