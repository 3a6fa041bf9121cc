// The periodic checks of the refresh pass over a recording fake daemon endpoint: the disk write
// watch, the repair of damaged data, the queue reordering and the port tests.
#include "FakeEngineFixture.h"
#include "LogCapture.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

constexpr qint64 MB = 1'000'000;

QJsonObject idList(std::initializer_list<int> list)
{
    QJsonArray array;
    for (int id : list)
        array.append(id);
    return { { "ids", array } };
}

QJsonArray trackers(int seeders, const QString& result = "Success")
{
    return { QJsonObject { { "seederCount", seeders }, { "lastAnnounceResult", result } } };
}

} // namespace

class DownloadEngineUpkeep : public FakeEngineFixture
{
public:
    void set(int index, const QString& key, const QJsonValue& value)
    {
        QJsonObject entry = m_fake.torrents[index].toObject();
        entry.insert(key, value);
        m_fake.torrents[index] = entry;
    }

    /// "aaa" queued first with one seeder and nobody connected, "bbb" after it with twelve seeders and
    /// three peers: what the queue's reordering moves.
    [[nodiscard]] bool startWithAStarvedAndAWellProvidedTransfer()
    {
        m_fake.torrents
            = { FakeTransmission::transfer(1, "aaa", 3, 0.2), FakeTransmission::transfer(2, "bbb", 3, 0.1) };
        set(0, "trackerStats", trackers(1));
        set(1, "trackerStats", trackers(12));
        set(1, "peersConnected", 3);
        return startQuiet();
    }

    /// The "torrent-get" requests that asked for `field`.
    [[nodiscard]] qsizetype asked(const QString& field) const
    {
        const QList<FakeTransmission::Call> gets = m_fake.calls("torrent-get");
        return std::count_if(gets.begin(), gets.end(), [&](const FakeTransmission::Call& call) {
            return call.arguments.value("fields").toArray().contains(field);
        });
    }

    /// The methods sent, in order, leaving out the reads (the watchdog's "session-get" probe
    /// among them, sent whenever virtual time passes its deadline).
    [[nodiscard]] QList<std::pair<QString, QJsonObject>> commands() const
    {
        QList<std::pair<QString, QJsonObject>> sent;
        for (const FakeTransmission::Call& call : m_fake.calls()) {
            if (call.method != "torrent-get" && call.method != "session-get")
                sent.append({ call.method, call.arguments });
        }
        return sent;
    }
};

TEST_F(DownloadEngineUpkeep, TwoWindowsReceivingWithNothingValidatedRaiseTheDiskAlarmOnce)
{
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 4, 0.2) };
    set(0, "downloadedEver", 0);
    set(0, "haveValid", 0);
    QStringList notifications;
    ASSERT_TRUE(startQuiet());
    m_engine->setNotifier([&](const QString& title, const QString&) { notifications.append(title); });
    LogCapture log;
    auto receive = [&](qint64 bytes, qint64 validated) {
        set(0, "downloadedEver", m_fake.torrents[0].toObject().value("downloadedEver").toInteger() + bytes);
        set(0, "haveValid", m_fake.torrents[0].toObject().value("haveValid").toInteger() + validated);
    };

    pass(); // the marker only
    receive(60 * MB, 0);
    passAfter(60s); // inside the window: the daemon is not even asked
    EXPECT_EQ(asked("haveValid"), 1);
    passAfter(61s);
    EXPECT_FALSE(m_engine->disqueRefuseLesEcritures()); // one bad window alone says nothing
    receive(60 * MB, 0);
    passAfter(121s);

    EXPECT_TRUE(m_engine->disqueRefuseLesEcritures());
    EXPECT_EQ(notifications, QStringList { "Le disque n'accepte plus les téléchargements" });
    EXPECT_TRUE(
        log.contains("Le disque n'accepte plus les écritures : 57 Mo reçus, rien de validé, deux fois de suite."));
    receive(60 * MB, 0);
    passAfter(121s);
    EXPECT_EQ(notifications.size(), 1);

    receive(60 * MB, MB);
    passAfter(121s);
    EXPECT_FALSE(m_engine->disqueRefuseLesEcritures());
    EXPECT_TRUE(log.contains("Le disque accepte de nouveau les écritures."));
}

