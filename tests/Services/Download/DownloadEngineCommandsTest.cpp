// Commands on one transfer, removal, clearing of finished transfers and the Dock progress, over a
// recording fake daemon endpoint.
#include "FakeEngineFixture.h"
#include "LogCapture.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

QJsonObject ids(int id)
{
    return { { "ids", QJsonArray { id } } };
}

// isPublicSource decides how long a finished transfer stays listed: 10 s when public, up to 48
// hours when not.
ReleaseResult sourceRelease(const QString& link, bool isPublic)
{
    ReleaseResult result;
    result.title = "Release.2020.1080p";
    result.source = isPublic ? "Trackers publics" : "Mon indexeur";
    result.link = link;
    result.isPublicSource = isPublic;
    return result;
}

} // namespace

// Starts with two known transfers, "aaa" queued at 40 % and "bbb" stopped at 20 %. They are put in
// the daemon before the first pass so that the engine lists them, and the calls made so far are
// cleared last, so each test counts only its own.
class DownloadEngineCommands : public FakeEngineFixture
{
public:
    void SetUp() override
    {
        m_fake.torrents
            = { FakeTransmission::transfer(1, "aaa", 3, 0.4), FakeTransmission::transfer(2, "bbb", 0, 0.2) };
        ASSERT_TRUE(startQuiet());
        pass();
        m_fake.clearCalls();
    }

    // Refers to an entry of the engine's current list: call it again after a refresh, and copy the
    // transfer to use it once removed.
    [[nodiscard]] const Torrent& torrent(int index) const { return m_engine->torrents()[index]; }

    /// Adds a release through the engine and marks it finished and seeding in the daemon.
    Torrent addFinished(const QString& link, bool isPublic)
    {
        // EXPECT and not ASSERT, as the fatal form needs a function that returns void. The link
        // doubles as query title, so it becomes the label.
        EXPECT_TRUE(QCoro::waitFor(m_engine->add(sourceRelease(link, isPublic), ReleaseQuery { link }, "/tmp")));
        QJsonObject entry = m_fake.torrents.last().toObject();
        entry.insert("status", 6);
        entry.insert("percentDone", 1.0);
        // toObject gave a copy, so the changed entry has to be written back. The pass then shows
        // the engine the completed transfer, and the time before clearing starts to run.
        m_fake.torrents[m_fake.torrents.size() - 1] = entry;
        pass();
        return m_engine->torrents().last();
    }

    [[nodiscard]] bool listed(const QString& hash) const
    {
        return std::any_of(m_engine->torrents().begin(), m_engine->torrents().end(),
            [&](const Torrent& torrent) { return torrent.hash == hash; });
    }
};

TEST_F(DownloadEngineCommands, EachCommandSendsTheTransferIdThenRefreshes)
{
    for (const char* method :
        { "torrent-verify", "queue-move-top", "queue-move-up", "queue-move-down", "queue-move-bottom" }) {
        m_fake.clearCalls();
        QCoro::waitFor(m_engine->simple(method, torrent(0)));
        ASSERT_GE(m_fake.calls().size(), 2) << method;
        EXPECT_EQ(m_fake.calls()[0].method, method);
        EXPECT_EQ(m_fake.calls()[0].arguments, ids(1));
        EXPECT_EQ(m_fake.calls()[1].method, "torrent-get"); // the refresh
    }
}

