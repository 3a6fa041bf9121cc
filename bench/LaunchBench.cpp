// Launch at library scale: a home holding 5,000 titles, 50,000 files and 50,000 progress rows, a
// user signed in on an earlier run, each launch in a fresh process (offscreen, software scene
// graph): time from the process start to the main window's first frame, to the published list and
// to the home's first frame showing it;
// beside the sqlite3 tool's export of the same file, also in a fresh process each time.
// Run from a Release build: build/release/bench/bench_Launch

#include "App/AppContainer.h"
#include "AppSingleton.h"
#include "BenchSupport.h"
#include "Components/ArtworkProviders.h"
#include "Components/QmlTheme.h"
#include "FrameTiming.h"
#include "OfflinePreferences.h"
#include "OffscreenWindow.h"
#include "Platform/HeapPolicy.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>
#include <time.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace BenchSupport;

namespace {

constexpr int TitleCount = 5'000;
constexpr int FilesPerTitle = 10;
constexpr int Launches = 5;
const QString FillOption = QStringLiteral("--remplir");
const QString MeasureOption = QStringLiteral("--mesurer");

/// Milliseconds since this process started, from the kernel's record of its start.
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The start time is the 22nd field, counted after the command's closing parenthesis.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double started = fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started) * 1e3;
}

AppContainerOptions options(const QString& root)
{
    AppContainerOptions options;
    options.fallbackFolder = root + QStringLiteral("/tmp/vimbo-prive");
    options.daemonLocator = []() -> std::optional<QString> { return std::nullopt; };
    return options;
}

/// The first child: the program's own database, filled through its upserts; prints its path.
int fill(const QString& root)
{
    OfflinePreferences::write(root);
    if (!OfflinePreferences::signIn())
        fail(QStringLiteral("Session impossible à enregistrer"));
    auto made = AppContainer::create(options(root));
    if (!made)
        fail(made.error());
    QCoro::waitFor((*made)->store()->waitForLoad());
    if (auto filled = insertAll((*made)->database(), makeLibrary(TitleCount, FilesPerTitle)); !filled)
        fail(filled.error().description());
    std::printf("base %s\n", qPrintable((*made)->database().db().path()));
    return 0;
}

/// One launch as the program makes it: container, main window, then the frames until the home
/// shows the library. Prints its figures on one line for the parent.
int measure(const QString& root)
{
    const double start = sinceProcessStart();
    QElapsedTimer clock;
    clock.start();
    const auto at = [&] { return start + double(clock.nsecsElapsed()) / 1e6; };
    auto made = AppContainer::create(options(root));
    if (!made)
        fail(made.error());
    const double containerMade = at();
    AppContainer& container = **made;
    LibraryStore& store = *container.store();
    double published = 0;
    QObject::connect(&store, &LibraryStore::itemsChanged, [&] {
        if (published == 0)
            published = at();
    });
    QQmlApplicationEngine engine;
    AppSingleton::install(engine, container);
    ArtworkProviders::install(engine, *container.images());
    QmlTheme::follow(engine, *container.settings());
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Main.qml")));
    const double windowMade = at();
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        fail(QStringLiteral("Fenêtre principale absente"));
    double firstFrame = 0;
    double homeFrame = 0;
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (firstFrame == 0)
            firstFrame = at();
        if (published > 0 && homeFrame == 0) {
            homeFrame = at();
            loop.quit();
        }
    });
    if (store.isLoading())
        QObject::connect(&store, &LibraryStore::loadingChanged, window, [window] { window->requestUpdate(); });
    else
        published = at();
    window->requestUpdate();
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    if (store.items().size() != TitleCount)
        fail(QStringLiteral("liste incomplète : %1 titres").arg(store.items().size()));
    const auto* library = window->findChild<QQuickItem*>(QStringLiteral("rootView"));
    if (!library || !library->isVisible())
        fail(QStringLiteral("la fenêtre ne montre pas la médiathèque"));
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("mesure %.1f %.1f %.1f %.1f %.1f %ld %.1f %.1f %.1f %ld\n", start, firstFrame, published, homeFrame,
        BenchSupport::cpuMicroseconds() / 1e3, peakMegabytes(), containerMade, windowMade,
        BenchSupport::cpuMicroseconds(RUSAGE_THREAD) / 1e3, usage.ru_minflt);
    return 0;
}

QStringList runChild(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        fail(QStringLiteral("le processus de mesure a échoué"));
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
}

} // namespace

int main(int argc, char* argv[])
{
    HeapPolicy::apply(); // as the program's main() does, first
    const auto app
        = OffscreenWindow::application(argc, argv, QStringLiteral("*.info=false\n*.debug=false\n*.warning=false"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == FillOption)
        return fill(arguments[2]);
    if (arguments.size() == 3 && arguments[1] == MeasureOption)
        return measure(arguments[2]);

    TestSandbox sandbox; // the children inherit its HOME
    const QStringList filled = runChild({ FillOption, sandbox.root() });
    if (filled.size() != 2 || filled[0] != QStringLiteral("base"))
        fail(QStringLiteral("base introuvable"));
    const QString database = filled[1];
    std::printf("Base : %d titres, %d fichiers, %d progressions ; chaque lancement dans un processus neuf\n",
        TitleCount, TitleCount * FilesPerTitle, TitleCount * FilesPerTitle);

    QList<double> processStarts;
    QList<double> containersMade;
    QList<double> windowsMade;
    QList<double> firstFrames;
    QList<double> publications;
    QList<double> homeFrames;
    QList<double> cpus;
    QList<double> interfaceCpus;
    QList<double> pageFaults;
    long peak = 0;
    for (int run = 0; run < Launches; ++run) {
        const QStringList fields = runChild({ MeasureOption, sandbox.root() });
        if (fields.size() != 11 || fields[0] != QStringLiteral("mesure"))
            fail(QStringLiteral("mesure illisible : ") + fields.join(QLatin1Char(' ')));
        processStarts << fields[1].toDouble();
        firstFrames << fields[2].toDouble();
        publications << fields[3].toDouble();
        homeFrames << fields[4].toDouble();
        cpus << fields[5].toDouble();
        peak = std::max(peak, fields[6].toLong());
        containersMade << fields[7].toDouble();
        windowsMade << fields[8].toDouble();
        interfaceCpus << fields[9].toDouble();
        pageFaults << fields[10].toDouble();
    }
    std::printf(
        "Depuis le début du processus (médianes sur %d) : main() %.0f ms ; conteneur fait %.0f ms ; fenêtre "
        "faite %.0f ms ; première image %.0f ms ; liste publiée %.0f ms ; première image de l'accueil avec la "
        "bibliothèque %.0f ms (min %.0f) ; processeur %.0f ms, dont %.0f ms du fil de l'interface ; %.0f défauts "
        "de page ; mémoire max %ld Mo\n",
        Launches, median(processStarts), median(containersMade), median(windowsMade), median(firstFrames),
        median(publications), median(homeFrames), *std::min_element(homeFrames.cbegin(), homeFrames.cend()),
        median(cpus), median(interfaceCpus), median(pageFaults), peak);
    if (const std::optional<QString> cli = sqliteTool()) {
        QTemporaryDir dumps;
        QList<double> exports;
        for (int run = 0; run < Launches; ++run)
            exports << sqliteDump(*cli, database, dumps.path()).wallMilliseconds();
        std::printf("Référence, export sqlite3 du même fichier : médiane %.0f ms\n", median(exports));
    }
    std::printf("Objectif : première image de l'accueil avec la bibliothèque sous 500 ms\n");
    return 0;
}
