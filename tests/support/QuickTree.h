#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

/// A scene's visual tree. The delegates of views and the items loaders make are not their parents'
/// QObject children: tests find them here.
namespace QuickTree {

/// The items under `root` (itself aside) named `name`, in tree order.
inline QList<QQuickItem*> named(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found += named(child, name);
    }
    return found;
}

} // namespace QuickTree