TEST_F(DownloadEngineCommands, PauseAndResumeFollowTheStatusAndAreRememberedAsTheUsers)
{
    EXPECT_EQ(DownloadEngine::pauseToggle(torrent(0)), "torrent-stop"); // queued (3)
    EXPECT_EQ(DownloadEngine::pauseToggle(torrent(1)), "torrent-start"); // stopped

    QCoro::waitFor(m_engine->simple(DownloadEngine::pauseToggle(torrent(0)), torrent(0)));
    EXPECT_TRUE(m_engine->pausedByUser().contains("aaa"));
    EXPECT_TRUE(DownloadEngine::loadPausedByUser().contains("aaa")); // kept for the next run
    EXPECT_EQ(torrent(0).status, Torrent::Status::Stopped);

    // The same expression now gives torrent-start, because the refresh after the first command
    // brought the status to Stopped. The start removes the user's mark.
    QCoro::waitFor(m_engine->simple(DownloadEngine::pauseToggle(torrent(0)), torrent(0)));
    EXPECT_FALSE(m_engine->pausedByUser().contains("aaa"));
    EXPECT_EQ(m_fake.calls("torrent-start").last().arguments, ids(1));
}

TEST_F(DownloadEngineCommands, AFailedCommandShowsTheDaemonsTextAndChangesNothing)
{
    m_fake.fail("torrent-stop", "torrent introuvable");

    QCoro::waitFor(m_engine->simple("torrent-stop", torrent(0)));

    EXPECT_EQ(m_engine->lastErrorText(), "torrent introuvable");
    // The mark is set only once the daemon has accepted the stop.
    EXPECT_FALSE(m_engine->pausedByUser().contains("aaa"));
    EXPECT_TRUE(m_fake.calls("torrent-get").isEmpty()); // no refresh
}

TEST_F(DownloadEngineCommands, RemovalSendsTheDataChoiceAndForgetsTheLabelOnlyOnSuccess)
{
    ASSERT_TRUE(QCoro::waitFor(m_engine->add(sourceRelease("magnet:?xt=urn:btih:1", false), ReleaseQuery { "Un" }, "/tmp")));
    // A copy, as it is used after the transfer has left the list.
    const Torrent added = m_engine->torrents().last();
    m_fake.fail("torrent-remove", "refus");

    QCoro::waitFor(m_engine->remove(added, true));
    EXPECT_EQ(m_engine->lastErrorText(), "refus");
    EXPECT_EQ(m_engine->label(added), "Un");

    m_fake.recover("torrent-remove");
    // Drops the refused removal, so index 0 below is the accepted one and index 1 the removal
    // without data.
    m_fake.clearCalls();
    QCoro::waitFor(m_engine->remove(added, true));
    EXPECT_EQ(m_fake.calls("torrent-remove")[0].arguments,
        (QJsonObject { { "ids", QJsonArray { added.id } }, { "delete-local-data", true } }));
    EXPECT_FALSE(m_engine->labels().contains(added.hash));
    EXPECT_FALSE(DownloadEngine::loadLabels().contains(added.hash));
    EXPECT_FALSE(listed(added.hash));

    QCoro::waitFor(m_engine->remove(torrent(0), false));
    EXPECT_EQ(m_fake.calls("torrent-remove")[1].arguments.value("delete-local-data"), false);
}

TEST_F(DownloadEngineCommands, APublicTransferLeavesTheList10SecondsAfterCompletionKeepingItsFiles)
{
    const Torrent publicOne = addFinished("magnet:?xt=urn:btih:pub", true);
    const Torrent privateOne = addFinished("magnet:?xt=urn:btih:priv", false);
    LogCapture log;

    passAfter(9s);
    EXPECT_TRUE(listed(publicOne.hash));
    passAfter(1s);

    EXPECT_FALSE(listed(publicOne.hash));
    EXPECT_TRUE(listed(privateOne.hash)); // seeding below the ratio: kept up to 48 hours
    const QList<FakeTransmission::Call> removals = m_fake.calls("torrent-remove");
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals[0].arguments,
        (QJsonObject { { "ids", QJsonArray { publicOne.id } }, { "delete-local-data", false } }));
    EXPECT_FALSE(DownloadEngine::loadLabels().contains(publicOne.hash));
    EXPECT_TRUE(log.contains("Retrait de la liste : " + publicOne.name));

    // 48 hours and 10 s after completion, so the private transfer's limit has passed whatever its
    // ratio.
    m_clock.setNow(m_clock.now().addSecs(48 * 3600));
    pass();
    EXPECT_FALSE(listed(privateOne.hash));
}

