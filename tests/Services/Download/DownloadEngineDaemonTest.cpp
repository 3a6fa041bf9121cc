// The engine against the real transmission-daemon, kept offline on loopback ports.
#include "DaemonFixture.h"
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "Platform/Clock.h"
#include "Platform/DetachedProcess.h"
#include "Platform/ProcessTable.h"
#include "Services/Download/DaemonSetup.h"
#include "Services/Download/TrackerMessage.h"
#include "TestClock.h"

#include <QFile>
#include <QJsonArray>
#include <csignal>

using namespace std::chrono_literals;

namespace {

// The record a daemon in use leaves in our configuration folder. The tests here check just that
// the file is gone once the engine has asked its daemon to end; what it holds is compared through
// readState().
QString stateFile()
{
    return DaemonSetup::configFolder() + QStringLiteral("/daemon.state");
}

// A tracker's refusal as a bencoded dictionary: "d", the 14-byte key "failure reason", the reason
// behind its own length, then "e". "Ratio too low: 0.32, minimum is 1.00" has 36 bytes, which
// gives "d14:failure reason36:Ratio too low: 0.32, minimum is 1.00e". The length counts bytes, so
// the reason must come in already encoded.
QByteArray bencodedFailure(const QByteArray& reason)
{
    return "d14:failure reason" + QByteArray::number(reason.size()) + ':' + reason + 'e';
}

// The daemon itself downloads the .torrent file from the link, so the link must point at a server
// that is up. With "paused" false the transfer starts at once, which the tests need for it to seed
// or announce without another call.
QJsonObject addArguments(const QString& link, const QString& folder)
{
    return { { "filename", link }, { "download-dir", folder }, { "paused", false } };
}

// Null while the engine's list lacks the hash, as it does before a refresh has brought the new
// transfer in.
const Torrent* find(const DownloadEngine& engine, const QString& hash)
{
    for (const Torrent& torrent : engine.torrents()) {
        if (torrent.hash == hash)
            return &torrent;
    }
    return nullptr;
}

/// The tracker's last announce result for one transfer, once the daemon has announced.
QString lastAnnounce(int port, int id)
{
    QString result;
    // The daemon announces some time after the add has been answered, hence the polling. The
    // outcome of the wait is not checked here: if it runs out, the result stays empty and the
    // caller's expectations on the text fail.
    DaemonFixture::waitUntil([&] {
        const auto reply = DaemonFixture::call(
            port, "torrent-get", { { "ids", QJsonArray { id } }, { "fields", QJsonArray { "trackerStats" } } });
        if (!reply.ok())
            return false;
        // A transfer or tracker not there yet makes at(0) undefined, which turns into an empty
        // object and then an empty string, so the poll simply goes on.
        const QJsonArray stats = reply->value("torrents").toArray().at(0).toObject().value("trackerStats").toArray();
        result = stats.at(0).toObject().value("lastAnnounceResult").toString();
        return !result.isEmpty();
    });
    return result;
}

} // namespace

using DownloadEngineDaemon = DaemonFixture;

