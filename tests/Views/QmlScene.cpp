/*
 * Hosts QML components in one real window so that tests can inspect and photograph them. The
 * constructor prepares the engine before the window exists. Both ways of making an item end in
 * adopt(), which puts it under the window's content item and keeps ownership here, so a returned
 * pointer lives as long as the scene.
 */
#include "QmlScene.h"

#include "Components/ArtworkProviders.h"
#include "Components/PlainToolTips.h"
#include "TestPaths.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

QmlScene::QmlScene(ImageCache* cache, QSize size)
{
    // The style is chosen once, before the first engine loads the controls.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    Q_UNUSED(styled);
    if (cache)
        ArtworkProviders::install(m_engine, *cache);
    PlainToolTips::install(m_engine);
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(size);
    m_window->setColor(Qt::black);
    m_window->show();
}

QmlScene::~QmlScene()
{
    // Items go before the window that draws them, and both before the engine, a member that
    // outlives this body.
    m_items.clear();
    m_window.reset();
}

QQuickItem* QmlScene::show(const QByteArray& body)
{
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Vimbo\n" + body, QUrl("qrc:/scene.qml"));
    return adopt(component, component.create());
}

QQuickItem* QmlScene::showFile(const QString& file, const QVariantMap& properties)
{
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/") + file));
    return adopt(component, component.createWithInitialProperties(properties));
}

QQuickItem* QmlScene::adopt(const QQmlComponent& component, QObject* created)
{
    // Holds the object until it proves to be an item; anything else is deleted on the failing
    // return.
    std::unique_ptr<QObject> object(created);
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    // A visual parent does not own its child, so ownership moves from here to `m_items`.
    object.release();
    item->setParentItem(m_window->contentItem());
    m_items.emplace_back(item);
    return item;
}

QImage QmlScene::grab()
{
    return m_window->grabWindow();
}

QImage QmlScene::save(const QString& name, SceneSettle::Loads loads)
{
    const QString folder = TestPaths::data(QStringLiteral("screens"));
    QDir().mkpath(folder);
    EXPECT_TRUE(SceneSettle::wait(*m_window, loads)) << "still moving or loading: " << name.toStdString();
    const QImage image = grab();
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}