// A removal the daemon refused leaves the transfer listed with its label: it comes back at the
// next poll, is reported complete again and leaves 10 s later, as public as before.
TEST_F(DownloadEngineCommands, AClearingThatFailsIsTriedAgainAfterANewCompletion)
{
    const Torrent publicOne = addFinished("magnet:?xt=urn:btih:pub", true);
    int completions = 0;
    // Set after addFinished, so the first completion is not counted; the single one seen below is
    // the report after the refused removal.
    m_engine->setOnCompletion([&](const Torrent&) { ++completions; });
    m_fake.fail("torrent-remove", "occupé");

    passAfter(10s);
    // The list drops the transfer even though the daemon refused; the label stays, as it holds the
    // public flag needed for the second try.
    EXPECT_FALSE(listed(publicOne.hash));
    EXPECT_EQ(m_engine->label(publicOne), "magnet:?xt=urn:btih:pub");
    m_fake.recover("torrent-remove");
    pass();
    EXPECT_TRUE(listed(publicOne.hash));
    EXPECT_EQ(completions, 1);
    passAfter(10s);
    EXPECT_EQ(m_fake.calls("torrent-remove").size(), 2);
    EXPECT_FALSE(listed(publicOne.hash));
    EXPECT_FALSE(m_engine->labels().contains(publicOne.hash));
}

