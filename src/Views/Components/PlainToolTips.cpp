#include "PlainToolTips.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>

void PlainToolTips::install(QQmlEngine& engine)
{
    // The shared tool tip is reached only through the attached property of an item.
    QQmlComponent reach(&engine);
    reach.setData("import QtQuick\nimport QtQuick.Controls\nItem { readonly property QtObject tip: ToolTip.toolTip }",
        QUrl(QStringLiteral("qrc:/plain-tool-tips.qml")));
    const std::unique_ptr<QObject> item(reach.create());
    QObject* tip = item ? item->property("tip").value<QObject*>() : nullptr;
    if (QObject* label = tip ? tip->property("contentItem").value<QObject*>() : nullptr)
        label->setProperty("textFormat", int(Qt::PlainText));
}
