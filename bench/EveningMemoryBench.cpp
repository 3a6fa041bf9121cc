// Memory over an evening of use: the real program (container, main window, player window) offscreen
// over 5,000 titles, 50,000 files and 50,000 progress rows, in a fresh process. Round after round, a
// title page is opened and closed, a film plays a few seconds in the player window, which is then
// closed, and the settings window is opened and closed. Resident memory once the launch settled,
// after each round and at the end, with what glibc's heap holds: its arenas, the free memory in them.
// The film is made by ffmpeg: 1080p H.264 with sound, decoded by libVLC's threads as a film is. The
// windows draw with the software scene graph on the interface thread: its threaded loop, the closest
// to a desktop's render thread per window, hangs at times in a window's destruction (Qt 6.4).
// Run from a Release build: build/release/bench/bench_EveningMemory [rounds]

#include "App/AppContainer.h"
#include "App/AppRoute.h"
#include "App/AppState.h"
#include "AppSingleton.h"
#include "BenchSupport.h"
#include "Components/ArtworkProviders.h"
#include "Components/QmlTheme.h"
#include "FrameTiming.h"
#include "GeneratedFiles.h"
#include "OfflinePreferences.h"
#include "Platform/Clock.h"
#include "Platform/HeapPolicy.h"
#include "Player/PlayerWindowController.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Settings/SettingsWindows.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>
#include <malloc.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace BenchSupport;
using namespace FrameTiming;

namespace {

constexpr int TitleCount = 5'000;
constexpr int FilesPerTitle = 10;
constexpr int DefaultRounds = 30;
constexpr double PlayedSeconds = 4;
constexpr int FilmSeconds = 30;
// A ceiling for a loaded machine, not a timing.
constexpr int PatienceMilliseconds = 60'000;
const QString FillOption = QStringLiteral("--remplir");
const QString EveningOption = QStringLiteral("--soiree");

AppContainerOptions options(const QString& root)
{
    AppContainerOptions options;
    options.fallbackFolder = root + QStringLiteral("/tmp/vimbo-prive");
    options.daemonLocator = []() -> std::optional<QString> { return std::nullopt; };
    options.server.address = QHostAddress::LocalHost;
    options.server.port = 0;
    options.server.advertise = false;
    return options;
}

/// The film of one title: one file, seen under one name per title (a path is one title's).
QString filmPath(const QString& root, int title = 0)
{
    return root + QStringLiteral("/Bibliothèque/Films/Soirée/Soiree.%1.1080p.mkv").arg(title);
}

/// The first child: the film, then the program's own database filled through its upserts, the
/// first file of every tenth title being the film.
int fill(const QString& root)
{
    OfflinePreferences::write(root);
    if (!OfflinePreferences::signIn())
        fail(QStringLiteral("Session impossible à enregistrer"));
    QDir().mkpath(QFileInfo(filmPath(root)).path());
    if (!GeneratedFiles::ffmpeg(
            { "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1").arg(FilmSeconds), "-f",
                "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(FilmSeconds), "-c:v", "libx264",
                "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", filmPath(root) }))
        fail(QStringLiteral("ffmpeg n'a pas fait le film"));
    auto made = AppContainer::create(options(root));
    if (!made)
        fail(made.error());
    QCoro::waitFor((*made)->store()->waitForLoad());
    Library library = makeLibrary(TitleCount, FilesPerTitle);
    for (int title = 10; title < TitleCount; title += 10) {
        if (::link(QFile::encodeName(filmPath(root)).constData(), QFile::encodeName(filmPath(root, title)).constData()))
            fail(QStringLiteral("lien impossible : ") + filmPath(root, title));
    }
    for (int title = 0; title < TitleCount; title += 10)
        library.files[title * FilesPerTitle].path = filmPath(root, title);
    if (auto filled = insertAll((*made)->database(), library); !filled)
        fail(filled.error().description());
    return 0;
}

/// What the process holds now.
struct Memory
{
    long resident = 0; ///< MiB
    long anonymous = 0; ///< MiB
    int threads = 0;
    double cpu = 0; ///< seconds of processor time the process used so far
    long heapUsed = 0; ///< MiB of glibc's heap in use, its own mappings included
    long heapFree = 0; ///< MiB free inside glibc's arenas
    int arenas = 0;
};

