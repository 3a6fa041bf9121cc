// What the subtitle files beside a film cost, through the real player, libVLC and the library store:
// - the player, a 4 s film with 10,000 subtitle files named after it ("Film.fr.en.de.es.srt"), beside
//   the same film alone: the tracks listed, the interface thread's longest hold from `open` until
//   they are, and what `close()` holds the interface thread;
// - the player, the same film with one 200 MB subtitle file beside it, and alone: the resident
//   growth once it plays;
// - the Trash, a title deleted alone, with 9,990 subtitle files beside its film, and beside 100,000
//   other files: the whole deletion's time and the interface thread's longest hold.
// `bench_Companions [rounds]` (3 by default).

#include "InterfaceHold.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "PlaybackFixtures.h"
#include "ResidentPeak.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr std::chrono::minutes Patience { 10 };
const QByteArray Cue = "1\n00:00:01,000 --> 00:00:02,000\nUNE RÉPLIQUE\n\n";

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(1);
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("écriture impossible : ") + path);
}

/// `count` subtitle files named after `Film`, each tagged with four languages.
void subtitlesBeside(const QDir& folder, int count)
{
    const QStringList codes { "fr", "en", "de", "es", "it", "pt", "nl", "sv", "da", "fi" };
    for (int index = 0; index < count; ++index)
        write(folder.filePath(QStringLiteral("Film.%1.%2.%3.%4.srt")
                                  .arg(codes[index / 1000 % 10], codes[index / 100 % 10], codes[index / 10 % 10],
                                      codes[index % 10])),
            Cue);
}

struct Player
{
    QTemporaryDir logs;
    PlaybackLog log { { logs.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") }, 4 << 20 } };
    FakeKeepAwake keepAwake;
    NativePlayer player { log, keepAwake, Clock::system() };
    QQuickWindow window;
    QQuickItem surface;

    Player()
    {
        surface.setParentItem(window.contentItem());
        surface.setSize({ 320, 180 });
        player.setSurface(&surface);
    }
};

void manySubtitles(int count, int round)
{
    QTemporaryDir dir;
    QFile::copy(PlaybackFixtures::path("Film.mkv"), dir.filePath("Film.mkv"));
    subtitlesBeside(QDir(dir.path()), count);
    Player player;
    InterfaceHold::Probe probe;
    QElapsedTimer timer;
    timer.start();
    player.player.open(dir.filePath("Film.mkv"), "Film", "F-" + QString::number(round), "M1", 0, false);
    qsizetype tracks = 0;
    // Listed once two looks in a row see as many tracks, past the joins.
    (void)TestWait::until(
        [&] {
            const qsizetype now = player.player.subtitleTracks().size();
            const bool settled = now > 0 && now == tracks && player.player.isPlaying();
            tracks = now;
            return settled && timer.elapsed() > 1500;
        },
        Patience);
    const double heldOpening = probe.longestMilliseconds();
    timer.restart();
    player.player.close();
    const double closing = double(timer.elapsed());
    std::printf("%d sous‑titres : %lld pistes, interface tenue %.0f ms ; close() %.0f ms\n", count, qint64(tracks),
        heldOpening, closing);
    std::fflush(stdout);
}

void largeSubtitle(qint64 bytes)
{
    QTemporaryDir dir;
    QFile::copy(PlaybackFixtures::path("Film.mkv"), dir.filePath("Film.mkv"));
    QByteArray large;
    for (int cue = 1; large.size() < bytes; ++cue)
        large += QStringLiteral("%1\n00:00:01,000 --> 00:00:02,000\nUne réplique parmi d'autres\n\n").arg(cue).toUtf8();
    if (bytes > 0)
        write(dir.filePath("Film.fr.srt"), large);
    large.clear();
    large.squeeze();
    Player player;
    ResidentPeak peak;
    player.player.open(dir.filePath("Film.mkv"), "Film", "F-large", "M1", 0, false);
    QElapsedTimer timer;
    timer.start();
    (void)TestWait::until([&] { return player.player.isPlaying() && timer.elapsed() > 4000; }, Patience);
    std::printf("sous‑titre de %.0f Mo : %lld pistes, croissance %.0f Mo\n", double(bytes) / 1e6,
        qint64(player.player.subtitleTracks().size()), double(peak.growth()) / 1e6);
    player.player.close();
    std::fflush(stdout);
}

// A film deleted from a folder filled by `fill`: the whole deletion and the interface's longest hold.
void deletion(const char* what, const std::function<void(const QDir&)>& fill)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings(defaults);
    const QDir folder(sandbox.path("Films"));
    QDir().mkpath(folder.path());
    fill(folder);
    write(folder.filePath("Film.mkv"), QByteArray(4096, 'v'));
    auto opened = VimboDatabase::open(sandbox.path("vimbo.sqlite"), Clock::system());
    if (!opened)
        fail(opened.error().description());
    VimboDatabase& database = **opened;
    Media media;
    media.id = "M1";
    media.title = "Film";
    media.sortTitle = Media::sortKey(media.title);
    media.libraryKey = folder.filePath("Film.mkv");
    media.addedAt = QDateTime::currentDateTimeUtc();
    media.updatedAt = media.addedAt;
    VideoFile file;
    file.id = "F1";
    file.mediaID = media.id;
    file.path = folder.filePath("Film.mkv");
    file.filename = "Film.mkv";
    file.addedAt = media.addedAt;
    for (const auto& stored : { database.upsert(media), database.upsert(file) }) {
        if (!stored)
            fail(stored.error().description());
    }
    LibraryStore store(database, settings, Clock::system());
    QCoro::waitFor(store.waitForLoad());
    InterfaceHold::Probe probe;
    QElapsedTimer timer;
    timer.start();
    auto deleting = store.deleteFromDisk(store.items().value(0));
    (void)TestWait::until([&] { return deleting.isReady(); }, Patience);
    std::printf("%s : suppression %.0f ms, interface tenue %.0f ms\n", what, double(timer.elapsed()),
        probe.longestMilliseconds());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.*.info=false\ncom.vimbo.app.*.warning=false"));
    if (const std::string why = PlaybackFixtures::unavailable(); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    for (int round = 0; round < rounds; ++round) {
        manySubtitles(0, round);
        manySubtitles(10'000, round);
        largeSubtitle(0);
        largeSubtitle(200 * 1024 * 1024);
        deletion("seul", [](const QDir&) {});
        deletion("9 990 sous‑titres à côté", [](const QDir& folder) { subtitlesBeside(folder, 9'990); });
        deletion("100 000 autres fichiers à côté", [](const QDir& folder) {
            for (int index = 0; index < 100'000; ++index)
                write(folder.filePath(QStringLiteral("autre-%1.txt").arg(index, 6, 10, QLatin1Char('0'))), "x");
        });
    }
    return 0;
}
