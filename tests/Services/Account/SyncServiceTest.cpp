#include "LogCapture.h"
#include "Models/MediaKey.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "SupabaseClientFixture.h"
#include "SyncMachine.h"
#include "TestSandbox.h"
#include "TitleFixtures.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// One computer against the fake server, which holds no row and takes every write.
class SyncServiceTest : public SupabaseClientFixture
{
protected:
    SyncServiceTest()
    {
        m_settings.setAutoFetchMetadata(false);
        m_settings.setRenameAfterMatch(false);
        m_server.fallback([](const RecordedRequest& request) {
            return request.method == "GET" ? FakeResponse::json("[]") : FakeResponse::json("", 201);
        });
    }
    SyncMachine& machine(bool signedIn = true)
    {
        if (signedIn) {
            EXPECT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(session())), AccountService::SessionSecret));
        }
        m_machine = std::make_unique<SyncMachine>(m_sandbox.path(u"vimbo.sqlite"_s), *m_client, m_clock, m_settings);
        return *m_machine;
    }
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QByteArray& method, const QString& table) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : m_server.requests()) {
            if (request.method == method && request.path == u"/rest/v1/"_s + table)
                found.append(request);
        }
        return found;
    }
    void drive(QCoro::Task<> task) { TestTasks::drive(std::move(task), m_clock); }

    TestSandbox m_sandbox;
    UserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    std::unique_ptr<SyncMachine> m_machine;
};

TEST_F(SyncServiceTest, ChangesAtZeroTwoAndFiveSecondsMakeOneRunAtNineSeconds)
{
    SyncService& sync = *machine().sync;
    std::optional<std::chrono::milliseconds> startedAt;
    QObject::connect(&m_server, &FakeHttpServer::requestReceived, &m_server, [&](const RecordedRequest&) {
        if (!startedAt)
            startedAt = m_clock.monotonic();
    });
    const std::chrono::milliseconds start = m_clock.monotonic();

    sync.scheduleSync();
    m_clock.advance(2s);
    sync.scheduleSync();
    m_clock.advance(3s);
    sync.scheduleSync();
    TestTasks::turnUntil([&] { return startedAt && sync.state() == SyncService::State::idle; }, m_clock);
    m_clock.advance(30s);
    QCoreApplication::processEvents();

    EXPECT_EQ(*startedAt - start, 9s);
    EXPECT_EQ(requestsTo("GET", u"vimbo_progress"_s).size(), 1);
}

TEST_F(SyncServiceTest, SignedOutNothingIsScheduledNorSent)
{
    SyncMachine& signedOut = machine(false);
    QSignalSpy states(signedOut.sync.get(), &SyncService::stateChanged);
    const std::size_t sleepers = m_clock.pendingSleepers();
    signedOut.sync->scheduleSync();
    EXPECT_EQ(m_clock.pendingSleepers(), sleepers);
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
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo("GET", u"vimbo_progress"_s).size(), 1);
}

TEST_F(SyncServiceTest, FourHundredAndOneProgressRowsGoUpInTwoRequests)
{
    SyncMachine& computer = machine();
    LibraryItem series = TitleFixtures::series(u"Kaamelott"_s, 2005);
    series.media.libraryKey = u"/series/Kaamelott"_s;
    for (qint64 episode = 1; episode <= 401; ++episode) {
        VideoFile file = TitleFixtures::addFile(series, 1, episode);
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
    EXPECT_EQ(computer.database->value(SyncService::LastSyncKey), QString::number(m_clock.now().toSecsSinceEpoch()));

    SyncService again(*computer.account, *computer.store, m_clock);
    EXPECT_EQ(again.lastSync(), computer.sync->lastSync());
}

TEST_F(SyncServiceTest, AStoredTimeThatIsNotAWholeNumberTextIsIgnored)
{
    SyncMachine& computer = machine();
    for (const QString& stored : { u""_s, u"hier"_s, u" 1797163200"_s, u"1797163200 "_s }) {
        computer.database->setValue(stored, SyncService::LastSyncKey);
        SyncService fresh(*computer.account, *computer.store, m_clock);
        EXPECT_FALSE(fresh.lastSync()) << stored.toStdString();
    }
    computer.database->setValue(u"1797163200.25"_s, SyncService::LastSyncKey);
    SyncService fresh(*computer.account, *computer.store, m_clock);
    EXPECT_EQ(fresh.lastSync(), QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0, 250), Qt::UTC));
}

TEST_F(SyncServiceTest, AFailedPullEndsTheRunWithAFrenchTextAndNoNewDate)
{
    SyncMachine& computer = machine();
    m_server.route("GET", u"/rest/v1/vimbo_user_data"_s, FakeResponse::json(R"({"message":"panne du serveur"})", 500));
    LogCapture logs;

    drive(computer.sync->sync());

    EXPECT_EQ(computer.sync->state(), SyncService::State::failed);
    EXPECT_EQ(computer.sync->failure(), u"Le serveur a répondu 500."_s);
    EXPECT_FALSE(computer.sync->lastSync());
    EXPECT_TRUE(requestsTo("GET", u"vimbo_collections"_s).isEmpty()) << "later steps do not run";
    EXPECT_TRUE(logs.contains(u"Synchronisation échouée : "_s + computer.sync->failure()));
}

TEST_F(SyncServiceTest, ForgettingASeriesProgressRemovesAllItsEpisodesInOneRequest)
{
    SyncMachine& computer = machine();
    LibraryItem series = TitleFixtures::series(u"Kaamelott"_s, 2005);
    computer.sync->forgetProgress(series);
    TestTasks::turnUntil([&] { return !requestsTo("DELETE", u"vimbo_progress"_s).isEmpty(); }, m_clock);

    const RecordedRequest removal = requestsTo("DELETE", u"vimbo_progress"_s).first();
    EXPECT_EQ(removal.queryValue(u"user_id"_s), u"eq.utilisateur-a"_s);
    EXPECT_EQ(removal.queryValue(u"media_key"_s),
        u"eq."_s + MediaKey::make(MediaKind::series, std::nullopt, u"Kaamelott"_s, 2005));
}

TEST_F(SyncServiceTest, ForgettingProgressWhileSignedOutSendsNothingAndSaysWhy)
{
    SyncMachine& signedOut = machine(false);
    LogCapture logs;
    signedOut.sync->forgetProgress(TitleFixtures::film(u"Drive"_s));
    TestTasks::turnUntil([&] { return logs.contains(u"Effacement distant impossible"_s); }, m_clock);
    EXPECT_TRUE(logs.contains(u"Effacement distant impossible : Aucun compte connecté."_s));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

} // namespace
