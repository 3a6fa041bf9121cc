#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// Qt's own folder dialog, drawn where no desktop portal draws one, presses its buttons with Space
/// alone. In this item's window, Return or Enter on a button of such a dialog presses it, as the
/// desktop's dialogs do.
class DialogReturnKey : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QQuickItem::QQuickItem;

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
