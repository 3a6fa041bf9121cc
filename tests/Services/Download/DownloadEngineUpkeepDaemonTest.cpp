// The engine's commands, clearing, reordering, adoption, rescues and tracker health against the
// real transmission-daemon, kept offline on loopback, with trackers served by the fake web server.
#include "DaemonFixture.h"
#include "FakeHttpServer.h"
#include "Platform/Clock.h"
#include "TestClock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

using namespace std::chrono_literals;

namespace {

QByteArray bencodedSwarm(int seeders)
{
    return "d8:completei" + QByteArray::number(seeders) + "e10:incompletei0e8:intervali1800e5:peers0:e";
}

QByteArray failureAnswer(const QByteArray& reason)
{
    return "d14:failure reason" + QByteArray::number(reason.size()) + ':' + reason + 'e';
}

// A single-file torrent over `size` bytes of zeros (a multiple of 1 MiB): every piece has the same
// hash, so that no program has to read the data to make it.
QByteArray zerosTorrent(const QString& name, qint64 size, const QString& announce)
{
    constexpr qint64 Piece = 1 << 20;
    const QByteArray pieceHash = QCryptographicHash::hash(QByteArray(Piece, '\0'), QCryptographicHash::Sha1);
    auto text = [](const QByteArray& bytes) { return QByteArray::number(bytes.size()) + ':' + bytes; };
    return "d8:announce" + text(announce.toUtf8()) + "4:infod6:lengthi" + QByteArray::number(size) + "e4:name"
        + text(name.toUtf8()) + "12:piece lengthi" + QByteArray::number(Piece) + "e6:pieces"
        + text(pieceHash.repeated(int(size / Piece))) + "ee";
}

ReleaseResult indexedRelease(const QString& link, const QString& source = "Mon indexeur", bool isPublic = false)
{
    ReleaseResult result;
    result.title = QFileInfo(QUrl(link).path()).completeBaseName();
    result.source = source;
    result.link = link;
    result.isPublicSource = isPublic;
    return result;
}

} // namespace

class UpkeepDaemon : public DaemonFixture
{
public:
    UpkeepDaemon()
        : m_empty(m_sandbox.path("Vide"))
    {
        QDir().mkpath(m_empty);
        m_web.route("GET", "/announce", FakeResponse::text(bencodedSwarm(0)));
    }

    /// A .torrent over `data` (a file or a folder) announcing to `announce` on the web server.
    QString publish(const QString& data, const QString& announce = "/announce", std::optional<int> pieceKiB = {})
    {
        const QString name = QFileInfo(data).fileName();
        const QByteArray torrent = makeTorrent(data, m_web.baseUrl().toString() + announce, pieceKiB);
        m_web.route("GET", "/" + name + ".torrent", FakeResponse { 200, {}, torrent });
        return m_web.baseUrl().toString() + "/" + name + ".torrent";
    }

    std::unique_ptr<DownloadEngine> startOn(TestClock& clock, const DownloadEngineSettings& settings)
    {
        auto engine = std::make_unique<DownloadEngine>(settings, clock);
        auto starting = engine->start();
        EXPECT_TRUE(pumpUntil(
            clock, [&] { return !engine->isStarting(); }, 30s));
        EXPECT_TRUE(engine->isRunning()) << engine->lastErrorText().toStdString();
        return engine;
    }

    std::unique_ptr<DownloadEngine> startEngine(const DownloadEngineSettings& settings)
    {
        auto engine = std::make_unique<DownloadEngine>(settings, Clock::system());
        QCoro::waitFor(engine->start());
        EXPECT_TRUE(engine->isRunning()) << engine->lastErrorText().toStdString();
        return engine;
    }

    static std::optional<Torrent> named(const DownloadEngine& engine, const QString& name)
    {
        for (const Torrent& torrent : engine.torrents()) {
            if (torrent.name == name)
                return torrent;
        }
        return std::nullopt;
    }

    /// Refreshes until `done` holds for the transfer called `name`.
    static bool until(DownloadEngine& engine, const QString& name, const std::function<bool(const Torrent&)>& done)
    {
        return waitUntil([&] {
            QCoro::waitFor(engine.refresh());
            const std::optional<Torrent> torrent = named(engine, name);
            return torrent && done(*torrent);
        });
    }

