#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

/// `FirstField` in QML: where the keyboard goes as a sheet or a wizard step opens, its first
/// field, so that what the user types at once lands there and not nowhere.
class FirstField : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The first text field under `within`, in the order Tab reads them, that takes typing now:
    /// shown, enabled, reached by Tab and not read-only. None when there is none.
    [[nodiscard]] static QQuickItem* of(QQuickItem* within);
    /// Gives that field the keyboard's focus; false, leaving the focus where it was, when there is none.
    Q_INVOKABLE static bool focus(QQuickItem* within);
};