TEST_F(DownloadEngineDaemon, LaunchesItsOwnDaemonBehindALoginOnALoopbackPort)
{
    const int base = freePorts();
    DownloadEngine engine(settings(base), Clock::system());
    LogCapture log;

    // The task is kept rather than awaited, so the test can look at the engine in the middle of
    // its start.
    auto starting = engine.start();
    EXPECT_TRUE(engine.isStarting());
    QCoro::waitFor(engine.start()); // a second start while the first runs does nothing
    // The second call came back while the first start was still under way, so it neither waited
    // for it nor ended it.
    EXPECT_TRUE(engine.isStarting());
    QCoro::waitFor(std::move(starting));

    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    EXPECT_FALSE(engine.isStarting());
    EXPECT_EQ(engine.activePort(), base);
    const pid_t pid = engine.launchedPid();
    QCoro::waitFor(engine.start()); // nor does one while running
    EXPECT_EQ(engine.launchedPid(), pid);
    ASSERT_GT(pid, 0);
    // The record must pair the process with its RPC port: a later engine needs both to take the
    // daemon back.
    EXPECT_EQ(DownloadEngine::readState(), std::optional<EngineState>({ pid, base }));
    EXPECT_TRUE(DownloadEngine::runningEngines().contains(EngineState { pid, base }));

    const QString password = DaemonSetup::credentials(DaemonSetup::configFolder()).password;
    const QStringList arguments = ProcessTable::read(pid)->arguments;
    EXPECT_TRUE(arguments.contains("--log-error"));
    EXPECT_TRUE(arguments.contains("--auth"));
    EXPECT_FALSE(arguments.contains("--log-level"));
    EXPECT_FALSE(arguments.contains("--no-auth"));
    // Other users of the machine can normally read a process's command line, so the password must
    // not be passed there.
    EXPECT_FALSE(arguments.join(' ').contains(password));
    EXPECT_FALSE(log.contains(password));

    // The last argument leaves the login out: a program that merely finds the port is turned away.
    const auto stranger = call(base, "session-get", {}, false);
    ASSERT_FALSE(stranger.ok());
    EXPECT_EQ(stranger.error().kind, RPCError::Kind::Unauthorized);
    const auto session = call(base, "session-get");
    ASSERT_TRUE(session.ok());
    EXPECT_EQ(session->value("config-dir").toString(), DaemonSetup::configFolder());

    engine.stop();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(QFile::exists(stateFile())); // a daemon on its way out is never adopted
}

