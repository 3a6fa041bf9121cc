#include "App/AppContainer.h"
#include "App/AppDelegate.h"
#include "AppSingleton.h"
#include "Components/ArtworkProviders.h"
#include "Components/QmlTheme.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/DesktopEntry.h"
#include "Platform/LoginItem.h"
#include "Platform/QtTranslations.h"
#include "Platform/QuitSignals.h"
#include "Platform/SingleInstance.h"
#include "Player/PlayerWindowController.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <csignal>
#ifdef VIMBO_WEB_TRAILERS
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#endif
#include <cstdio>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

namespace {

// The program's links among its arguments (the desktop passes them as "vimbo %u").
QStringList linksIn(const QStringList& arguments)
{
    QStringList links;
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(QLatin1String("vimbo:")))
            links.append(argument);
    }
    return links;
}

QList<QUrl> urlsOf(const QStringList& links)
{
    QList<QUrl> urls;
    for (const QString& link : links)
        urls.append(QUrl(link));
    return urls;
}

// The quit rules and the later launches go through the delegate, which gets the container when
// the window's launch task starts.
void wireDelegate(QGuiApplication& app, AppDelegate& delegate, AppContainer& container, SingleInstance& instance)
{
    QObject::connect(&container, &AppContainer::launching, &delegate, [&] { delegate.attach(container); });
    QObject::connect(&container, &AppContainer::launchFinished, &delegate, &AppDelegate::launchFinished);
    delegate.setLinkHandler([&container](const QUrl& link) { container.openLink(link); });
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &delegate, [&] {
        if (delegate.shouldQuitAfterLastWindowClosed())
            QCoreApplication::quit();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::willTerminate);
    QObject::connect(&instance, &SingleInstance::activated, &delegate, [&](const QStringList& links) {
        delegate.reopen();
        delegate.openLinks(urlsOf(links));
    });
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef VIMBO_WEB_TRAILERS
    QtWebEngineQuick::initialize(); // before the application object
#endif
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vimbo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vimbo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vimbo"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QtTranslations::installStock(app);

    const QStringList links = linksIn(QCoreApplication::arguments());
    SingleInstance instance;
    if (instance.forwardToRunning(links))
        return 0;
    (void)instance.listen(); // without it, later launches open a second program
    QuitSignals::install({ SIGTERM, SIGINT, SIGHUP });

    auto made = AppContainer::create();
    if (!made) {
        const QByteArray message
            = QStringLiteral("Vimbo ne peut pas démarrer sans base de données.\n%1\n").arg(made.error()).toLocal8Bit();
        std::fputs(message.constData(), stderr);
        return 2;
    }
    AppContainer& container = **made;
    // The links of the backend's e-mails must reach this program, wherever it was built.
    DesktopEntry::registerSchemeHandler(QCoreApplication::applicationFilePath(),
        [](const QString& program, const QStringList& arguments) { QProcess::startDetached(program, arguments); });

    // Made after the container and so destroyed before it: the screens never outlive their services.
    QQmlApplicationEngine engine;
    AppDelegate delegate(AppDelegate::desktopWindows([&engine]() -> QWindow* {
        const QList<QObject*> roots = engine.rootObjects();
        return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    }),
        Clock::system());
    wireDelegate(app, delegate, container, instance);

    AppSingleton::install(engine, container);
    ArtworkProviders::install(engine, *container.images());
    QmlTheme::follow(engine, *container.settings());
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Main.qml")));

    // The player's window follows the player: shown when a file loads, closed when it stops.
    PlayerWindowController playerWindow(engine, Clock::system(), &container.defaults());
    playerWindow.follow(*container.player(), [&container] { return container.settings()->playOnExternalDisplay(); });

    delegate.openLinks(urlsOf(links));
    // Only an opening by the login entry is quiet; the user's own launches show the window.
    delegate.didFinishLaunching(QCoreApplication::arguments().contains(QLatin1String(LoginItem::LaunchedAtLoginFlag)));
    return QGuiApplication::exec();
}
