// Changes of one title in a 5,000-title library while the real main window is up with its eight
// kept-alive screens made (offscreen, software scene graph): the interface thread's time for a
// favourite toggle, a watched mark and a progress publication, each from the store's call to the
// end of the next frame. Then "Récemment ajoutés" made alone in a window (time to its first frame,
// poster cards made), a search typed then cleared in the main window (time to the first frame
// once cleared, resident memory), and the same three changes again with the TV mode shown.
// Run from a Release build: build/release/bench/bench_LibraryChange

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "AppSingleton.h"
#include "BenchSupport.h"
#include "Components/QmlTheme.h"
#include "FrameTiming.h"
#include "OfflinePreferences.h"
#include "OffscreenWindow.h"
#include "Persistence/VimboDatabase.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace BenchSupport;
using namespace FrameTiming;
using S = SidebarSection;

namespace {

constexpr int TitleCount = 5'000;
constexpr int Samples = 6;
constexpr int HistoryRows = 400;

/// Titles added over the last 120 days, so that every age group of "Récemment ajoutés" holds some;
/// a third are series of six episodes; every fifth title is under way, every seventh a favourite.
Result<Done, SQLiteError> fill(VimboDatabase& database)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < TitleCount; ++index) {
        Media media = title(index);
        media.addedAt = now.addSecs(-qint64(index) * 120 * 86'400 / TitleCount);
        if (auto saved = database.upsert(media); !saved)
            return saved;
        const int episodes = media.kind == MediaKind::series ? 6 : 1;
        for (int episode = 0; episode < episodes; ++episode) {
            const QString path = media.libraryKey + QStringLiteral("/S01E%1.mkv").arg(episode + 1);
            const VideoFile file { .id = QStringLiteral("F-%1-%2").arg(index).arg(episode),
                .mediaID = media.id,
                .path = path,
                .filename = path.section(QLatin1Char('/'), -1),
                .size = 1'500'000'000,
                .season = media.kind == MediaKind::series ? std::optional<qint64>(1) : std::nullopt,
                .episode = media.kind == MediaKind::series ? std::optional<qint64>(episode + 1) : std::nullopt,
                .addedAt = media.addedAt,
                .fileModifiedAt = media.addedAt };
            if (auto saved = database.upsert(file); !saved)
                return saved;
            if (index % 5 == 0 && episode == 0) {
                const PlaybackProgress progress { .fileID = file.id,
                    .mediaID = media.id,
                    .position = 1200,
                    .duration = 2700,
                    .playCount = 1,
                    .lastPlayedAt = now.addSecs(-index) };
                if (auto saved = database.save(progress); !saved)
                    return saved;
            }
        }
        if (index % 7 == 0) {
            if (auto saved = database.save(UserData { .mediaID = media.id, .favorite = true }); !saved)
                return saved;
        }
    }
    for (int row = 0; row < HistoryRows; ++row) {
        const int index = row * 5;
        if (auto written = database.db().run(
                QStringLiteral("INSERT INTO history (media_id, file_id, played_at, position, duration, event) "
                               "VALUES (?,?,?,?,?,?);"),
                { SQLValue::text(QStringLiteral("M-%1").arg(index)), SQLValue::text(QStringLiteral("F-%1-0").arg(index)),
                    SQLValue::from(now.addSecs(-row * 600)), SQLValue::real(1200), SQLValue::real(2700),
                    SQLValue::text(QStringLiteral("progress")) });
            !written)
            return written.error();
    }
    return Done {};
}

/// The change's own call, then its frame: wall and interface-thread processor milliseconds.
struct ChangeTime
{
    double call = 0;
    double frame = 0;
    double cpu = 0;
};

template <typename Change> ChangeTime measure(QQuickWindow& window, Change change)
{
    ChangeTime time;
    const double cpuBefore = threadCpuMilliseconds();
    QElapsedTimer timer;
    timer.start();
    change();
    time.call = double(timer.nsecsElapsed()) / 1e6;
    nextFrame(window);
    time.frame = double(timer.nsecsElapsed()) / 1e6 - time.call;
    time.cpu = threadCpuMilliseconds() - cpuBefore;
    return time;
}

void report(const char* label, const QList<ChangeTime>& times)
{
    QList<double> calls;
    QList<double> frames;
    QList<double> cpus;
    for (const ChangeTime& time : times) {
        calls << time.call;
        frames << time.frame;
        cpus << time.cpu;
    }
    const Spread call = spread(calls);
    const Spread frame = spread(frames);
    const Spread cpu = spread(cpus);
    std::printf("  %-28s appel médiane %6.2f ms (pire %6.2f) ; image suivante %6.2f ms (pire %6.2f) ; "
                "processeur du fil %6.2f ms (pire %6.2f)\n",
        label, call.median, call.worst, frame.median, frame.worst, cpu.median, cpu.worst);
}