TEST_F(DownloadEngineDaemon, SeedsATorrentOfDataOnDiskAndKeepsItsDaemonAtQuitWhileSeeding)
{
    // One local server plays both the site that hands out the .torrent and the tracker. The
    // tracker refuses each announce, which does not keep complete data from seeding.
    FakeHttpServer web;
    web.route("GET", "/announce", FakeResponse::text(bencodedFailure("Ratio too low: 0.32, minimum is 1.00")));
    const QString data = makeData("film.mkv");
    web.route(
        "GET", "/film.torrent", FakeResponse { 200, {}, makeTorrent(data, web.baseUrl().toString() + "/announce") });
    const int base = freePorts();
    DownloadEngine engine(settings(base), Clock::system());
    QCoro::waitFor(engine.start());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    const QString link = web.baseUrl().toString() + "/film.torrent";

    // The same link is added twice. The daemon answers the second time with "torrent-duplicate"
    // holding the same transfer, and the engine's list must then show one entry, not two.
    const auto added = call(base, "torrent-add", addArguments(link, m_films));
    const auto again = call(base, "torrent-add", addArguments(link, m_films));

    ASSERT_TRUE(added.ok() && again.ok());
    const QJsonObject first = added->value("torrent-added").toObject();
    EXPECT_EQ(again->value("torrent-duplicate").toObject(), first);
    const QString hash = first.value("hashString").toString();
    // The daemon checks the data on disk before it seeds, so the status takes a few refreshes to
    // get there.
    ASSERT_TRUE(waitUntil([&] {
        QCoro::waitFor(engine.refresh());
        const Torrent* torrent = find(engine, hash);
        return torrent && torrent->status == Torrent::Status::Seeding;
    }));
    // A copy, so the values stay usable after the refreshes below.
    const Torrent seeding = *find(engine, hash);
    EXPECT_EQ(engine.torrents().size(), 1);
    EXPECT_EQ(seeding.name, "film.mkv");
    EXPECT_DOUBLE_EQ(seeding.percentDone, 1.0);
    EXPECT_EQ(seeding.totalBytes, 200'000);
    EXPECT_EQ(seeding.downloadDir, m_films);
    EXPECT_EQ(seeding.id, first.value("id").toInt());

    // Quit rule: seeding keeps the daemon; once the only transfer is stopped and complete, it goes.
    LogCapture log;
    engine.shutdownIfIdle();
    EXPECT_TRUE(log.contains("Téléchargements en cours : le moteur reste actif après la fermeture"));
    const pid_t pid = engine.launchedPid();
    EXPECT_TRUE(DownloadEngine::isOurDaemon(pid));
    // The stop goes straight to the daemon, not through the engine, so the engine must refresh
    // before its quit rule can see the transfer as stopped.
    ASSERT_TRUE(call(base, "torrent-stop", { { "ids", QJsonArray { seeding.id } } }).ok());
    ASSERT_TRUE(waitUntil([&] {
        QCoro::waitFor(engine.refresh());
        return find(engine, hash)->status == Torrent::Status::Stopped;
    }));
    engine.shutdownIfIdle();
    // The record goes as soon as the daemon is asked to end, while the process itself may need
    // some seconds more.
    EXPECT_FALSE(QFile::exists(stateFile()));
    EXPECT_TRUE(waitUntil([&] { return !DownloadEngine::isOurDaemon(pid); }, 10s));
}

// Two transfers meet two kinds of failure: one tracker answers with a refusal, the other cannot be
// reached. The texts come from the real daemon, so this also ties TrackerMessage to the wording it
// produces.
TEST_F(DownloadEngineDaemon, TrackerFailuresReadInFrench)
{
    FakeHttpServer web;
    web.route("GET", "/announce", FakeResponse::text(bencodedFailure("Ratio too low: 0.32, minimum is 1.00")));
    // A port found free and left without a listener, so an announce to it is refused at once.
    const int closed = freePorts(1);
    web.route("GET", "/ratio.torrent",
        FakeResponse { 200, {}, makeTorrent(makeData("ratio.mkv"), web.baseUrl().toString() + "/announce") });
    web.route("GET", "/closed.torrent",
        FakeResponse {
            200, {}, makeTorrent(makeData("closed.mkv"), QStringLiteral("http://127.0.0.1:%1/announce").arg(closed)) });
    const int base = freePorts();
    DownloadEngine engine(settings(base), Clock::system());
    QCoro::waitFor(engine.start());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();

    const auto ratio = call(base, "torrent-add", addArguments(web.baseUrl().toString() + "/ratio.torrent", m_films));
    const auto closedTracker
        = call(base, "torrent-add", addArguments(web.baseUrl().toString() + "/closed.torrent", m_films));
    ASSERT_TRUE(ratio.ok() && closedTracker.ok());

    const QString refusal = lastAnnounce(base, ratio->value("torrent-added").toObject().value("id").toInt());
    // Both numbers are taken out of the tracker's sentence: 0.32 is the ratio reached and 1.00 the
    // one required. The readable text below writes them with a decimal comma.
    EXPECT_EQ(TrackerMessage::ratioShortfall(refusal), std::optional<RatioAlert>({ 0.32, 1.0 }));
    EXPECT_EQ(TrackerMessage::readable(refusal),
        "Ratio insuffisant : 0,32, le tracker en exige 1,00. Partagez avant de télécharger à nouveau.");
    // A tracker that refuses has answered, so it does not count as unreachable.
    EXPECT_FALSE(TrackerMessage::allUnreachable({ refusal }));
    EXPECT_GE(web.requestCount("/announce"), 1);

    const QString unreachable
        = lastAnnounce(base, closedTracker->value("torrent-added").toObject().value("id").toInt());
    EXPECT_EQ(TrackerMessage::readable(unreachable), "Tracker injoignable — la source est peut‑être hors service.")
        << unreachable.toStdString();
    // An empty result or "Success" beside an unreachable tracker does not change the verdict,
    // whereas a refusal does, as the next line shows.
    EXPECT_TRUE(TrackerMessage::allUnreachable({ unreachable, "", "Success" }));
    EXPECT_FALSE(TrackerMessage::allUnreachable({ unreachable, refusal }));
}
