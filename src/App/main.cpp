#include "App/AppContainer.h"
#include "AppSingleton.h"
#include "Components/ArtworkProviders.h"
#include "Components/QmlTheme.h"
#include "Platform/QuitSignals.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <csignal>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vimbo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vimbo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vimbo"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QuitSignals::install({ SIGTERM, SIGINT, SIGHUP });

    auto made = AppContainer::create();
    if (!made) {
        const QByteArray message
            = QStringLiteral("Vimbo ne peut pas démarrer sans base de données.\n%1\n").arg(made.error()).toLocal8Bit();
        std::fputs(message.constData(), stderr);
        return 2;
    }
    AppContainer& container = **made;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &container, &AppContainer::shutdown);

    // Made after the container and so destroyed before it: the screens never outlive their services.
    QQmlApplicationEngine engine;
    AppSingleton::install(engine, container);
    ArtworkProviders::install(engine, *container.images());
    QmlTheme::follow(engine, *container.settings());
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Main.qml")));
    return QGuiApplication::exec();
}
