#include "App/AppContainer.h"
#include "App/AppDelegate.h"
#include "App/AppState.h"
#include "App/AppVersion.h"
#include "AppSingleton.h"
#include "Components/ArtworkProviders.h"
#include "Components/PlainToolTips.h"
#include "Components/QmlTheme.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/CrashHandler.h"
#include "Platform/DesktopEntry.h"
#include "Platform/HeapPolicy.h"
#include "Platform/LogCategories.h"
#include "Platform/LoginItem.h"
#include "Platform/OutsideReading.h"
#include "Platform/QtTranslations.h"
#include "Platform/QuitSignals.h"
#include "Platform/SingleInstance.h"
#include "Player/PlayerWindowController.h"
#include "Services/Account/CrashReporter.h"
#include "Store/LibraryStore.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <csignal>
#ifdef VIMBO_WEB_TRAILERS
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#endif
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <cstring>
#include <unistd.h>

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
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &delegate, [&] {
        if (delegate.shouldQuitAfterLastWindowClosed())
            QCoreApplication::quit();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::willTerminate);
    // A launch while this program quits waits for its end, instead of being handed to it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &instance, &SingleInstance::stopAnswering);
    QObject::connect(&instance, &SingleInstance::activated, &delegate, [&](const QStringList& links) {
        delegate.reopen();
        delegate.openLinks(urlsOf(links));
    });
}

// How long a launch waits for the run before it says so in a window: a quit that ends sooner is
// not worth one.
constexpr std::chrono::milliseconds QuietWait { 300 };

// The window that says a launch waits; closing it ends `waiting`.
void showLaunchWait(QQmlApplicationEngine& engine, QEventLoop& waiting)
{
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/LaunchWaitWindow.qml")));
    for (QObject* root : engine.rootObjects()) {
        if (auto* window = qobject_cast<QWindow*>(root))
            QObject::connect(window, &QWindow::visibleChanged, &waiting, [&waiting](bool shown) {
                if (!shown)
                    waiting.quit();
            });
    }
}

// Another program holds the run: it quits (it would have answered otherwise), or it is starting.
// This launch waits, saying so once the wait lasts, and runs once that program has ended, or hands
// its links over should it answer. False when the launch is over: handed over, or given up by
// closing the window.
bool waitedForTheRun(SingleInstance& instance, const QStringList& links)
{
    qCInfo(lcShell) << "Un autre Vimbo se ferme : ce lancement attend qu'il ait fini.";
    QQmlApplicationEngine engine;
    QEventLoop waiting;
    bool held = false;
    QObject::connect(&instance, &SingleInstance::runHeld, &waiting, [&] {
        held = true;
        waiting.quit();
    });
    QObject::connect(&instance, &SingleInstance::handedOver, &waiting, &QEventLoop::quit);
    QTimer::singleShot(QuietWait, &waiting, [&engine, &waiting] { showLaunchWait(engine, waiting); });
    instance.waitForTheRun(links);
    waiting.exec();
    return held;
}

// The launch's heap room lasts until the main window has drawn the library, or until the library
// is read where no window shows it (a quiet launch at login).
void endLaunchRoomOnceShown(LibraryStore& store, QQuickWindow* window)
{
    auto loaded = std::make_shared<QMetaObject::Connection>();
    *loaded = QObject::connect(&store, &LibraryStore::loadingChanged, &store, [&store, window, loaded] {
        if (store.isLoading())
            return;
        QObject::disconnect(*loaded); // the first load only
        if (window && window->isExposed())
            QObject::connect(window, &QQuickWindow::frameSwapped, &store, [] { HeapPolicy::launched(); },
                Qt::SingleShotConnection);
        else
            HeapPolicy::launched();
    });
}

// The program's own path now: once an update is renamed over it, /proc/self/exe names a deleted file.
QByteArray programPath()
{
    char path[4096];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path);
    return size > 0 && static_cast<std::size_t>(size) < sizeof path ? QByteArray(path, size) : QByteArray();
}

// The program's whole run; `relaunch` receives the program to start again once everything closed.
int run(int argc, char* argv[], const QByteArray& program, std::optional<QString>& relaunch)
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
    // Closing the waiting window is no reason to quit; the delegate decides for the main window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Never two programs on one library: this one runs once the other has closed it.
    if (!instance.holdTheRun() && !waitedForTheRun(instance, links))
        return 0;
    (void)instance.listen(); // without it, later launches open a second program
    QuitSignals::install({ SIGTERM, SIGINT, SIGHUP });

    AppContainer::Options options;
    options.programPath = QFile::decodeName(program);
    // The tests of the whole program reach the phone server on loopback, unannounced.
    if (const quint16 port = qEnvironmentVariableIntValue("VIMBO_LOOPBACK_SERVER_PORT"); port > 0) {
        options.server.address = QHostAddress::LocalHost;
        options.server.port = port;
        options.server.advertise = false;
    }
    auto made = AppContainer::create(std::move(options));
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
    PlainToolTips::install(engine);
    QmlTheme::follow(engine, *container.settings());
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Main.qml")));
    const QList<QObject*> roots = engine.rootObjects();
    endLaunchRoomOnceShown(*container.store(), roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first()));

    // The player's window follows the player: shown when a file loads, closed when it stops.
    PlayerWindowController playerWindow(engine, Clock::system(), &container.defaults());
    // From the full-screen TV mode, the film plays full screen too, in the TV window's place.
    QWindow* mainWindow = roots.isEmpty() ? nullptr : qobject_cast<QWindow*>(roots.first());
    playerWindow.follow(*container.player(), [&container, mainWindow] {
        const bool tvMode = container.appState()->forceTVMode();
        return PlayerWindowController::Placement { container.settings()->playOnExternalDisplay(), tvMode,
            tvMode ? mainWindow : nullptr };
    });

    delegate.openLinks(urlsOf(links));
    // Only an opening by the login entry is quiet; the user's own launches show the window.
    delegate.didFinishLaunching(QCoreApplication::arguments().contains(QLatin1String(LoginItem::LaunchedAtLoginFlag)));
    const int status = QGuiApplication::exec();
    relaunch = container.relaunchProgram();
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    // Asked by an update before it is installed: the unpacked program must start and say its version.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts(AppVersion::number().toUtf8().constData());
        return 0;
    }
    HeapPolicy::apply();
    (void)CrashHandler::install(CrashReporter::defaultFolder(), AppVersion::number().toUtf8());
    const QByteArray program = programPath();
    std::optional<QString> relaunch;
    const int status = run(argc, argv, program, relaunch);
    if (relaunch && !program.isEmpty()) {
        // Everything of this run is closed; the new program takes the same arguments.
        argv[0] = const_cast<char*>(program.constData());
        ::execv(program.constData(), argv);
        std::perror("vimbo");
    }
    // The quit stopped the readings of outside data, each at its next step. One held outside its
    // steps (a read from a disk that no longer answers) is left to the process's end, rather than
    // have the process tear its globals down beside it.
    if (!OutsideReading::overWithin(std::chrono::seconds(1))) {
        qCInfo(lcShell) << "Fermeture : lectures encore en cours, laissées à la fin du processus :"
                        << OutsideReading::underWay();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
