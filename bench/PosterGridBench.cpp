// Poster grid of a 5,000-title library in an offscreen window (software scene graph): the time from
// creating the grid to its first frame, then the time of each frame while the grid scrolls down
// and back up at a steady pace. Posters come from a local server through the image cache, 48
// different pictures over the titles. Run from a Release build: build/release/bench/bench_PosterGrid

#include "App/AppState.h"
#include "ArtworkFixtures.h"
#include "Components/ArtworkProviders.h"
#include "Components/LibraryActions.h"
#include "FrameTiming.h"
#include "OffscreenWindow.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace FrameTiming;

namespace {

constexpr int TitleCount = 5'000;
constexpr int PosterCount = 48;
constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 800;
constexpr qreal StepPerFrame = 24; // points: a brisk wheel scroll at 60 frames per second
constexpr int FramesEachWay = 900;

using BenchSupport::Epoch;

const char* const GridSource = R"(
import QtQuick
import Vimbo
VimboCanvas {
    width: 1280; height: 800
    property alias grid: grid
    PosterGrid {
        id: grid
        anchors.fill: parent
        topMargin: 24
        posterWidth: 150
        model: PosterModel { store: LibraryActions.store; list: PosterModel.All }
    }
})";

Result<Done, SQLiteError> fill(VimboDatabase& database, const QUrl& posters)
{
    for (int index = 0; index < TitleCount; ++index) {
        Media media;
        media.id = QStringLiteral("M-%1").arg(index);
        media.kind = index % 3 == 0 ? MediaKind::series : MediaKind::movie;
        media.libraryKey = QStringLiteral("/srv/films/Titre %1").arg(index);
        media.title = QStringLiteral("Été numéro %1").arg(index);
        media.sortTitle = Media::sortKey(media.title);
        media.year = 1950 + index % 75;
        media.runtime = 80 + index % 70;
        media.posterURL = posters.toString() + QStringLiteral("/affiches/%1.png").arg(index % PosterCount);
        media.metadataState = index % 11 == 0 ? MetadataState::unmatched : MetadataState::matched;
        media.addedAt = Epoch.addSecs(index);
        media.updatedAt = media.addedAt;
        if (auto saved = database.upsert(media); !saved)
            return saved;
        const QString path = media.libraryKey + QStringLiteral("/film.mkv");
        const VideoFile file { .id = QStringLiteral("F-%1").arg(index),
            .mediaID = media.id,
            .path = path,
            .filename = QStringLiteral("film.mkv"),
            .size = 1'500'000'000,
            .addedAt = Epoch };
        if (auto saved = database.upsert(file); !saved)
            return saved;
        if (index % 4 == 0) {
            const PlaybackProgress progress { .fileID = file.id,
                .mediaID = media.id,
                .position = 600.0 + index,
                .duration = 5400,
                .watched = index % 8 == 0,
                .playCount = 1,
                .lastPlayedAt = Epoch };
            if (auto saved = database.save(progress); !saved)
                return saved;
        }
    }
    return Done {};
}

struct FrameTimes
{
    QList<double> wall;
    QList<double> cpu;
    QList<double> render; ///< drawing the scene graph alone, without the items' polish and sync
};

double percentile(QList<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(fraction * double(values.size()))));
}

/// Scrolls `grid` by `step` points a frame for `frames` frames (0: the grid stands still); the time
/// of each frame.
FrameTimes scroll(QQuickWindow& window, QQuickItem& grid, qreal step, int frames)
{
    FrameTimes times;
    QElapsedTimer render;
    double rendered = 0;
    const auto started = QObject::connect(&window, &QQuickWindow::beforeRendering, [&] { render.start(); });
    const auto finished = QObject::connect(
        &window, &QQuickWindow::afterRendering, [&] { rendered = double(render.nsecsElapsed()) / 1e6; });
    for (int frame = 0; frame < frames; ++frame) {
        const double cpuBefore = threadCpuMilliseconds();
        grid.setProperty("contentY", grid.property("contentY").toReal() + step);
        times.wall.append(nextFrame(window));
        times.cpu.append(threadCpuMilliseconds() - cpuBefore);
        times.render.append(rendered);
    }
    QObject::disconnect(started);
    QObject::disconnect(finished);
    return times;
}