    static bool hasStatus(DownloadEngine& engine, const QString& name, Torrent::Status status)
    {
        return until(engine, name, [status](const Torrent& torrent) { return torrent.status == status; });
    }

    FakeHttpServer m_web;
    QString m_empty;
};

TEST_F(UpkeepDaemon, CommandsReachTheDaemonAndTheUsersPauseOutlivesARestart)
{
    const DownloadEngineSettings engineSettings = settings(freePorts());
    auto engine = startEngine(engineSettings);
    for (const char* name : { "premier.mkv", "second.mkv" }) // nothing on disk: they wait for peers
        ASSERT_TRUE(QCoro::waitFor(engine->add(indexedRelease(publish(makeData(name))), ReleaseQuery { name }, m_empty)));
    // The daemon starts again, once checked, a transfer stopped during its check: wait it out.
    for (const char* name : { "premier.mkv", "second.mkv" })
        ASSERT_TRUE(until(*engine, name, [](const Torrent& torrent) { return !Torrent::isChecking(torrent.status); }));
    ASSERT_EQ(engine->torrents()[0].name, "premier.mkv");

    QCoro::waitFor(engine->simple("queue-move-bottom", *named(*engine, "premier.mkv")));
    EXPECT_EQ(engine->torrents()[0].name, "second.mkv");

    const Torrent first = *named(*engine, "premier.mkv");
    QCoro::waitFor(engine->simple(DownloadEngine::pauseToggle(first), first));
    ASSERT_TRUE(hasStatus(*engine, "premier.mkv", Torrent::Status::Stopped));
    // Stopped by another hand than the user's: the next start tries it again.
    ASSERT_TRUE(
        call(engine->activePort(), "torrent-stop", { { "ids", QJsonArray { named(*engine, "second.mkv")->id } } })
            .ok());
    ASSERT_TRUE(hasStatus(*engine, "second.mkv", Torrent::Status::Stopped));

    // The program quits and comes back: the daemon, with work left, keeps running and is adopted.
    const pid_t pid = engine->launchedPid();
    engine->shutdownIfIdle();
    engine.reset();
    engine = startEngine(engineSettings);
    EXPECT_EQ(DownloadEngine::readState()->pid, pid);

    EXPECT_TRUE(until(
        *engine, "second.mkv", [](const Torrent& torrent) { return torrent.status != Torrent::Status::Stopped; }));
    EXPECT_EQ(named(*engine, "premier.mkv")->status, Torrent::Status::Stopped);

    QCoro::waitFor(engine->simple("torrent-start", *named(*engine, "premier.mkv")));
    EXPECT_TRUE(until(
        *engine, "premier.mkv", [](const Torrent& torrent) { return torrent.status != Torrent::Status::Stopped; }));
    EXPECT_TRUE(engine->pausedByUser().isEmpty());
}

// The daemon forgets a stop that comes while the transfer is checked and seeds it once the check is
// over. 256 MiB of zeros, sparse on disk, take the daemon long enough to check for the pause to
// come during the check.
TEST_F(UpkeepDaemon, APauseMadeDuringTheCheckOutlivesIt)
{
    constexpr qint64 Size = qint64(256) << 20;
    const QString name = QStringLiteral("zeros.mkv");
    QFile data(m_films + "/" + name);
    ASSERT_TRUE(data.open(QIODevice::WriteOnly) && data.resize(Size));
    data.close();
    m_web.route("GET", "/zeros.torrent",
        FakeResponse { 200, {}, zerosTorrent(name, Size, m_web.baseUrl().toString() + "/announce") });
    auto engine = startEngine(settings(freePorts()));
    ASSERT_TRUE(QCoro::waitFor(
        engine->add(indexedRelease(m_web.baseUrl().toString() + "/zeros.torrent"), ReleaseQuery { "Zéros" }, m_films)));
    ASSERT_TRUE(until(*engine, name, [](const Torrent& torrent) { return Torrent::isChecking(torrent.status); }));

    const Torrent checking = *named(*engine, name);
    QCoro::waitFor(engine->simple(DownloadEngine::pauseToggle(checking), checking));

    // Checked whole and stopped, and still so a second later: the daemon shows a transfer stopped
    // for a moment between the end of its check and the start it forgot to drop.
    auto stoppedWhole = [&] {
        QCoro::waitFor(engine->refresh());
        const std::optional<Torrent> torrent = named(*engine, name);
        return torrent && torrent->percentDone >= 1.0 && torrent->status == Torrent::Status::Stopped;
    };
    EXPECT_TRUE(waitUntil([&] {
        if (!stoppedWhole())
            return false;
        QTest::qWait(1000);
        return stoppedWhole();
    }));
    EXPECT_TRUE(engine->pausedByUser().contains(checking.hash));
}

