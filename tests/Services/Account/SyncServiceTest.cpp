/*
 * Checks when runs start, what they send and how they end, on a clock that the tests move
 * themselves. Each test makes its machine first. The timing tests record starts with runStarts()
 * and let time go by with secondsPass(), while the others await sync() or act while a request is
 * held. Results are read from the requests the server recorded, the service's state and date, the
 * database and the log.
 */
#include "LogCapture.h"
#include "SyncServiceFixture.h"
#include "TestWait.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class SyncServiceTest : public SyncServiceFixture
{
protected:
    /// The clock's time at each start of a run.
    [[nodiscard]] std::shared_ptr<QList<std::chrono::milliseconds>> runStarts(const SyncService& sync)
    {
        // Shared between the connection and the test, so the list lives as long as either needs
        // it. Connect before the first change, or an early start is missed.
        auto starts = std::make_shared<QList<std::chrono::milliseconds>>();
        QObject::connect(&sync, &SyncService::stateChanged, &m_server, [this, starts, &sync] {
            // The signal also tells of a run's end, which must not be counted as a start.
            if (sync.state() == SyncService::State::syncing)
                starts->append(m_clock.monotonic());
        });
        return starts;
    }
    /// Moves the clock a second at a time, each second's run (if one starts) let to its end.
    void secondsPass(int seconds, const SyncService& sync, const std::function<void()>& eachSecond = {})
    {
        for (int second = 0; second < seconds; ++second) {
            // Small steps keep the recorded times exact: a run due at a given second starts with
            // the clock there, and a change made after it is dated from that second rather than
            // from the end of one long jump.
            m_clock.advance(1s);
            settle(sync);
            // Called once the second's run has ended, so a change made here comes after that run
            // and needs another.
            if (eachSecond)
                eachSecond();
        }
    }
};

// Later changes of a burst never postpone its run: changes keep coming while a film plays.
TEST_F(SyncServiceTest, ARunComesAtMostTheDebounceAfterTheFirstChangeOfABurst)
{
    SyncService& sync = *machine().sync;
    const auto starts = runStarts(sync);
    const std::chrono::milliseconds start = m_clock.monotonic();

    // The first change sets the time of the run. Those at 2 s and 3 s fall before it and are
    // covered by it, without moving it.
    sync.scheduleSync();
    secondsPass(2, sync);
    sync.scheduleSync();
    secondsPass(1, sync);
    sync.scheduleSync(); // 3 s
    secondsPass(2, sync);
    sync.scheduleSync(); // 5 s, after the run: a burst of its own
    // Takes the clock to 15 s, enough for the second burst's run and for an unwanted third one to
    // show.
    secondsPass(10, sync);

    ASSERT_EQ(starts->size(), 2);
    EXPECT_EQ(starts->at(0) - start, SyncService::Debounce);
    EXPECT_EQ(starts->at(1) - start, 5s + SyncService::Debounce);
    EXPECT_EQ(requestsTo("GET", u"vimbo_progress"_s).size(), 2);
}

// The player saves progress every second; a favourite marked just before must still reach friends.
TEST_F(SyncServiceTest, PlaybackProgressNeverPostponesAMarkAndAsksForARunOnItsOwnCeiling)
{
    SyncMachine& computer = machine();
    const LibraryItem film = plantFilm(u"Drive"_s);
    const auto starts = runStarts(*computer.sync);
    const std::chrono::milliseconds start = m_clock.monotonic();
    double position = 0;
    // The position grows by one with each call, so that each report is a real change.
    const auto play = [&] { computer.store->recordProgress(film.files.first().id, position += 1, 6000, false); };

    // Progress comes before the mark on purpose: the long wait it asks for is already pending when
    // the mark needs the shorter one.
    play();
    computer.store->toggleFavorite(computer.item(u"Drive"_s));
    secondsPass(90, *computer.sync, play);

    // Over 90 reports, one a second, only two runs start: the mark's, which takes the progress
    // along, and one on the playback ceiling. If each report postponed the run, the second would
    // never come while the film plays.
    ASSERT_EQ(starts->size(), 2);
    EXPECT_EQ(starts->at(0) - start, SyncService::Debounce);
    const QList<RecordedRequest> marks = requestsTo("POST", u"vimbo_user_data"_s);
    ASSERT_FALSE(marks.isEmpty());
    // The body is an array of rows, so the favourite is looked for in its first element.
    EXPECT_TRUE(QJsonDocument::fromJson(marks.first().body)[0][u"favorite"_s].toBool());
    // The first report after that run asks for the next one, a ceiling later.
    EXPECT_EQ(starts->at(1) - start, SyncService::Debounce + SyncService::PlaybackDebounce);
}

