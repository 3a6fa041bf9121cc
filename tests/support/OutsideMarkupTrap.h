#pragma once

#include "FakeHttpServer.h"
#include "SceneSettle.h"
#include "TestWait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

/// A trap on loopback for the image tags of text from outside: text drawn as markup fetches the
/// address its tag names. Outside texts are written with such a tag (`tagged()`); once a scene has
/// been drawn, nothing may have reached the trap (`reached()`).
class OutsideMarkupTrap
{
public:
    /// `words` behind an image tag whose address is the trap's `/<name>`.
    [[nodiscard]] QString tagged(const QString& name, const QString& words = QStringLiteral("Texte")) const
    {
        return QStringLiteral("<img src=\"%1/%2\">%3").arg(m_server.baseUrl().toString(), name, words);
    }

    /// What reached the trap once `window` was drawn. A text drawn as markup on purpose, made in the
    /// same engine, comes last: its request tells that the scene's own, made before, would have
    /// arrived.
    [[nodiscard]] QStringList reached(QQmlEngine& engine, QQuickWindow& window)
    {
        EXPECT_TRUE(SceneSettle::wait(window));
        (void)window.grabWindow();
        const QString path = QStringLiteral("/temoin-%1").arg(++m_witnesses);
        QQmlComponent witness(&engine);
        witness.setData("import QtQuick\nText { textFormat: Text.RichText; text: '<img src=\""
                + m_server.baseUrl().toString().toUtf8() + path.toUtf8() + "\">' }",
            QUrl(QStringLiteral("qrc:/outside-markup-witness.qml")));
        const std::unique_ptr<QObject> made(witness.create());
        auto* item = qobject_cast<QQuickItem*>(made.get());
        EXPECT_TRUE(item) << witness.errorString().toStdString();
        if (item)
            item->setParentItem(window.contentItem());
        EXPECT_TRUE(TestWait::until([&] { return m_server.requestCount(path) > 0; }));
        QStringList paths;
        for (const RecordedRequest& request : m_server.requests()) {
            if (!request.path.startsWith(QStringLiteral("/temoin-")))
                paths.append(request.path);
        }
        return paths;
    }

private:
    FakeHttpServer m_server;
    int m_witnesses = 0;
};
