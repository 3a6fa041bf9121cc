// Adding through the engine with the real transmission-daemon, kept offline on loopback.
#include "DaemonFixture.h"
#include "FakeHttpServer.h"
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"
#include "TestClock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

using namespace std::chrono_literals;

namespace {

// A tracker's answer with no peers, to be asked again after 1800 seconds. Each string carries its
// length, as in 8:interval, so changing a word means changing its number.
QByteArray bencodedPeers()
{
    return "d8:intervali1800e5:peers0:e";
}

// The default size equals the bytes the first test finds completed on disk. The space check goes
// by this announced size, which is how a small file can pass for a huge one.
ReleaseResult seedRelease(const QString& link, const QString& title, qint64 size = 200'000)
{
    ReleaseResult result;
    result.title = title;
    result.sizeBytes = size;
    result.source = "Trackers publics";
    result.link = link;
    result.isPublicSource = true;
    return result;
}

// Labels are built from this title and year, giving "Mon film (2021)" whatever the release is
// called.
const ReleaseQuery Query { "Mon film", std::nullopt, 2021, std::nullopt, std::nullopt, MediaKind::movie };

// Returns a copy, or nothing when no listed transfer has that name. The list is the engine's last
// known one, so callers refresh first when they wait for a change.
std::optional<Torrent> named(const DownloadEngine& engine, const QString& name)
{
    for (const Torrent& torrent : engine.torrents()) {
        if (torrent.name == name)
            return torrent;
    }
    return std::nullopt;
}

/// Added paused, a transfer over data on disk is checked, then stays stopped until started.
bool started(const DownloadEngine& engine, const QString& name)
{
    // The transfer must be listed: the result is dereferenced without a test, so call this only
    // after a successful add.
    const Torrent::Status status = named(engine, name)->status;
    return status != Torrent::Status::Stopped && !Torrent::isChecking(status);
}

/// Nothing but the files themselves in the support folder: every write replaced the file whole.
QStringList leftovers()
{
    // The first pattern needs something after ".json.": it catches labels.json.Ab12 but not
    // labels.json itself.
    return QDir(AppPaths::supportDirectory()).entryList({ "*.json.*", "*.tmp", "*~" }, QDir::Files);
}

} // namespace

// Transfers reach seeding here through the check of data already on disk, since the tracker route
// offers no peers. The web server belongs to the fixture, so it outlives the engine, which is
// local to each test.
class DownloadEngineSeeding : public DaemonFixture
{
public:
    DownloadEngineSeeding() { m_web.route("GET", "/announce", FakeResponse::text(bencodedPeers())); }

    /// A .torrent over data already on disk, served by the fake web server.
    QString publish(const QString& name)
    {
        // The data is written before the torrent is described from it, and the announce address
        // points back to the same server.
        const QByteArray torrent = makeTorrent(makeData(name), m_web.baseUrl().toString() + "/announce");
        m_web.route("GET", "/" + name + ".torrent", FakeResponse { 200, {}, torrent });
        return m_web.baseUrl().toString() + "/" + name + ".torrent";
    }