Memory memoryNow()
{
    Memory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (line.startsWith("VmRSS:"))
                memory.resident = fields.value(1).toLong() / 1024;
            else if (line.startsWith("RssAnon:"))
                memory.anonymous = fields.value(1).toLong() / 1024;
            else if (line.startsWith("Threads:"))
                memory.threads = fields.value(1).toInt();
        }
    }
    memory.cpu = double(cpuMicroseconds()) / 1e6;
    const struct mallinfo2 heap = mallinfo2();
    memory.heapUsed = long((heap.uordblks + heap.hblkhd) >> 20);
    memory.heapFree = long(heap.fordblks >> 20);
    char* text = nullptr;
    std::size_t size = 0;
    if (FILE* stream = open_memstream(&text, &size)) {
        malloc_info(0, stream);
        std::fclose(stream);
        memory.arenas = int(QByteArray(text, qsizetype(size)).count("<heap nr="));
        std::free(text);
    }
    return memory;
}

/// One line: what the process holds, and the processor time it used since `since`.
void print(const char* label, const Memory& memory, const Memory& since)
{
    std::printf("%-22s résidente %4ld Mio (anonyme %4ld) ; %3d fils ; tas : %4ld Mio pris, %2d arènes, %4ld Mio "
                "libres ; processeur %5.1f s\n",
        label, memory.resident, memory.anonymous, memory.threads, memory.heapUsed, memory.arenas, memory.heapFree,
        memory.cpu - since.cpu);
    std::fflush(stdout);
}

/// Lets the event loop run until `condition` holds; false when the ceiling came first.
template <typename Condition> bool waitUntil(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > PatienceMilliseconds)
            return false;
        spin(20);
    }
    return true;
}

/// Closes the window as a click does, inside the event loop: a window closed from outside any loop
/// would wait for a loop outside this process's nested ones to be deleted, which never comes.
void closeFromTheEventLoop(QQuickWindow& window)
{
    QMetaObject::invokeMethod(&window, &QWindow::close, Qt::QueuedConnection);
}

/// The program's windows, as `main()` makes them.
struct Program
{
    AppContainer& container;
    QQuickWindow& main;
    PlayerWindowController& playerWindow;
    SettingsWindows& settingsWindows;
};

void openTitlePage(Program& program, const QString& mediaID)
{
    program.container.appState()->push(AppRoute::media(mediaID));
    for (int frame = 0; frame < 3; ++frame)
        nextFrame(program.main);
    spin(300); // the page's entrance
    program.container.appState()->popRoute();
    nextFrame(program.main);
}

void playFilm(Program& program, const LibraryItem& item)
{
    NativePlayer& player = *program.container.player();
    program.container.playback()->play(item, item.files.first(), false);
    if (!waitUntil([&] { return player.isPlaying() && player.position() >= PlayedSeconds; }))
        fail(QStringLiteral("le film ne joue pas : ") + player.lastError());
    // As the user closes it: the window's close closes the player.
    closeFromTheEventLoop(*program.playerWindow.window());
    if (!waitUntil([&] { return player.fileID().isEmpty() && !program.playerWindow.window(); }))
        fail(QStringLiteral("le lecteur ne se ferme pas"));
}

void openSettings(Program& program)
{
    program.settingsWindows.open();
    QQuickWindow* window = program.settingsWindows.window();
    if (!window)
        fail(QStringLiteral("fenêtre des réglages absente"));
    nextFrame(*window);
    nextFrame(*window);
    closeFromTheEventLoop(*window);
    if (!waitUntil([&] { return !program.settingsWindows.window(); }))
        fail(QStringLiteral("la fenêtre des réglages ne se ferme pas"));
}