TEST_F(DownloadEngineUpkeep, AChangeOfFollowedTransfersRestartsTheMeasureWithoutAVerdict)
{
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 4, 0.2), FakeTransmission::transfer(2, "bbb", 4, 0.2) };
    for (int i : { 0, 1 }) {
        set(i, "downloadedEver", 0);
        set(i, "haveValid", 0);
    }
    ASSERT_TRUE(startQuiet());
    pass();
    set(0, "downloadedEver", 100 * MB);
    passAfter(121s); // a bad window
    set(0, "downloadedEver", 200 * MB);
    set(1, "status", 0); // paused: the next window measures one transfer only
    passAfter(121s);
    EXPECT_FALSE(m_engine->disqueRefuseLesEcritures()); // the change judged nothing
    set(0, "downloadedEver", 300 * MB);
    passAfter(121s);
    EXPECT_TRUE(m_engine->disqueRefuseLesEcritures()); // and kept the count of bad windows

    set(0, "downloadedEver", 300 * MB + 52'428'800); // exactly 50 MiB, nothing validated: quiet
    passAfter(121s);
    EXPECT_FALSE(m_engine->disqueRefuseLesEcritures());
}

TEST_F(DownloadEngineUpkeep, DamagedDataIsVerifiedOnceWhileTheErrorLastsAndStartedUnlessHeldBack)
{
    const QString damaged = "Please Verify Local Data! Piece #12 is corrupt.";
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 0, 0.5), FakeTransmission::transfer(2, "bbb", 0, 0.5) };
    set(0, "errorString", damaged);
    set(1, "errorString", damaged);
    ASSERT_TRUE(startQuiet());
    m_engine->setPausedByUser("bbb", true);
    LogCapture log;

    pass();
    pass();
    EXPECT_EQ(commands(),
        (QList<std::pair<QString, QJsonObject>> { { "torrent-verify", idList({ 1 }) },
            { "torrent-start", idList({ 1 }) }, { "torrent-verify", idList({ 2 }) } }));
    EXPECT_TRUE(log.contains("Données abîmées sur « Transfert 1 » : vérification relancée."));

    set(0, "errorString", "");
    pass();
    set(0, "errorString", damaged);
    m_fake.clearCalls();
    pass();
    EXPECT_EQ(m_fake.calls("torrent-verify").size(), 1); // the error came back: repaired again
}

TEST_F(DownloadEngineUpkeep, StarvedTransfersGoDownAndAreRestartedWellProvidedOnesGoUp)
{
    ASSERT_TRUE(startWithAStarvedAndAWellProvidedTransfer());
    QList<std::chrono::milliseconds> restarts;
    for (const char* method : { "torrent-stop", "torrent-start" })
        m_fake.answer(method, [&](const QJsonObject&) {
            restarts.append(m_clock.monotonic());
            return QJsonObject();
        });
    LogCapture log;

    drivenPass();

    EXPECT_EQ(commands(),
        (QList<std::pair<QString, QJsonObject>> { { "queue-move-bottom", idList({ 1 }) },
            { "queue-move-top", idList({ 2 }) }, { "torrent-stop", idList({ 1 }) }, { "torrent-start", idList({ 1 }) },
            { "torrent-start", idList({ 2 }) }, { "torrent-reannounce", idList({ 1 }) } }));
    ASSERT_EQ(restarts.size(), 3);
    EXPECT_EQ(restarts[1] - restarts[0], 400ms);
    EXPECT_EQ(restarts[2] - restarts[1], 400ms);
    EXPECT_TRUE(log.contains("File rangée : 1 téléchargement bien pourvu remonté, 1 sans source descendu."));

    // The daemon stops at its next tick and drops a start sent before: started once more.
    set(0, "status", 0);
    m_fake.clearCalls();
    pass();
    EXPECT_EQ(commands(), (QList<std::pair<QString, QJsonObject>> { { "torrent-start", idList({ 1 }) } }));
    pass();
    EXPECT_TRUE(m_fake.calls("torrent-start").size() == 1);

    m_fake.clearCalls();
    passAfter(119s); // 119.8 s since the reordering began: nothing, not even the question
    EXPECT_EQ(asked("trackerStats"), 1); // the tracker-health check's own
    EXPECT_TRUE(commands().isEmpty());
    m_clock.advance(1s);
    drivenPass();
    EXPECT_EQ(m_fake.calls("queue-move-bottom").size(), 1);
}

// A pause the user gives while the reordering runs stands: neither the starved transfer it is
// restarting nor the well-provided one it moves up is started again.
TEST_F(DownloadEngineUpkeep, APauseGivenDuringTheReorderingStands)
{
    ASSERT_TRUE(startWithAStarvedAndAWellProvidedTransfer());
    m_fake.answer("torrent-stop", [&](const QJsonObject&) {
        m_engine->setPausedByUser("aaa", true);
        m_engine->setPausedByUser("bbb", true);
        return QJsonObject();
    });

    drivenPass();

    EXPECT_EQ(m_fake.calls("queue-move-top").size(), 1);
    EXPECT_TRUE(m_fake.calls("torrent-start").isEmpty());
    set(0, "status", 0);
    m_fake.clearCalls();
    pass();
    EXPECT_TRUE(m_fake.calls("torrent-start").isEmpty());
}