    FakeHttpServer m_web;
};

// One release followed from add to seeding, then added again to see the duplicate refused.
TEST_F(DownloadEngineSeeding, AReleaseOnDiskSeedsAndIsReportedOnceWithItsLabel)
{
    DownloadEngine engine(settings(freePorts()), Clock::system());
    QList<Torrent> completions;
    engine.setOnCompletion([&](const Torrent& torrent) { completions.append(torrent); });
    QCoro::waitFor(engine.start());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    const QString link = publish("film.mkv");

    ASSERT_TRUE(QCoro::waitFor(engine.add(seedRelease(link, "Mon.Film.2021.1080p"), Query, m_films, "https://p/film.jpg")))
        << engine.lastErrorText().toStdString();
    // Seeding and the report are awaited together, so the checks below do not depend on which
    // comes first.
    ASSERT_TRUE(waitUntil([&] {
        QCoro::waitFor(engine.refresh());
        const auto torrent = named(engine, "film.mkv");
        return torrent && torrent->status == Torrent::Status::Seeding && !completions.isEmpty();
    }));
    // Three more passes over a complete transfer would reveal a second report.
    for (int i = 0; i < 3; ++i)
        QCoro::waitFor(engine.refresh());

    ASSERT_EQ(completions.size(), 1);
    const Torrent& done = completions[0];
    EXPECT_DOUBLE_EQ(done.percentDone, 1.0);
    // The label comes from the query, not from the release title "Mon.Film.2021.1080p".
    EXPECT_EQ(engine.label(done), "Mon film (2021)");
    EXPECT_EQ(engine.posterURL(done), "https://p/film.jpg");
    ASSERT_EQ(done.files.size(), 1);
    EXPECT_EQ(done.files[0].completedBytes, 200'000);
    EXPECT_TRUE(engine.heldFiles().files.contains(m_films + "/film.mkv"));
    // Read back from disk, to show that the label was saved and not only held by the engine.
    EXPECT_EQ(DownloadEngine::loadLabels().value(done.hash),
        (DownloadInfo { "Mon film (2021)", "https://p/film.jpg", "Trackers publics", true }));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();

    // The same link again: the refusal names the transfer by its label, and the list keeps its
    // single entry.
    EXPECT_FALSE(QCoro::waitFor(engine.add(seedRelease(link, "Mon.Film.2021.1080p"), Query, m_films)));
    EXPECT_EQ(engine.lastErrorText(), "« Mon film (2021) » est déjà en téléchargement.");
    EXPECT_EQ(engine.torrents().size(), 1);
}

TEST_F(DownloadEngineSeeding, ARefusalForSpaceAddsNothing)
{
    DownloadEngine engine(settings(freePorts()), Clock::system());
    QCoro::waitFor(engine.start());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();

    // 9 × 10^17 bytes, far more than a disk holds yet below the qint64 limit of about 9.2 × 10^18,
    // so the comparison cannot overflow.
    const qint64 huge = 900'000'000'000'000'000;

    EXPECT_FALSE(QCoro::waitFor(engine.add(seedRelease(publish("grand.mkv"), "Grand.Film", huge), Query, m_films)));

    // Only the two ends of the message are compared: the free space between them depends on the
    // machine.
    EXPECT_TRUE(engine.lastErrorText().startsWith(
        "Espace insuffisant : « Grand.Film » demande " + DownloadEngine::frenchFileSize(huge) + ", il ne reste que "))
        << engine.lastErrorText().toStdString();
    EXPECT_TRUE(engine.lastErrorText().endsWith(" sur le disque de destination."));
    // Refreshed first, so that the empty list is the daemon's answer and not just the engine's
    // memory.
    QCoro::waitFor(engine.refresh());
    EXPECT_TRUE(engine.torrents().isEmpty());
}

// Both transfers are added at the same virtual time: one falls under the general delay, the other
// has its own hour.
TEST_F(DownloadEngineSeeding, ADelayedAndAScheduledStartBeginAtTheirTime)
{
    TestClock clock;
    DownloadEngineSettings delayed = settings(freePorts());
    // In minutes: 15 gives the 900 seconds expected below.
    delayed.downloadStartDelay = [] { return 15; };
    delayed.clearing = [] { return ClearingRule::Settings { false, false, false }; }; // they stay listed
    DownloadEngine engine(delayed, clock);
    // Not waited for on this line: the engine sleeps on a clock that only the test moves, so
    // pumpUntil is given that clock while the start runs.
    auto starting = engine.start();
    ASSERT_TRUE(pumpUntil(
        clock, [&] { return !engine.isStarting(); }, 30s));
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();

    ASSERT_TRUE(QCoro::waitFor(engine.add(seedRelease(publish("plus-tard.mkv"), "Plus.Tard"), Query, m_films)));
    ASSERT_TRUE(QCoro::waitFor(
        engine.schedule(seedRelease(publish("demain.mkv"), "Demain"), Query, m_films, clock.now().addSecs(3600))));
    EXPECT_FALSE(started(engine, "plus-tard.mkv"));
    // An exact comparison works because virtual time has not moved since the add.
    EXPECT_EQ(engine.scheduledStart(*named(engine, "plus-tard.mkv")), clock.now().addSecs(900));

    // The first start is now due, while the second still has 3600 - 900 = 2700 seconds to go.
    clock.advance(900s);
    ASSERT_TRUE(waitUntil([&] {
        QCoro::waitFor(engine.refresh());
        return named(engine, "plus-tard.mkv")->status == Torrent::Status::Seeding;
    }));
    EXPECT_FALSE(started(engine, "demain.mkv"));
    // A start that has taken place leaves the schedule, so it cannot fire again.
    EXPECT_FALSE(engine.scheduledStart(*named(engine, "plus-tard.mkv")));

    // 900 + 2700 = 3600 seconds, the hour given to schedule.
    clock.advance(2700s);
    ASSERT_TRUE(waitUntil([&] {
        QCoro::waitFor(engine.refresh());
        return named(engine, "demain.mkv")->status == Torrent::Status::Seeding;
    }));
    EXPECT_TRUE(engine.scheduledStarts().isEmpty());
}

TEST_F(DownloadEngineSeeding, LimitsAndSeedRatioGoToTheDaemonAndBack)
{
    // Kept in a variable because the test also questions the daemon directly on these ports.
    const int base = freePorts();
    DownloadEngine engine(settings(base), Clock::system());
    QCoro::waitFor(engine.start());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();

    QCoro::waitFor(engine.setDownloadLimit(500));
    QCoro::waitFor(engine.setUploadLimit(120));
    QCoro::waitFor(engine.setSeedRatio(1.5, true));

    EXPECT_EQ(engine.downloadLimitKBps(), 500);
    EXPECT_EQ(engine.uploadLimitKBps(), 120);
    EXPECT_DOUBLE_EQ(engine.seedRatioLimit(), 1.5);
    EXPECT_TRUE(engine.seedRatioEnabled());
    // Asked of the daemon itself: the getters above could return the right values without the
    // settings having been sent.
    const auto session = call(base, "session-get");
    ASSERT_TRUE(session.ok());
    EXPECT_TRUE(session->value("speed-limit-down-enabled").toBool());
    EXPECT_FALSE(session->value("dht-enabled").toBool()); // the profile stays off in tests

    // Zero means no limit: the daemon's limit is switched off, not set to a speed of zero, which
    // would halt downloads.
    QCoro::waitFor(engine.setDownloadLimit(0));
    EXPECT_EQ(engine.downloadLimitKBps(), 0);
    EXPECT_FALSE(call(base, "session-get")->value("speed-limit-down-enabled").toBool());
}