void report(const char* label, const FrameTimes& times)
{
    const auto over
        = std::count_if(times.wall.cbegin(), times.wall.cend(), [](double time) { return time > 1000.0 / 60; });
    std::printf("%s : médiane %.2f ms (processeur %.2f ms), 95e centile %.2f ms (processeur %.2f ms), pire %.2f ms ; "
                "%lld images sur %lld au-delà de 16,7 ms ; dessin seul : médiane %.2f ms\n",
        label, percentile(times.wall, 0.5), percentile(times.cpu, 0.5), percentile(times.wall, 0.95),
        percentile(times.cpu, 0.95), percentile(times.wall, 1.0), static_cast<long long>(over),
        static_cast<long long>(times.wall.size()), percentile(times.render, 0.5));
}

} // namespace

int main(int argc, char* argv[])
{
    const auto app = OffscreenWindow::application(argc, argv, QStringLiteral("com.vimbo.app.*.info=false"));
    TestSandbox sandbox;
    FakeHttpServer server;
    for (int poster = 0; poster < PosterCount; ++poster)
        server.route("GET", QStringLiteral("/affiches/%1.png").arg(poster),
            posterResponse(QStringLiteral("AFFICHE %1").arg(poster), QColor::fromHsv(poster * 7 % 360, 150, 140),
                QColor(20, 18, 24)));

    UserDefaults defaults;
    AppSettings settings(defaults);
    settings.setAutoFetchMetadata(false);
    auto opened = VimboDatabase::open(sandbox.path(QStringLiteral("data/vimbo.sqlite")), Clock::system());
    if (!opened || !(*opened)->db().transaction([&] { return fill(**opened, server.baseUrl()); })) {
        std::fprintf(stderr, "Base de test impossible à remplir\n");
        return 1;
    }
    MetadataEndpoints nowhere;
    nowhere.tmdbApiBase = nowhere.tmdbImageBase = nowhere.omdbApiBase = QStringLiteral("http://127.0.0.1:9");
    nowhere.relay.baseUrl = nowhere.tmdbApiBase;
    LibraryStore store(**opened, settings, Clock::system(), nowhere);
    QCoro::waitFor(store.waitForLoad());
    ImageCache images(sandbox.path(QStringLiteral("cache/images")));
    PlaybackCoordinator playback(settings, images, Clock::system());
    AppState appState(defaults);

    QQmlEngine engine;
    LibraryActions::install(engine, { &store, &playback, &appState, &settings });
    ArtworkProviders::install(engine, images);
    QQuickWindow window;
    OffscreenWindow::showEmpty(window, QSize(WindowWidth, WindowHeight));
    const OffscreenWindow::TimedScreen screen
        = OffscreenWindow::makeTimed(engine, window, QUrl(QStringLiteral("qrc:/bench.qml")), GridSource);
    auto* grid = screen.item->property("grid").value<QQuickItem*>();
    std::printf("Grille de %lld titres, %d colonnes, fenêtre %d × %d, rendu logiciel hors écran\n",
        static_cast<long long>(store.items().size()), grid->property("columns").toInt(), WindowWidth, WindowHeight);
    std::printf("Première image : %.1f ms (création de la grille comprise)\n", screen.firstFrame);

    spin(1500); // the first posters arrive through the cache
    report("Grille immobile, fenêtre redessinée", scroll(window, *grid, 0, 120));
    report("Défilement vers le bas, affiches à charger", scroll(window, *grid, StepPerFrame, FramesEachWay));
    spin(1500);
    report("Défilement vers le haut, affiches en mémoire", scroll(window, *grid, -StepPerFrame, FramesEachWay));
    std::printf("Repère : 16,7 ms par image pour 60 images par seconde\n");
    return 0;
}
