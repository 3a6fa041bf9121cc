#include "App/AppContainer.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vimbo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vimbo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vimbo"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    AppContainer container;

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Main.qml")));
    return QGuiApplication::exec();
}