// A run reads the library step by step: one under way may have read it before the change.
TEST_F(SyncServiceTest, AChangeDueDuringARunGetsARunAfterIt)
{
    SyncMachine& computer = machine();
    const LibraryItem film = plantFilm(u"Drive"_s);
    holdNext("GET", u"vimbo_user_data"_s);
    bool firstEnded = false;
    auto first = TestTasks::markDone(computer.sync->sync(), firstEnded);
    waitForHold();

    computer.store->toggleFavorite(film);
    // The change's wait runs out while the first run is still held, so its run falls due when it
    // cannot start.
    m_clock.advance(SyncService::Debounce);
    release();
    // All three conditions are needed: the second read alone shows that a run followed, but not
    // that it has finished.
    ASSERT_TRUE(TestWait::until([&] {
        return firstEnded && requestsTo("GET", u"vimbo_user_data"_s).size() == 2
            && computer.sync->state() == SyncService::State::idle;
    })) << "no run followed";

    const QList<RecordedRequest> marks = requestsTo("POST", u"vimbo_user_data"_s);
    // The film had no marks when the first run began, so the single push belongs to the second run
    // and carries the favourite.
    ASSERT_EQ(marks.size(), 1);
    EXPECT_TRUE(QJsonDocument::fromJson(marks.first().body)[0][u"favorite"_s].toBool());
}

TEST_F(SyncServiceTest, SignedOutNothingIsScheduledNorSent)
{
    SyncMachine& signedOut = machine(false);
    QSignalSpy states(signedOut.sync.get(), &SyncService::stateChanged);
    // Compared with a count taken beforehand, as other parts of the machine may already be waiting
    // on the clock.
    const std::size_t sleepers = m_clock.pendingSleepers();
    signedOut.sync->scheduleSync();
    EXPECT_EQ(m_clock.pendingSleepers(), sleepers);
    // Asking directly must end as quietly as scheduling: the task finishes with no change of state
    // and no request.
    drive(signedOut.sync->sync());
    EXPECT_TRUE(states.isEmpty());
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SyncServiceTest, TwoCallersDuringARunJoinItAndNoSecondRunFollows)
{
    SyncService& sync = *machine().sync;
    bool first = false;
    bool second = false;
    auto one = TestTasks::markDone(sync.sync(), first);
    auto two = TestTasks::markDone(sync.sync(), second);
    TestTasks::turnUntil([&] { return first && second; }, m_clock);
    // One more turn of the event loop gives a wrongly queued second run the chance to start before
    // the reads are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo("GET", u"vimbo_progress"_s).size(), 1);
}

TEST_F(SyncServiceTest, FourHundredAndOneProgressRowsGoUpInTwoRequests)
{
    SyncMachine& computer = machine();
    LibraryItem series = TitleFixtures::series(u"Kaamelott"_s, 2005);
    series.media.libraryKey = u"/series/Kaamelott"_s;
    // One more than a request holds: 401 rows make one request of 400 and one of 1. With 400 the
    // split would not be seen.
    for (qint64 episode = 1; episode <= 401; ++episode) {
        VideoFile file = TitleFixtures::addFile(series, 1, episode);
        // Set on the series' own entry, since `file` is a copy and a path given to it would not
        // reach the planted title.
        series.files.last().path = u"/series/Kaamelott/"_s + file.filename;
        TitleFixtures::setProgress(series, file, 60, 420);
    }
    computer.plant(series);

    drive(computer.sync->sync());

    const QList<RecordedRequest> upserts = requestsTo("POST", u"vimbo_progress"_s);
    ASSERT_EQ(upserts.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(upserts[0].body).array().size(), 400);
    EXPECT_EQ(QJsonDocument::fromJson(upserts[1].body).array().size(), 1);
}

TEST_F(SyncServiceTest, TheLastRunsTimeIsKeptInTheDatabaseForTheNextLaunch)
{
    SyncMachine& computer = machine();
    drive(computer.sync->sync());
    ASSERT_TRUE(computer.sync->lastSync());
    EXPECT_EQ(computer.sync->lastSync(), m_clock.now());
    // Stored as text, in seconds since 1970.
    EXPECT_EQ(computer.database->value(SyncService::LastSyncKey), QString::number(m_clock.now().toSecsSinceEpoch()));

    // A second service on the same account and store stands for the next launch. It runs nothing,
    // so the date it gives can only come from the database.
    SyncService again(*computer.account, *computer.store, m_clock);
    EXPECT_EQ(again.lastSync(), computer.sync->lastSync());
}