// A transfer the user paused, one waiting for its date and a rescue transfer are never started
// here, whatever their swarm; with them set aside no group is left and nothing is asked.
TEST_F(DownloadEngineUpkeep, TransfersHeldBackAreLeftOutOfTheReordering)
{
    DownloadEngine::saveRescued({ "rrr" });
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 0, 0.2), FakeTransmission::transfer(2, "rrr", 0, 0.0) };
    ASSERT_TRUE(startQuiet());
    m_engine->setPausedByUser("aaa", true);
    ASSERT_TRUE(QCoro::waitFor(m_engine->schedule(ReleaseResult { .link = "magnet:?xt=urn:btih:later" },
        ReleaseQuery { "Plus tard" }, "/tmp", m_clock.now().addDays(1))));
    set(0, "trackerStats", trackers(30));
    set(1, "trackerStats", trackers(30));
    set(2, "trackerStats", trackers(0));
    m_fake.clearCalls();

    drivenPass();

    EXPECT_EQ(asked("trackerStats"), 0);
    EXPECT_TRUE(m_fake.calls("queue-move-top").isEmpty());
    EXPECT_TRUE(m_fake.calls("torrent-start").isEmpty());
}

TEST_F(DownloadEngineUpkeep, PortTestsKeepTheirOwnIntervals)
{
    m_settings.portTests = [] { return true; };
    m_settings.peerPort = [] { return 80; };
    QList<qint64> tests;
    m_fake.answer("port-test", [&](const QJsonObject&) {
        tests.append(std::chrono::duration_cast<std::chrono::seconds>(m_clock.monotonic()).count());
        return QJsonObject { { "port-is-open", true } };
    });
    LogCapture log;
    ASSERT_TRUE(startQuiet());

    for (int second = 5; second <= 1810; second += 5)
        passAfter(5s);

    std::sort(tests.begin(), tests.end());
    EXPECT_EQ(tests, (QList<qint64> { 0, 0, 600, 905, 1200, 1800, 1810 }));
    EXPECT_EQ(m_fake.calls("port-test")[0].arguments, QJsonObject());
    EXPECT_EQ(m_engine->portEstJoignable(), true);
    EXPECT_EQ(m_engine->peerPortIsOpen(), true);
    // An unchanged answer logs nothing more; the port shown is the one the daemon uses.
    EXPECT_EQ(log.messages("com.vimbo.app.downloads").filter("Port d'écoute").size(), 2);
    EXPECT_TRUE(log.contains("Port d'écoute joignable (51402)"));
    EXPECT_TRUE(log.contains("Port d'écoute 51402 : joignable"));
}

TEST_F(DownloadEngineUpkeep, AClosedPortBehindATunnelIsToldAndAMissingAnswerDiffersBetweenTheTests)
{
    m_settings.portTests = [] { return true; };
    std::optional<bool> open = true;
    m_fake.answer("port-test", [&](const QJsonObject&) {
        return open ? QJsonObject { { "port-is-open", *open } } : QJsonObject();
    });
    int routeReads = 0;
    ASSERT_TRUE(startQuiet());
    m_engine->setTunnelProbe([&] {
        ++routeReads;
        return true;
    });
    LogCapture log;

    open = false;
    QCoro::waitFor(m_engine->testPeerPort(true));
    QCoro::waitFor(m_engine->testPeerPort(true));
    EXPECT_TRUE(m_engine->blockedByTunnel());
    EXPECT_EQ(routeReads, 2);
    EXPECT_EQ(log.messages("com.vimbo.app.downloads").filter("tunnel VPN").size(), 1);

    open = true;
    QCoro::waitFor(m_engine->testPeerPort(true));
    EXPECT_FALSE(m_engine->blockedByTunnel());
    EXPECT_EQ(routeReads, 2); // an open port needs no routing table

    open.reset();
    passAfter(600s);
    QCoro::waitFor(m_engine->testPeerPort(true));
    EXPECT_EQ(m_engine->portEstJoignable(), true); // kept
    EXPECT_FALSE(m_engine->peerPortIsOpen()); // no answer published as such
    EXPECT_FALSE(m_engine->blockedByTunnel());
    EXPECT_TRUE(log.messages("com.vimbo.app.downloads").last().endsWith(": fermé"));
}

TEST_F(DownloadEngineUpkeep, PortTestsAreOffUnlessTheSettingsAllowThem)
{
    ASSERT_TRUE(startQuiet());

    passAfter(1000s);
    QCoro::waitFor(m_engine->testPeerPort(true));

    EXPECT_TRUE(m_fake.calls("port-test").isEmpty());
    EXPECT_FALSE(m_engine->peerPortIsOpen());
}
