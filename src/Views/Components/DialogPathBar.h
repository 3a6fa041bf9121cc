#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// Qt's own folder dialog, drawn where no desktop portal draws one, paints the bar of its path
/// white whatever the palette, under folder names in the palette's (light) text colour. Once such
/// a dialog is open in this item's window, `tint` gives that bar another colour.
class DialogPathBar : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QQuickItem::QQuickItem;

    /// Paints the path bar of every open dialog of the window `fill`; returns how many it found.
    Q_INVOKABLE int tint(const QColor& fill) const;
};
