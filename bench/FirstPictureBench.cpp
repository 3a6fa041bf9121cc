// The interface thread from « Lire » to the first picture: the real player and libVLC over the
// playback fixtures' film, in a fresh process for each way the engine is made, since libVLC loads
// its plugins once per process. Ways: made when the film is asked for, on the interface thread (as
// the program did); started at launch and asked for at once, or once made; each with libVLC's
// plugin cache and without it ("--no-plugins-cache"). For the first opening and three later ones:
// the interface thread's longest hold (`InterfaceHold`, a call posted every 5 ms) and the time to
// the first picture. Aim: a hold within a frame's budget of the usual screens.
//
//   bench_FirstPicture [rounds]      (3 rounds of each way by default)

#include "InterfaceHold.h"
#include "Platform/Clock.h"
#include "PlayerOnASurface.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

struct Way
{
    const char* name;
    bool preparedAtLaunch;
    bool waitForEngine; ///< « Lire » once the engine is made, not at once
    bool pluginCache;
};

const Way Ways[] = {
    { "fait au premier « Lire », avec le cache", false, false, true },
    { "fait au premier « Lire », sans le cache", false, false, false },
    { "préparé au lancement, « Lire » aussitôt, avec le cache", true, false, true },
    { "préparé au lancement, « Lire » aussitôt, sans le cache", true, false, false },
    { "préparé au lancement, « Lire » une fois fait, avec le cache", true, true, true },
};

struct Opening
{
    double hold = 0; ///< ms
    double picture = 0; ///< ms; -1: none within 30 s
};

Opening openOnce(NativePlayer& player, InterfaceHold::Probe& probe, int index)
{
    QTest::qWait(300); // the probe's own start, and the previous opening's end, settle
    probe.reset();
    QElapsedTimer clock;
    clock.start();
    const QString id = QStringLiteral("F%1").arg(index);
    player.open(
        PlaybackFixtures::path(QStringLiteral("Film.mkv")), QStringLiteral("Film"), id, QStringLiteral("M1"), 0, false);
    const bool shown = QTest::qWaitFor([&] { return player.frames().frameCount() > 0; }, 30'000);
    const Opening figures { probe.longestMilliseconds(), shown ? double(clock.nsecsElapsed()) / 1e6 : -1 };
    player.close();
    (void)QTest::qWaitFor([&] { return player.fileID().isEmpty(); }, 10'000);
    return figures;
}

int runWay(const Way& way)
{
    QTemporaryDir dir;
    QStringList options { QStringLiteral("--aout=dummy") };
    if (!way.pluginCache)
        options << QStringLiteral("--no-plugins-cache");
    PlaybackLog log({ dir.filePath(QStringLiteral("lecteur.log")), options, 4 << 20 });
    PlayerOnASurface playing(log);
    NativePlayer& player = playing.player;
    InterfaceHold::Probe probe(&player);

    if (way.preparedAtLaunch)
        player.prepareEngine();
    if (way.waitForEngine)
        (void)QTest::qWaitFor([&] { return log.libraryMade().isFinished(); }, 30'000);
    QStringList figures;
    for (int index = 0; index < 4; ++index) {
        const Opening opening = openOnce(player, probe, index);
        figures << QStringLiteral("%1 ms (image %2 ms)").arg(opening.hold, 0, 'f', 1).arg(opening.picture, 0, 'f', 0);
    }
    std::printf("%s\n", qPrintable(figures.join(QStringLiteral(" ; "))));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && QByteArray(argv[1]) == "--way")
        return [&] {
            QGuiApplication app(argc, argv);
            return runWay(Ways[std::atoi(argv[2])]);
        }();
    QCoreApplication app(argc, argv);
    if (const std::string why = PlaybackFixtures::unavailable(); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("Interface retenue de « Lire » à la première image (première ouverture ; trois suivantes)\n");
    for (int round = 0; round < rounds; ++round) {
        for (int way = 0; way < int(std::size(Ways)); ++way) {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--way"), QString::number(way) });
            process.waitForFinished(120'000);
            std::printf("%-62s %s", Ways[way].name, process.readAllStandardOutput().constData());
            std::fflush(stdout);
        }
    }
    return 0;
}