// The whole text has to be a number. A word is refused, and so is a number with a space before or
// after it, while a decimal fraction is accepted.
TEST_F(SyncServiceTest, AStoredTimeThatIsNotAWholeNumberTextIsIgnored)
{
    SyncMachine& computer = machine();
    for (const QString& stored : { u""_s, u"hier"_s, u" 1797163200"_s, u"1797163200 "_s }) {
        computer.database->setValue(stored, SyncService::LastSyncKey);
        // A new service for each text, because the stored value is looked at when a service
        // starts.
        SyncService fresh(*computer.account, *computer.store, m_clock);
        EXPECT_FALSE(fresh.lastSync()) << stored.toStdString();
    }
    computer.database->setValue(u"1797163200.25"_s, SyncService::LastSyncKey);
    SyncService fresh(*computer.account, *computer.store, m_clock);
    // 1797163200 is noon UTC on 13 December 2026, and the .25 becomes 250 ms, so the fraction is
    // kept and not rounded away.
    EXPECT_EQ(fresh.lastSync(), QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0, 250), Qt::UTC));
}

TEST_F(SyncServiceTest, AFailedPullEndsTheRunWithAFrenchTextAndNoNewDate)
{
    SyncMachine& computer = machine();
    m_server.route("GET", u"/rest/v1/vimbo_user_data"_s, FakeResponse::json(R"({"message":"panne du serveur"})", 500));
    // Created before the run, so that the failure's line is caught.
    LogCapture logs;

    drive(computer.sync->sync());

    EXPECT_EQ(computer.sync->state(), SyncService::State::failed);
    // The text gives the HTTP status alone: the server's own message, "panne du serveur", is not
    // shown to the user.
    EXPECT_EQ(computer.sync->failure(), u"Le serveur a répondu 500."_s);
    EXPECT_FALSE(computer.sync->lastSync());
    EXPECT_TRUE(requestsTo("GET", u"vimbo_collections"_s).isEmpty()) << "later steps do not run";
    EXPECT_TRUE(logs.contains(u"Synchronisation échouée : "_s + computer.sync->failure()));
}

// A backend whose operator has not yet added the parts' table answers 404 for it, run after run:
// everything else syncs, and the log says so once.
TEST_F(SyncServiceTest, ABackendWithoutThePartsTableStillSyncsTheRestAndSaysSoOnce)
{
    SyncMachine& computer = machine();
    LibraryItem film = TitleFixtures::film(u"La Cité de la peur"_s, 1994);
    for (qint64 part : { 1, 2 }) {
        TitleFixtures::addFile(film);
        // Changed on the film's own entry and before setProgress() is given that entry, so the two
        // parts are distinct when their progress is set.
        film.files.last().part = part;
        TitleFixtures::setProgress(film, film.files.last(), 600, 3000);
    }
    computer.plant(film);
    const QString missing = R"({"code":"42P01","message":"relation \"public.vimbo_progress_parts\" does not exist"})";
    // A missing table refuses reads and writes alike, so every method the run might use on it gets
    // the same 404.
    for (const char* method : { "GET", "POST", "DELETE" })
        m_server.route(method, u"/rest/v1/vimbo_progress_parts"_s, FakeResponse::json(missing.toUtf8(), 404));
    LogCapture logs;

    drive(computer.sync->sync());
    drive(computer.sync->sync());

    EXPECT_EQ(computer.sync->state(), SyncService::State::idle) << computer.sync->failure().toStdString();
    // One push for each run: the 404 is not remembered as a reason to stop trying.
    EXPECT_EQ(requestsTo("POST", u"vimbo_progress_parts"_s).size(), 2);
    EXPECT_EQ(requestsTo("GET", u"vimbo_collections"_s).size(), 2) << "the later steps ran";
    // Both runs met the 404, but only the first writes the line. The same service object has to
    // serve both for this to hold.
    EXPECT_EQ(logs.count(u"la table des parties"_s), 1);
}