/// Six changes of each kind on titles from `first` on, each measured, then reported under `heading`.
void measureChanges(QQuickWindow& window, LibraryStore& store, int first, const char* heading)
{
    const auto titleAt = [&](int index) { return *store.item(QStringLiteral("M-%1").arg(index)); };
    QList<ChangeTime> favourites;
    QList<ChangeTime> watched;
    QList<ChangeTime> progress;
    for (int sample = 0; sample < Samples; ++sample) {
        const int index = first + 3 * sample; // films, each once a favourite and once not
        favourites << measure(window, [&] { store.toggleFavorite(titleAt(index)); });
        favourites << measure(window, [&] { store.toggleFavorite(titleAt(index)); });
        const LibraryItem film = titleAt(index + 1);
        watched << measure(window, [&] { store.setWatched(true, film, film.files.first()); });
        spin(int(LibraryStore::ProgressPublishInterval.count()) + 100); // the next report is published
        const LibraryItem playing = titleAt(5 * (sample + 1) + first - 1);
        progress << measure(
            window, [&] { store.recordProgress(playing.files.first().id, 1300.0 + sample, 2700, false); });
    }
    std::printf("%s (de l'appel à la fin de l'image suivante) :\n", heading);
    report("favori ajouté ou retiré", favourites);
    report("marqué comme vu", watched);
    report("progression publiée", progress);
}

/// The items made from the module's component `name` ("PosterCard") under `root`.
int countMade(QQuickItem* root, const char* name)
{
    int made = 0;
    QList<QQuickItem*> pending { root };
    while (!pending.isEmpty()) {
        QQuickItem* next = pending.takeLast();
        if (QString::fromLatin1(next->metaObject()->className()).startsWith(QLatin1String(name)))
            ++made;
        pending += next->childItems();
    }
    return made;
}

/// Resident memory now, in megabytes.
long residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) / (1024 * 1024) : 0;
}

/// "Récemment ajoutés" alone in a 1280 × 800 window: time to its first frame, cards made.
void openRecentlyAdded(QQmlEngine& engine)
{
    QQuickWindow window;
    OffscreenWindow::showEmpty(window, QSize(1280, 800));
    const OffscreenWindow::TimedScreen screen = OffscreenWindow::makeTimed(
        engine, window, QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Library/RecentlyAddedView.qml")));
    std::printf("« Récemment ajoutés » ouvert seul : première image %.1f ms, %d cartes faites pour %d titres\n",
        screen.firstFrame, countMade(screen.item.get(), "PosterCard"), TitleCount);
}

} // namespace

int main(int argc, char* argv[])
{
    const auto app
        = OffscreenWindow::application(argc, argv, QStringLiteral("*.info=false\n*.debug=false\n*.warning=false"));
    TestSandbox sandbox;
    OfflinePreferences::write(sandbox.root());
    AppContainerOptions options;
    options.fallbackFolder = sandbox.path(QStringLiteral("tmp/vimbo-prive"));
    options.daemonLocator = []() -> std::optional<QString> { return std::nullopt; };
    auto made = AppContainer::create(options);
    if (!made)
        fail(made.error());
    AppContainer& container = **made;
    LibraryStore& store = *container.store();
    QCoro::waitFor(store.waitForLoad());
    if (!container.database().db().transaction([&] { return fill(container.database()); }))
        fail(QStringLiteral("Base de test impossible à remplir"));
    QCoro::waitFor(store.reloadFromDatabase());

    QQmlApplicationEngine engine;
    AppSingleton::install(engine, container);
    QmlTheme::follow(engine, *container.settings());
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Main.qml")));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        fail(QStringLiteral("Fenêtre principale absente"));
    window->resize(1440, 900);
    nextFrame(*window);
    AppState& state = *container.appState();
    // Each kept-alive screen shown once, as a user going through the sidebar does.
    for (S section : { S::home, S::movies, S::series, S::continueWatching, S::recentlyAdded, S::favorites, S::history,
             S::statistics, S::movies }) {
        state.selectSection(section);
        nextFrame(*window);
    }
    spin(500);
    std::printf("Fenêtre principale, %lld titres, les huit écrans gardés faits ; %d cartes d'affiche faites\n",
        static_cast<long long>(store.items().size()), countMade(window->contentItem(), "PosterCard"));

    measureChanges(*window, store, 1, "Un titre change, écran des films devant");

    openRecentlyAdded(engine);

    const long before = residentMegabytes();
    state.setSearchText(QStringLiteral("numéro 12"));
    nextFrame(*window);
    spin(300);
    QElapsedTimer cleared;
    cleared.start();
    state.setSearchText(QString());
    nextFrame(*window);
    const double firstFrame = double(cleared.nsecsElapsed()) / 1e6;
    spin(1000);
    std::printf("Recherche effacée : première image %.1f ms ; mémoire résidente %ld Mo avant la recherche, %ld Mo "
                "après (pic du processus %ld Mo)\n",
        firstFrame, before, residentMegabytes(), peakMegabytes());

    // The same changes with the TV mode shown over the main window's kept screens.
    state.setForceTVMode(true);
    nextFrame(*window);
    spin(500);
    measureChanges(*window, store, 301, "Un titre change, mode TV affiché");
    return 0;
}
