#pragma once

#include "SceneSettle.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>
#include <memory>

class ImageCache;

/// A QML engine with the Vimbo module and an offscreen window that shows the components a test
/// makes, with the artwork providers over `cache` when one is given, and the keys of the program's
/// windows (`DesktopKeys`).
class QmlScene
{
public:
    explicit QmlScene(ImageCache* cache = nullptr, QSize size = QSize(800, 600));
    ~QmlScene();

    QmlScene(const QmlScene&) = delete;
    QmlScene& operator=(const QmlScene&) = delete;

    [[nodiscard]] QQmlEngine& engine() { return m_engine; }
    [[nodiscard]] QQuickWindow& window() { return *m_window; }

    /// Makes an item from QML source (imports of QtQuick and Vimbo are added) and shows it in the
    /// window; fails the test on errors.
    QQuickItem* show(const QByteArray& body);
    /// Makes the module's file `file` ("Maintenance/DuplicatesView.qml") with `properties` set
    /// before it completes, and shows it; fails the test on errors.
    QQuickItem* showFile(const QString& file, const QVariantMap& properties = {});
    /// The window as drawn now.
    [[nodiscard]] QImage grab();
    /// Once the scene has settled (no animation running, no image loading unless `loads` allows
    /// it), grabs and writes "<name>.png" in the tests' screenshot folder, so that it can be looked at.
    QImage save(const QString& name, SceneSettle::Loads loads = SceneSettle::Loads::finished);

private:
    QQuickItem* adopt(const QQmlComponent& component, QObject* created);

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::vector<std::unique_ptr<QQuickItem>> m_items;
};