// Without the table of resets, a reset title's progress leaves the account as it did before
// resets travelled, parts included; the runs go on without them and the log says so once.
TEST_F(SyncServiceTest, ABackendWithoutTheResetsTableStillForgetsTheTitlesProgressThere)
{
    SyncMachine& computer = machine();
    LibraryItem film = TitleFixtures::film(u"La Cité de la peur"_s, 1994);
    TitleFixtures::addFile(film);
    TitleFixtures::setProgress(film, film.files.last(), 600, 3000);
    computer.plant(film);
    const QString missing = R"({"code":"42P01","message":"relation \"public.vimbo_progress_resets\" does not exist"})";
    // Only the resets' table is missing. Deletions on the progress tables still get the fixture's
    // 201.
    for (const char* method : { "GET", "POST" })
        m_server.route(method, u"/rest/v1/vimbo_progress_resets"_s, FakeResponse::json(missing.toUtf8(), 404));
    LogCapture logs;

    computer.store->resetProgress(computer.item(u"La Cité de la peur"_s));
    // The reset returns before the account has been cleared, so the log line is what tells that
    // the deletions are over and the runs can begin.
    TestTasks::turnUntil([&] { return logs.contains(u"Progression effacée du compte"_s); }, m_clock);
    drive(computer.sync->sync());
    drive(computer.sync->sync());

    // A single deletion on each table: it follows the reset itself, and the two runs after it do
    // not repeat it.
    EXPECT_EQ(requestsTo("DELETE", u"vimbo_progress"_s).size(), 1);
    EXPECT_EQ(requestsTo("DELETE", u"vimbo_progress_parts"_s).size(), 1);
    EXPECT_EQ(computer.sync->state(), SyncService::State::idle) << computer.sync->failure().toStdString();
    EXPECT_EQ(requestsTo("GET", u"vimbo_collections"_s).size(), 2) << "the later steps ran";
    EXPECT_EQ(logs.count(u"la table des réinitialisations"_s), 1);
}

// One row for the whole title, at once and again with every run, dated as the reset here.
TEST_F(SyncServiceTest, AResetGoesToTheBackendAsOneRowForTheWholeTitle)
{
    SyncMachine& computer = machine();
    LibraryItem series = TitleFixtures::series(u"Kaamelott"_s, 2005);
    for (qint64 episode : { 1, 2 }) {
        TitleFixtures::addFile(series, 1, episode);
        TitleFixtures::setProgress(series, series.files.last(), 600, 3000);
    }
    computer.plant(series);

    // Noted before anything can move the clock. The rows sent later must still carry this date,
    // not the time at which they are sent.
    const QDateTime resetAt = m_clock.now();
    computer.store->resetProgress(computer.item(u"Kaamelott"_s));
    // Waits for the push made at once, before a run is asked for; otherwise the run's push could
    // be mistaken for it.
    TestTasks::turnUntil([&] { return !requestsTo("POST", u"vimbo_progress_resets"_s).isEmpty(); }, m_clock);
    drive(computer.sync->sync());

    const QList<RecordedRequest> sent = requestsTo("POST", u"vimbo_progress_resets"_s);
    // One push at once and at least one with the run. The exact number is left open, but each must
    // have the same content.
    ASSERT_GE(sent.size(), 2);
    // Two episodes had progress, yet one object is expected, with no season or episode: the key
    // names the whole show.
    const QJsonArray expected { QJsonObject { { "user_id", u"utilisateur-a"_s },
        { "media_key", MediaKey::make(MediaKind::series, std::nullopt, u"Kaamelott"_s, 2005) },
        { "reset_at", BackendDate::text(resetAt) } } };
    for (const RecordedRequest& request : sent)
        EXPECT_EQ(QJsonDocument::fromJson(request.body).array(), expected);
    EXPECT_TRUE(requestsTo("POST", u"vimbo_progress"_s).isEmpty()) << "nothing left to send of the show";
    // With the resets' table present the row does the work, and the deletions used without that
    // table must not be sent.
    EXPECT_TRUE(requestsTo("DELETE", u"vimbo_progress"_s).isEmpty());
}

TEST_F(SyncServiceTest, ForgettingProgressWhileSignedOutSendsNothingAndSaysWhy)
{
    SyncMachine& signedOut = machine(false);
    LogCapture logs;
    // Called directly with a film that was never planted, as only the account's absence matters
    // here.
    signedOut.sync->forgetProgress(TitleFixtures::film(u"Drive"_s), ProgressReset { u"drive"_s, m_clock.now() });
    // The call gives nothing to wait on, so the log line marks its end. Checking the requests any
    // sooner would prove nothing.
    TestTasks::turnUntil([&] { return logs.contains(u"Effacement distant impossible"_s); }, m_clock);
    EXPECT_TRUE(logs.contains(u"Effacement distant impossible : Aucun compte connecté."_s)) << logs.text();
    EXPECT_TRUE(m_server.requests().isEmpty());
}

} // namespace