TEST_F(UpkeepDaemon, FinishedTransfersLeaveByTheSettingsAndRemovalKeepsOrDeletesTheFiles)
{
    TestClock clock;
    auto engine = startOn(clock, settings(freePorts()));
    const QStringList names { "public.mkv", "garde.mkv", "efface.mkv" };
    for (const QString& name : names) {
        const auto source = indexedRelease(publish(makeData(name)), "Trackers publics", name == "public.mkv");
        ASSERT_TRUE(QCoro::waitFor(engine->add(source, ReleaseQuery { name }, m_films)));
    }
    for (const QString& name : names)
        ASSERT_TRUE(hasStatus(*engine, name, Torrent::Status::Seeding)) << name.toStdString();

    clock.advance(10s);
    QCoro::waitFor(engine->refresh());

    EXPECT_FALSE(named(*engine, "public.mkv"));
    EXPECT_TRUE(QFile::exists(m_films + "/public.mkv"));
    const auto daemonList = call(engine->activePort(), "torrent-get", { { "fields", QJsonArray { "name" } } });
    EXPECT_EQ(daemonList->value("torrents").toArray().size(), 2); // the private ones seed on

    QCoro::waitFor(engine->remove(*named(*engine, "garde.mkv"), false));
    QCoro::waitFor(engine->remove(*named(*engine, "efface.mkv"), true));
    EXPECT_TRUE(engine->torrents().isEmpty());
    EXPECT_TRUE(QFile::exists(m_films + "/garde.mkv"));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(m_films + "/efface.mkv"); }));
}

// Whoever asks, removing a transfer with its files never deletes a library file: neither a rescue
// transfer's nor that of a transfer named as a library file. Another transfer's files go with it.
TEST_F(UpkeepDaemon, RemovingWithItsFilesNeverDeletesALibraryFile)
{
    auto engine = startEngine(settings(freePorts()));
    const QString libraryFile = makeData("Mon.Film.2021.mkv");
    engine->setLibraryFilenames([] { return QSet<QString> { "Mon.Film.2021.mkv" }; });
    ASSERT_TRUE(QCoro::waitFor(engine->add(indexedRelease(publish(libraryFile)), ReleaseQuery { "Mon Film" }, m_films)));
    const QString rescueLink = publish(makeData("Autre.Film.2020.mkv"));
    const QString rescued = m_films + "/Autre Film (2020).mkv";
    ASSERT_TRUE(QFile::rename(m_films + "/Autre.Film.2020.mkv", rescued));
    ASSERT_TRUE(QCoro::waitFor(engine->adoptForSeeding(indexedRelease(rescueLink), rescued)));
    const QString other = makeData("autre.mkv");
    ASSERT_TRUE(QCoro::waitFor(engine->add(indexedRelease(publish(other)), ReleaseQuery { "Autre" }, m_films)));
    for (const char* name : { "Mon.Film.2021.mkv", "Autre Film (2020).mkv", "autre.mkv" })
        ASSERT_TRUE(hasStatus(*engine, name, Torrent::Status::Seeding)) << name;

    for (const char* name : { "Mon.Film.2021.mkv", "Autre Film (2020).mkv", "autre.mkv" })
        QCoro::waitFor(engine->remove(*named(*engine, name), true));

    // The daemon removes in the order asked: once the last one's file is gone, the others' fate is known.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(other); }, 30s));
    EXPECT_TRUE(engine->torrents().isEmpty());
    EXPECT_TRUE(QFile::exists(libraryFile));
    EXPECT_TRUE(QFile::exists(rescued));
}

