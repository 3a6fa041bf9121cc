// Poster grid of a 5,000-title library in an offscreen window (software scene graph): the time from
// creating the grid to its first frame, then the time of each frame while the grid scrolls down
// and back up at a steady pace. Posters come from a local server through the image cache, 48
// different pictures over the titles. Run from a Release build: build/release/bench/bench_PosterGrid
//
// `bench_PosterGrid <affiches>` shows instead two screens of the grid whose posters are asked as
// TMDB's at "w780" and served as `affiches` ("vraies": JPEGs of 780 × 1170, grained as photographs
// are; "progressives": the same written in ten scans; "arithmetique": a JPEG of one colour of
// 1.3 KB declaring 6000 × 4000 px in CMYK, 64 scans, arithmetic coded; "huffman": the same Huffman
// coded, 188 KB; "bornees": the costliest JPEG within the size asked, 780 × 1248 in full colour,
// each component at every pixel, 64 scans) and prints what loading them cost: resident memory,
// processor, interface holds.

#include "App/AppState.h"
#include "ArtworkFixtures.h"
#include "BenchSupport.h"
#include "Components/ArtworkProviders.h"
#include "Components/LibraryActions.h"
#include "FrameTiming.h"
#include "HostilePictures.h"
#include "InterfaceHold.h"
#include "OffscreenWindow.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/HeapPolicy.h"
#include "Platform/OutsideReading.h"
#include "Platform/UserDefaults.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"
#include "TestPaths.h"
#include "TestSandbox.h"

#include <QBuffer>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <functional>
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

/// Where the grid's posters are asked: the plain folder of the frame-time runs, or TMDB's at "w780".
QString posterPath(int poster, bool tmdb)
{
    return tmdb ? QStringLiteral("/t/p/w780/%1.jpg").arg(poster) : QStringLiteral("/affiches/%1.png").arg(poster);
}

Result<Done, SQLiteError> fill(VimboDatabase& database, const QUrl& posters, bool tmdb)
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
        media.posterURL = posters.toString() + posterPath(index % PosterCount, tmdb);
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

/// A poster as TMDB serves it at "w780": a JPEG of 780 × 1170 of some 150 KB, a gradient under a
/// title, grained as a photograph is.
QByteArray realPoster(int poster, bool progressive)
{
    QImage image(780, 1170, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, QColor::fromHsv(poster * 7 % 360, 150, 140));
    gradient.setColorAt(1, QColor(20, 18, 24));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(240, 230, 210));
    QFont font(QStringLiteral("Inter Display"));
    font.setPixelSize(96);
    painter.setFont(font);
    painter.drawText(QRect(0, 800, 780, 200), Qt::AlignCenter, QStringLiteral("AFFICHE %1").arg(poster));
    painter.end();
    quint32 seed = quint32(poster) * 2654435761u + 1;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            line[x] = qRgb(std::clamp(qRed(line[x]) + grain, 0, 255), std::clamp(qGreen(line[x]) + grain, 0, 255),
                std::clamp(qBlue(line[x]) + grain, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

/// What the posters are served as, by the name given on the command line; empty for another name.
std::function<QByteArray(int)> servedAs(const QString& kind)
{
    if (kind == u"vraies" || kind == u"progressives")
        return [progressive = kind == u"progressives"](int poster) { return realPoster(poster, progressive); };
    QByteArray bytes;
    if (kind == u"arithmetique") {
        QFile fixture(TestPaths::fixture(QStringLiteral("pictures/arithmetic-progressive-cmyk.jpg")));
        bytes = fixture.open(QIODevice::ReadOnly) ? fixture.readAll() : QByteArray();
    } else if (kind == u"huffman") {
        bytes = HostilePictures::oneColourJpeg(QSize(6000, 4000), 4, 64);
    } else if (kind == u"bornees") {
        bytes = HostilePictures::oneColourJpeg(QSize(780, 1248), 3, 64);
    }
    if (bytes.isEmpty())
        return {};
    return [bytes](int) { return bytes; };
}

/// Turns the event loop until the posters the grid asked for are decoded or refused.
void settlePosters()
{
    spin(300); // the grid lays out and asks
    while (OutsideReading::underWay() > 0)
        spin(20);
    spin(300);
}

/// The grid's first screen, then the next one down: what loading each screen's posters cost.
void screensCost(QQuickItem& grid, const QString& kind)
{
    InterfaceHold::Probe probe;
    for (int screen = 1; screen <= 2; ++screen) {
        const long before = BenchSupport::residentSetMegabytes();
        BenchSupport::resetResidentPeak();
        probe.reset();
        const BenchSupport::Timing took = BenchSupport::timed([&] {
            if (screen > 1)
                grid.setProperty("contentY", grid.property("contentY").toReal() + WindowHeight);
            settlePosters();
        });
        std::printf("Affiches %s, écran %d : mémoire résidente %ld → %ld Mo (pointe %ld, +%ld Mo) ; processeur %.2f s "
                    "en %.2f s ; interface tenue au plus %.1f ms\n",
            qPrintable(kind), screen, before, BenchSupport::residentSetMegabytes(),
            BenchSupport::residentPeakMegabytes(), BenchSupport::residentPeakMegabytes() - before,
            took.cpuMilliseconds() / 1000, took.wallMilliseconds() / 1000, probe.longestMilliseconds());
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const QString kind = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Memory is measured as the program's heap holds it.
    if (!kind.isEmpty())
        HeapPolicy::apply();
    const auto app = OffscreenWindow::application(argc, argv, QStringLiteral("com.vimbo.app.*.info=false"));
    const std::function<QByteArray(int)> served = servedAs(kind);
    if (!kind.isEmpty() && !served) {
        std::fprintf(stderr, "Affiches : vraies, progressives, arithmetique, huffman ou bornees\n");
        return 2;
    }
    TestSandbox sandbox;
    FakeHttpServer server;
    for (int poster = 0; poster < PosterCount; ++poster) {
        FakeResponse response = posterResponse(
            QStringLiteral("AFFICHE %1").arg(poster), QColor::fromHsv(poster * 7 % 360, 150, 140), QColor(20, 18, 24));
        if (served)
            response.body = served(poster);
        server.route("GET", posterPath(poster, bool(served)), response);
    }

    UserDefaults defaults;
    AppSettings settings(defaults);
    settings.setAutoFetchMetadata(false);
    auto opened = VimboDatabase::open(sandbox.path(QStringLiteral("data/vimbo.sqlite")), Clock::system());
    if (!opened || !(*opened)->db().transaction([&] { return fill(**opened, server.baseUrl(), bool(served)); })) {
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
    if (served) {
        std::printf("Affiche servie : %lld Kio\n", static_cast<long long>(served(0).size() / 1024));
        screensCost(*grid, kind);
        return 0;
    }

    spin(1500); // the first posters arrive through the cache
    report("Grille immobile, fenêtre redessinée", scroll(window, *grid, 0, 120));
    report("Défilement vers le bas, affiches à charger", scroll(window, *grid, StepPerFrame, FramesEachWay));
    spin(1500);
    report("Défilement vers le haut, affiches en mémoire", scroll(window, *grid, -StepPerFrame, FramesEachWay));
    std::printf("Repère : 16,7 ms par image pour 60 images par seconde\n");
    return 0;
}