TEST_F(DownloadEngineCommands, TheDockShowsTheIncompleteBytesDoneAndNothingOnceAllIsComplete)
{
    QJsonObject small = FakeTransmission::transfer(1, "aaa", 4, 0.5);
    QJsonObject large = FakeTransmission::transfer(2, "bbb", 0, 0.1); // paused counts as well
    large.insert("totalSize", qint64(3'000'000'000));
    m_fake.torrents = { small, large, FakeTransmission::transfer(3, "ccc", 6, 1.0) };
    QSignalSpy changes(m_engine.get(), &DownloadEngine::dockProgressChanged);

    pass();
    ASSERT_TRUE(m_engine->dockProgress());
    EXPECT_NEAR(*m_engine->dockProgress(), 0.2, 1e-9); // (0.5 + 0.3) GB of 4 GB
    pass();
    // The first pass moves the value from the set-up's 0.3 to 0.2; the second finds it unchanged
    // and emits nothing.
    EXPECT_EQ(changes.size(), 1);

    QJsonObject unknownSize = FakeTransmission::transfer(1, "aaa", 4, 0.0);
    unknownSize.insert("totalSize", 0);
    m_fake.torrents = { unknownSize };
    pass();
    // A total of 0 bytes gives 0.0 instead of a division by zero, and the progress is still shown
    // because a transfer is incomplete.
    EXPECT_EQ(m_engine->dockProgress(), 0.0);

    m_fake.torrents = { FakeTransmission::transfer(3, "ccc", 6, 1.0) };
    pass();
    EXPECT_FALSE(m_engine->dockProgress());

    m_fake.torrents = { small };
    pass();
    m_engine->stop();
    EXPECT_FALSE(m_engine->dockProgress());
}

// The daemon forgets a stop that comes while the transfer is checked, and starts the transfer once
// the check is over. Each case: the status when the user pauses, then those the next passes read
// (the daemon here ignores every stop); how many stops the engine sends again.
TEST_F(DownloadEngineCommands, APauseTheDaemonDroppedDuringTheCheckIsSentAgainOnce)
{
    struct Case
    {
        const char* what;
        int statusAtPause;
        QList<int> statusesAfter;
        int stopsAgain;
    };
    // A stop is sent again only if the pause came during a check or the wait for one (2 or 1) and
    // the transfer is then seen queued, downloading or seeding (3, 4, 6). In { 2, 4, 4, 4 } the
    // second pass sends it and the next two do not repeat it. One stopped reading does not settle
    // the matter, as { 0, 4 } still needs a stop; two in a row do, so { 0, 0, 4 } sends none. The
    // pause at status 4 is not followed up, even when a check comes later.
    const Case cases[] = {
        { "started once checked", 2, { 2, 4, 4, 4 }, 1 },
        { "started once checked, seeding", 2, { 6, 6 }, 1 },
        { "waiting for its check when paused", 1, { 2, 3 }, 1 },
        { "seen stopped a moment before the daemon starts it", 2, { 0, 4 }, 1 },
        { "kept stopped once checked", 2, { 0, 0, 4 }, 0 },
        { "never checked: the stop lands at the daemon's next tick", 4, { 4, 0, 2, 4 }, 0 },
    };
    // Answers with success but leaves the status alone, so only setStatus changes it.
    m_fake.answer("torrent-stop", [](const QJsonObject&) { return QJsonObject(); });
    // Each case takes a new id and hash, so what the engine remembers of one pause cannot reach
    // the next case.
    int id = 10;
    for (const Case& c : cases) {
        const QString hash = QStringLiteral("h%1").arg(id);
        auto setStatus = [&](int status) { m_fake.torrents = { FakeTransmission::transfer(id, hash, status, 0.4) }; };
        setStatus(c.statusAtPause);
        pass();
        QCoro::waitFor(m_engine->simple("torrent-stop", torrent(0)));
        // Drops the user's own stop, leaving those the engine sends again.
        m_fake.clearCalls();

        for (const int status : c.statusesAfter) {
            setStatus(status);
            pass();
        }

        const QList<FakeTransmission::Call> stops = m_fake.calls("torrent-stop");
        EXPECT_EQ(stops.size(), c.stopsAgain) << c.what;
        for (const FakeTransmission::Call& stop : stops)
            EXPECT_EQ(stop.arguments, ids(id)) << c.what;
        EXPECT_TRUE(m_engine->pausedByUser().contains(hash)) << c.what;
        ++id;
    }
}

// A start asked since the pause, by the user or by the engine itself, is the last word.
TEST_F(DownloadEngineCommands, APauseFollowedByAStartIsNotSentAgain)
{
    m_fake.answer("torrent-stop", [](const QJsonObject&) { return QJsonObject(); });
    m_fake.answer("torrent-start", [](const QJsonObject&) { return QJsonObject(); });
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 2, 0.4) };
    pass();
    QCoro::waitFor(m_engine->simple("torrent-stop", torrent(0)));
    QCoro::waitFor(m_engine->simple("torrent-start", torrent(0)));
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 4, 0.4) };
    pass();
    EXPECT_EQ(m_fake.calls("torrent-stop").size(), 1); // the user's own

    // Added paused to start at a date, checked, paused by the user meanwhile: the date comes.
    ASSERT_TRUE(QCoro::waitFor(m_engine->schedule(ReleaseResult { .link = "magnet:?xt=urn:btih:later" },
        ReleaseQuery { "Plus tard" }, "/tmp", m_clock.now().addSecs(60))));
    QJsonObject later = m_fake.torrents.last().toObject();
    auto setStatus = [&](int status) {
        later.insert("status", status);
        m_fake.torrents = { later };
    };
    setStatus(2);
    pass();
    QCoro::waitFor(m_engine->simple("torrent-stop", m_engine->torrents().last()));
    m_fake.clearCalls();
    // Stopped for a single pass, then running: the table above expects a new stop for that. None
    // comes here because the start sent on the due date cancels the pause.
    setStatus(0);
    m_clock.advance(61s);
    pass();
    ASSERT_EQ(m_fake.calls("torrent-start").size(), 1);
    setStatus(4);
    pass();
    EXPECT_TRUE(m_fake.calls("torrent-stop").isEmpty());
}