TEST_F(UpkeepDaemon, AStarvedTransferMakesWayForAWellProvidedOne)
{
    m_web.route("GET", "/rare/announce", FakeResponse::text(bencodedSwarm(1)));
    m_web.route("GET", "/courue/announce", FakeResponse::text(bencodedSwarm(12)));
    auto engine = startEngine(settings(freePorts()));
    ASSERT_TRUE(QCoro::waitFor(
        engine->add(indexedRelease(publish(makeData("rare.mkv"), "/rare/announce")), ReleaseQuery { "Rare" }, m_empty)));
    ASSERT_TRUE(QCoro::waitFor(
        engine->add(indexedRelease(publish(makeData("courue.mkv"), "/courue/announce")), ReleaseQuery { "Courue" }, m_empty)));
    ASSERT_EQ(engine->torrents()[0].name, "rare.mkv");

    // Once both trackers have answered, the first pass reorders the queue.
    EXPECT_TRUE(waitUntil(
        [&] {
            QCoro::waitFor(engine->refresh());
            return engine->torrents().size() == 2 && engine->torrents()[0].name == "courue.mkv";
        },
        30s));
    // Restarted, not left stopped, although the daemon drops a start that comes before its stop.
    EXPECT_TRUE(
        until(*engine, "rare.mkv", [](const Torrent& torrent) { return torrent.status != Torrent::Status::Stopped; }));
}

TEST_F(UpkeepDaemon, ALibraryFileMovedToItsLayoutSeedsWithoutAWrite)
{
    const QString original = makeData("Release.Name/film.mkv");
    const QString link = publish(QFileInfo(original).path());
    const QString titleFolder = m_films + "/Mon Film (2021)";
    QDir().mkpath(titleFolder);
    ASSERT_TRUE(QFile::rename(original, titleFolder + "/Mon Film (2021).mkv"));
    const QByteArray bytes = contents(titleFolder + "/Mon Film (2021).mkv");
    auto engine = startEngine(settings(freePorts()));

    const std::optional<TorrentLayout> layout = QCoro::waitFor(engine->inspect(indexedRelease(link), titleFolder));

    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->rootFolder, "Release.Name");
    EXPECT_EQ(layout->videoPath, "Release.Name/film.mkv");
    QDir().mkpath(titleFolder + "/Release.Name");
    ASSERT_TRUE(QFile::rename(titleFolder + "/Mon Film (2021).mkv", titleFolder + "/" + *layout->videoPath));
    QCoro::waitFor(engine->finishAdoption(*layout, indexedRelease(link)));
    EXPECT_TRUE(hasStatus(*engine, "Release.Name", Torrent::Status::Seeding));
    EXPECT_TRUE(engine->rescuedHashes().contains(layout->hash));
    EXPECT_EQ(contents(titleFolder + "/Release.Name/film.mkv"), bytes);
}

// A library file that differs from the release by its last 50 bytes is 99.97 % confirmed: it is
// dropped, and the daemon never writes the release's bytes into it.
TEST_F(UpkeepDaemon, AdoptedFilesSeedWhenConfirmedWholeAndAreDroppedOtherwise)
{
    constexpr int Size = 6 * 32 * 1024 + 50;
    auto engine = startEngine(settings(freePorts()));
    const QString sameLink = publish(makeData("Original.Name.mkv", Size), "/announce", 32);
    const QString same = m_films + "/Mon Film (2021).mkv";
    ASSERT_TRUE(QFile::rename(m_films + "/Original.Name.mkv", same));
    const QString otherLink = publish(makeData("Autre.Name.mkv", Size), "/announce", 32);
    const QString other = m_films + "/Autre (2020).mkv";
    QByteArray altered = contents(m_films + "/Autre.Name.mkv");
    QFile::remove(m_films + "/Autre.Name.mkv");
    for (qsizetype i = altered.size() - 50; i < altered.size(); ++i)
        altered[i] = char(~altered[i]);
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly) && otherFile.write(altered) == altered.size());
    otherFile.close();

    ASSERT_TRUE(QCoro::waitFor(engine->adoptForSeeding(indexedRelease(sameLink), same)));
    ASSERT_TRUE(QCoro::waitFor(engine->adoptForSeeding(indexedRelease(otherLink), other)));

    EXPECT_TRUE(hasStatus(*engine, "Mon Film (2021).mkv", Torrent::Status::Seeding));
    EXPECT_TRUE(waitUntil([&] {
        QCoro::waitFor(engine->refresh());
        return !named(*engine, "Autre (2020).mkv");
    }));
    EXPECT_EQ(engine->rescuedHashes().size(), 1);
    EXPECT_EQ(contents(other), altered);
}