/// The rounds over the launched program, each followed by what it leaves; then the summary line
/// for the parent and what the heap could still give back.
void runRounds(Program& program, const Memory& launched, int rounds)
{
    LibraryStore& store = *program.container.store();
    Memory last = launched;
    long highest = launched.resident;
    QList<double> roundCpus;
    for (int round = 0; round < rounds; ++round) {
        // Every tenth title's first file is the film; the titles change from round to round.
        const QString mediaID = QStringLiteral("M-%1").arg((round * 10 * 37) % TitleCount / 10 * 10);
        const std::optional<LibraryItem> film = store.item(mediaID);
        if (!film)
            fail(QStringLiteral("titre introuvable : ") + mediaID);
        openTitlePage(program, mediaID);
        playFilm(program, *film);
        openSettings(program);
        spin(1'000); // the closed windows' threads end
        const Memory now = memoryNow();
        print(qPrintable(QStringLiteral("Tour %1").arg(round + 1)), now, last);
        roundCpus.append(now.cpu - last.cpu);
        highest = std::max(highest, now.resident);
        last = now;
    }
    std::printf("mesure %ld %ld %ld %ld %d %d %.2f\n", launched.resident, last.resident, highest, last.heapFree,
        last.arenas, rounds, median(roundCpus));
    QElapsedTimer trim;
    trim.start();
    malloc_trim(0);
    std::printf("malloc_trim(0) : %.1f ms\n", double(trim.nsecsElapsed()) / 1e6);
    print("Après malloc_trim(0)", memoryNow(), last);
}

/// The second child: the launch as the program makes it, then the rounds.
int evening(const QString& root, int rounds)
{
    auto made = AppContainer::create(options(root));
    if (!made)
        fail(made.error());
    AppContainer& container = **made;
    QQmlApplicationEngine engine;
    AppSingleton::install(engine, container);
    ArtworkProviders::install(engine, *container.images());
    QmlTheme::follow(engine, *container.settings());
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Main.qml")));
    auto* main = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    auto* settingsWindows = main ? main->findChild<SettingsWindows*>() : nullptr;
    if (!settingsWindows)
        fail(QStringLiteral("fenêtre principale incomplète"));
    PlayerWindowController playerWindow(engine, Clock::system(), &container.defaults());
    playerWindow.follow(*container.player(), [] { return PlayerWindowController::Placement {}; });
    LibraryStore& store = *container.store();
    if (!waitUntil([&] { return !store.isLoading() && store.items().size() == TitleCount; }))
        fail(QStringLiteral("bibliothèque non chargée"));
    nextFrame(*main);
    HeapPolicy::launched(); // as the program does once the window shows the library
    spin(3'000); // the launch's own work done
    const Memory launched = memoryNow();
    print("Après le lancement", launched, Memory {});
    Program program { container, *main, playerWindow, *settingsWindows };
    runRounds(program, launched, rounds);
    return 0;
}

/// Runs a child of this program, its lines shown as they come; gives its "mesure" line's fields.
QStringList runChild(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QStringList measured;
    while (child.waitForReadyRead(-1) || child.canReadLine()) {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine();
            if (line.startsWith("mesure "))
                measured = QString::fromUtf8(line).trimmed().split(QLatin1Char(' '));
            else
                std::fputs(line.constData(), stdout);
        }
        std::fflush(stdout);
    }
    child.waitForFinished(-1);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        fail(QStringLiteral("le processus de mesure a échoué"));
    return measured;
}

} // namespace

int main(int argc, char* argv[])
{
    HeapPolicy::apply(); // as the program's main() does, first
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false\n*.warning=false"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == FillOption)
        return fill(arguments[2]);
    if (arguments.size() == 4 && arguments[1] == EveningOption)
        return evening(arguments[2], arguments[3].toInt());

    const int rounds = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : DefaultRounds;
    TestSandbox sandbox; // the children inherit its HOME
    // Sound goes to ALSA's null device: played and thrown away, as no card may be there.
    QFile sound(sandbox.home() + QStringLiteral("/.asoundrc"));
    if (!sound.open(QIODevice::WriteOnly) || sound.write("pcm.!default { type null }\n") < 0)
        fail(QStringLiteral("configuration du son impossible"));
    sound.close();
    runChild({ FillOption, sandbox.root() });
    std::printf("Base : %d titres, %d fichiers, %d progressions ; %d tours (fiche d'un titre, film de %.0f s en "
                "1080p, réglages) dans un processus neuf\n",
        TitleCount, TitleCount * FilesPerTitle, TitleCount * FilesPerTitle, rounds, PlayedSeconds);
    const QStringList fields = runChild({ EveningOption, sandbox.root(), QString::number(rounds) });
    if (fields.size() != 8)
        fail(QStringLiteral("mesure illisible : ") + fields.join(QLatin1Char(' ')));
    std::printf("Résidente : %s Mio après le lancement, %s Mio après %s tours (+%ld Mio ; au plus %s Mio) ; tas : %s "
                "arènes, %s Mio libres ; processeur par tour : médiane %s s\n",
        qPrintable(fields[1]), qPrintable(fields[2]), qPrintable(fields[6]), fields[2].toLong() - fields[1].toLong(),
        qPrintable(fields[3]), qPrintable(fields[5]), qPrintable(fields[4]), qPrintable(fields[7]));
    std::printf(
        "Objectif : après la soirée, la mémoire résidente à moins de 60 Mio de son niveau après le lancement\n");
    return 0;
}