class TrackerHealthDaemon : public UpkeepDaemon
{
public:
    /// Moves time a minute on and refreshes, until `done` holds.
    bool probeUntil(DownloadEngine& engine, TestClock& clock, const std::function<bool()>& done)
    {
        return waitUntil([&] {
            clock.advance(61s);
            QCoro::waitFor(engine.refresh());
            return done();
        });
    }
};

TEST_F(TrackerHealthDaemon, RefusalsReadInFrenchRaiseTheRatioAlertAndParkAfterThreeMinutes)
{
    m_web.route("GET", "/ratio/announce", FakeResponse::text(failureAnswer("Ratio too low: 0.32, minimum is 1.00")));
    m_web.route("GET", "/compte/announce", FakeResponse::text("interdit", 403));
    const QString closed = QStringLiteral("http://127.0.0.1:%1/announce").arg(freePorts(1));
    TestClock clock;
    auto engine = startOn(clock, settings(freePorts()));
    QStringList blamed;
    engine->setSourceReports({ [&](const QString& source) { blamed.append(source); }, {}, {} });
    const QStringList links { publish(makeData("ratio.mkv"), "/ratio/announce"),
        publish(makeData("compte.mkv"), "/compte/announce"), m_web.baseUrl().toString() + "/ferme.mkv.torrent" };
    m_web.route("GET", "/ferme.mkv.torrent", FakeResponse { 200, {}, makeTorrent(makeData("ferme.mkv"), closed) });
    for (const QString& link : links)
        ASSERT_TRUE(QCoro::waitFor(engine->add(indexedRelease(link), ReleaseQuery { "x" }, m_empty)));

    ASSERT_TRUE(probeUntil(*engine, clock, [&] { return engine->announceProblems().size() == 3; }));

    QStringList problems = engine->announceProblems().values();
    problems.sort();
    EXPECT_EQ(problems,
        (QStringList { "Le tracker refuse l'annonce (403) — cette source demande sans doute un compte.",
            "Ratio insuffisant : 0,32, le tracker en exige 1,00. Partagez avant de télécharger à nouveau.",
            "Tracker injoignable — la source est peut‑être hors service." }));
    EXPECT_EQ(engine->ratioAlert(), (RatioAlert { 0.32, 1.0 }));
    EXPECT_FALSE(engine->isDisconnected());
    EXPECT_GE(blamed.size(), 3);
    EXPECT_EQ(blamed.count("Mon indexeur"), blamed.size());

    ASSERT_TRUE(probeUntil(*engine, clock, [&] {
        return std::all_of(engine->torrents().begin(), engine->torrents().end(),
            [](const Torrent& torrent) { return torrent.status == Torrent::Status::Stopped; });
    }));
    EXPECT_GE(blamed.size(), 9); // three failing passes before the parking
}

TEST_F(TrackerHealthDaemon, NoTrackerReachableMeansTheLinkSeemsCut)
{
    const QString closed = QStringLiteral("http://127.0.0.1:%1/announce").arg(freePorts(1));
    TestClock clock;
    auto engine = startOn(clock, settings(freePorts()));
    int linkCuts = 0;
    engine->setSourceReports({ {}, {}, [&] { ++linkCuts; } });
    m_web.route("GET", "/seul.mkv.torrent", FakeResponse { 200, {}, makeTorrent(makeData("seul.mkv"), closed) });
    ASSERT_TRUE(QCoro::waitFor(
        engine->add(indexedRelease(m_web.baseUrl().toString() + "/seul.mkv.torrent"), ReleaseQuery { "x" }, m_empty)));

    EXPECT_TRUE(probeUntil(*engine, clock, [&] { return engine->isDisconnected(); }));
    EXPECT_EQ(linkCuts, 1);
}
