// The refresh cycle over a fake daemon endpoint: pace, completions, artwork, passes that never overlap,
// a vanished daemon.
#include "FakeEngineFixture.h"
#include "LogCapture.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <csignal>

using namespace std::chrono_literals;

namespace {

QJsonObject withFiles(QJsonObject entry)
{
    entry.insert(
        "files", QJsonArray { QJsonObject { { "name", "Film (2020)/film.mkv" }, { "length", 1'000'000'000 } } });
    entry.insert("fileStats", QJsonArray { QJsonObject { { "bytesCompleted", 1'000'000'000 }, { "wanted", true } } });
    return entry;
}

/// A transfer named `name` whose one file is `file`.
QJsonObject withFile(QJsonObject entry, const QString& name, const QString& file)
{
    entry.insert("name", name);
    entry.insert("files", QJsonArray { QJsonObject { { "name", file }, { "length", 1'000'000'000 } } });
    entry.insert("fileStats", QJsonArray { QJsonObject { { "bytesCompleted", 0 }, { "wanted", true } } });
    return entry;
}

} // namespace

using DownloadEngineRefresh = FakeEngineFixture;

TEST_F(DownloadEngineRefresh, PollsEveryOneAndAHalfSecondsWhileDownloadingElseEveryFive)
{
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 4, 0.4) };
    QList<std::chrono::milliseconds> polls;
    m_fake.answer("torrent-get", [&](const QJsonObject&) {
        polls.append(m_clock.monotonic());
        return QJsonObject { { "torrents", m_fake.torrents } };
    });
    ASSERT_TRUE(startEngine()) << m_engine->lastErrorText().toStdString();
    // Virtual time moves only while both loops sleep: a pass in flight takes real time only.
    auto nextPoll = [&] {
        const qsizetype count = polls.size();
        while (polls.size() == count) {
            if (!waitUntil([&] { return m_clock.pendingSleepers() == 2; }))
                return false;
            m_clock.advanceToNextDeadline();
        }
        return waitUntil([&] { return m_clock.pendingSleepers() == 2; });
    };

    ASSERT_TRUE(nextPoll());
    EXPECT_EQ(polls.last() - polls[polls.size() - 2], 1500ms);

    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 0, 0.4) }; // paused: nothing moves
    ASSERT_TRUE(nextPoll());
    ASSERT_TRUE(nextPoll());
    EXPECT_EQ(polls.last() - polls[polls.size() - 2], 5000ms);
}

TEST_F(DownloadEngineRefresh, ACompletionIsReportedOnceWithItsFilesAndAgainAfterDroppingBelowFull)
{
    m_fake.torrents = { withFiles(FakeTransmission::transfer(1, "aaa", 4, 0.5)) };
    ASSERT_TRUE(startEngine());
    QList<Torrent> reported;
    m_engine->setOnCompletion([&](const Torrent& torrent) { reported.append(torrent); });

    m_fake.torrents = { withFiles(FakeTransmission::transfer(1, "aaa", 6, 1.0)) };
    pass();
    pass();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0].hash, "aaa");
    ASSERT_EQ(reported[0].files.size(), 1);
    EXPECT_EQ(reported[0].files[0].name, "Film (2020)/film.mkv");
    EXPECT_EQ(m_engine->torrents()[0].files, reported[0].files); // carried over by later polls
    EXPECT_TRUE(m_engine->heldFiles().files.contains("/tmp/Film (2020)/film.mkv"));

    m_fake.torrents = { withFiles(FakeTransmission::transfer(1, "aaa", 2, 0.7)) }; // verified again
    pass();
    m_fake.torrents = { withFiles(FakeTransmission::transfer(1, "aaa", 6, 1.0)) };
    pass();
    EXPECT_EQ(reported.size(), 2);
}

// A completion is announced once in the transfer's life: not again at the next launch (the record
// outlives the engine), again once it fell below 100 % or left the list and came back.
TEST_F(DownloadEngineRefresh, ACompletionIsReportedOnceInTheTransfersLifeNotAtEachLaunch)
{
    QSet<QString> record;
    const DownloadEngine::CompletionRecord kept { [&] { return record; },
        [&](const QSet<QString>& hashes) { record = hashes; } };
    QStringList reported;
    auto launch = [&] {
        m_engine = std::make_unique<DownloadEngine>(m_settings, m_clock);
        m_engine->setCompletionRecord(kept);
        m_engine->setOnCompletion([&](const Torrent& torrent) { reported.append(torrent.hash); });
        QCoro::waitFor(m_engine->start());
        return m_engine->isRunning();
    };
    m_fake.recordAsOurDaemon(m_sandbox.root());
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 6, 1.0), FakeTransmission::transfer(2, "bbb", 4, 0.5) };
    ASSERT_TRUE(launch());
    ASSERT_EQ(reported, QStringList { "aaa" });
    EXPECT_EQ(record, QSet<QString> { "aaa" });

    m_engine.reset(); // the program quits; "bbb" completes meanwhile
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 6, 1.0), FakeTransmission::transfer(2, "bbb", 6, 1.0) };
    ASSERT_TRUE(launch());
    EXPECT_EQ(reported, QStringList({ "aaa", "bbb" }));

    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 2, 0.7), FakeTransmission::transfer(2, "bbb", 6, 1.0) };
    QCoro::waitFor(m_engine->refresh());
    EXPECT_EQ(record, QSet<QString> { "bbb" });
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 6, 1.0), FakeTransmission::transfer(2, "bbb", 6, 1.0) };
    QCoro::waitFor(m_engine->refresh());
    EXPECT_EQ(reported, QStringList({ "aaa", "bbb", "aaa" }));

    QCoro::waitFor(m_engine->remove(m_engine->torrents()[1], false));
    EXPECT_EQ(record, QSet<QString> { "aaa" });
    m_fake.torrents.append(FakeTransmission::transfer(3, "bbb", 6, 1.0)); // added anew
    QCoro::waitFor(m_engine->refresh());
    EXPECT_EQ(reported, QStringList({ "aaa", "bbb", "aaa", "bbb" }));
}

// The record is set while the library's first load holds the database: it is read at the first
// pass that needs it, once, not when set.
TEST_F(DownloadEngineRefresh, TheCompletionRecordIsReadAtTheFirstPassNotWhenSet)
{
    int reads = 0;
    m_engine = std::make_unique<DownloadEngine>(m_settings, m_clock);
    m_engine->setCompletionRecord({ [&] {
                                       ++reads;
                                       return QSet<QString> { "aaa" };
                                   },
        [](const QSet<QString>&) {} });
    EXPECT_EQ(reads, 0);

    QStringList reported;
    m_engine->setOnCompletion([&](const Torrent& torrent) { reported.append(torrent.hash); });
    m_fake.recordAsOurDaemon(m_sandbox.root());
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 6, 1.0), FakeTransmission::transfer(2, "bbb", 6, 1.0) };
    QCoro::waitFor(m_engine->start());
    QCoro::waitFor(m_engine->refresh());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(reported, QStringList { "bbb" });
}

// The files of transfers still downloading are protected too. Each list is read once, and again
// only when the transfer's size or name changes: a magnet's metadata came, a rename.
TEST_F(DownloadEngineRefresh, FileListsOfUnfinishedTransfersAreReadOncePerTransfer)
{
    ASSERT_TRUE(startQuiet());
    QJsonObject magnet = FakeTransmission::transfer(2, "bbb", 4, 0.0);
    magnet.insert("totalSize", 0);
    m_fake.torrents = { withFile(FakeTransmission::transfer(1, "aaa", 4, 0.5), "Film", "Film/film.mkv"), magnet };
    auto listsAsked = [&] {
        QList<QJsonArray> ids;
        for (const FakeTransmission::Call& call : m_fake.calls("torrent-get")) {
            if (call.arguments.value("fields").toArray().contains("files"))
                ids.append(call.arguments.value("ids").toArray());
        }
        return ids;
    };

    pass();
    pass();
    EXPECT_EQ(listsAsked(), QList<QJsonArray> { QJsonArray { 1 } });
    // The magnet's files are not known yet: its own folder is held whole.
    EXPECT_EQ(m_engine->heldFiles(), (HeldFiles { { "/tmp/Film/film.mkv" }, { "/tmp/Transfert 2" } }));

    m_fake.torrents[1] = withFile(FakeTransmission::transfer(2, "bbb", 4, 0.0), "Serie", "Serie/e01.mkv");
    m_fake.torrents[0] = withFile(FakeTransmission::transfer(1, "aaa", 4, 0.6), "Film (2020)", "Film (2020)/film.mkv");
    pass();
    pass();
    const QList<QJsonArray> asked = listsAsked();
    ASSERT_EQ(asked.size(), 2);
    QList<qint64> ids;
    for (const QJsonValue& id : asked[1])
        ids.append(id.toInteger());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<qint64>({ 1, 2 }));
    EXPECT_EQ(m_engine->heldFiles(), (HeldFiles { { "/tmp/Film (2020)/film.mkv", "/tmp/Serie/e01.mkv" }, {} }));
}

TEST_F(DownloadEngineRefresh, AnIdenticalReplyIsNotPublishedAgain)
{
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 4, 0.4) };
    ASSERT_TRUE(startEngine());
    int published = 0;
    QObject::connect(m_engine.get(), &DownloadEngine::torrentsChanged, [&] { ++published; });

    pass();
    pass();
    EXPECT_EQ(published, 0);
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 4, 0.5) };
    pass();
    EXPECT_EQ(published, 1);
}

// A daemon stalling under disk load: callers that come during a pass share one following pass.
TEST_F(DownloadEngineRefresh, PassesNeverOverlapAndWaitingCallersShareTheNextPass)
{
    ASSERT_TRUE(startEngine());
    m_engine->pausePolling(); // no transfer: the loop stops, the test drives the passes
    m_fake.clearCalls();
    m_fake.delay("torrent-get", 300ms);

    auto first = m_engine->refresh();
    auto second = m_engine->refresh();
    auto third = m_engine->refresh();
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    QCoro::waitFor(std::move(third));

    const QList<FakeTransmission::Call> gets = m_fake.calls("torrent-get");
    ASSERT_EQ(gets.size(), 2);
    EXPECT_GE(gets[1].receivedAt - gets[0].receivedAt, 300ms); // sent only once the first had its answer
}

TEST_F(DownloadEngineRefresh, ASlowArtworkLookUpHoldsUpNeitherPassesNorCompletions)
{
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 6, 1.0), FakeTransmission::transfer(2, "bbb", 4, 0.2) };
    QObject gate;
    QList<std::pair<QString, MediaKind>> asked;
    int completions = 0;
    m_fake.recordAsOurDaemon(m_sandbox.root());
    m_engine = std::make_unique<DownloadEngine>(m_settings, m_clock);
    m_engine->setOnCompletion([&](const Torrent&) { ++completions; });
    m_engine->setArtworkResolver([&](QString name, MediaKind kind) -> QCoro::Task<std::optional<Artwork>> {
        asked.append({ name, kind });
        // Renamed again only once this look-up has resumed and the next one waits.
        co_await qCoro(&gate, &QObject::objectNameChanged);
        co_return Artwork { "Film", "https://images.example/poster.jpg" };
    });

    QCoro::waitFor(m_engine->start());
    pass();
    pass();

    EXPECT_EQ(completions, 1);
    EXPECT_EQ(asked.size(), 1); // one look-up at a time; the second waits for the first
    gate.setObjectName("fini");
    EXPECT_TRUE(waitUntil([&] { return asked.size() == 2; }));
    gate.setObjectName("encore");
    EXPECT_TRUE(waitUntil([&] { return m_engine->posterURL(m_engine->torrents()[1]).has_value(); }));
    EXPECT_EQ(m_engine->label(m_engine->torrents()[0]), "Film");
}

TEST(DownloadEngineArtworkKind, SeriesNamesUnlessACollection)
{
    EXPECT_EQ(DownloadEngine::artworkKind("Some.Show.S02E05.1080p"), MediaKind::series);
    EXPECT_EQ(DownloadEngine::artworkKind("Show Saison 3"), MediaKind::series);
    EXPECT_EQ(DownloadEngine::artworkKind("Film.2019.1080p"), MediaKind::movie);
    EXPECT_EQ(DownloadEngine::artworkKind("The.Saga.S01.Pack"), MediaKind::movie);
    EXPECT_EQ(DownloadEngine::artworkKind("Série complète MULTI"), MediaKind::series);
}

TEST_F(DownloadEngineRefresh, PausingThePollsWaitsForEveryTransferToBeComplete)
{
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 4, 0.4) };
    ASSERT_TRUE(startEngine());

    m_engine->pausePolling();
    EXPECT_TRUE(m_engine->isPolling());
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 6, 1.0) };
    pass();
    m_engine->pausePolling();
    EXPECT_FALSE(m_engine->isPolling());
    m_engine->resumePolling();
    EXPECT_TRUE(m_engine->isPolling());
}

// File names come from the torrent: one that climbs out of the download folder holds nothing.
TEST_F(DownloadEngineRefresh, HeldFilesStayInsideTheDownloadFolder)
{
    QJsonObject entry = FakeTransmission::transfer(1, "aaa", 6, 1.0, "/srv/Films");
    QJsonArray files;
    QJsonArray stats;
    for (const char* name : { "Film/film.mkv", "../../home/user/.bashrc", "/etc/passwd", "Film/../../../x.mkv" }) {
        files.append(QJsonObject { { "name", name }, { "length", 10 } });
        stats.append(QJsonObject { { "bytesCompleted", 10 } });
    }
    entry.insert("files", files);
    entry.insert("fileStats", stats);
    m_fake.torrents = { entry };

    ASSERT_TRUE(startEngine());

    EXPECT_EQ(m_engine->heldFiles(), (HeldFiles { { "/srv/Films/Film/film.mkv" }, {} }));
}

// A transfer's name comes from the torrent: unlisted, it holds its own entry of the download folder,
// named as the daemon writes it (its cleaning, checked against the daemon itself in
// TransferRootDaemonTest), never that folder itself nor anything outside it.
TEST(TransferRoot, IsTheTransfersOwnEntryUnderItsFolderOrNothing)
{
    struct Case
    {
        QString folder;
        QString name;
        std::optional<QString> root;
    };
    const QList<Case> cases {
        { "/srv/Films", "Film (2020)", "/srv/Films/Film (2020)" },
        { "/srv/Films/", "film.mkv", "/srv/Films/film.mkv" },
        { "/srv/Films", "Pack/Film", "/srv/Films/Pack_Film" },
        { "/srv/Films", "/etc", "/srv/Films/_etc" },
        { "/srv/Films", "~", "/srv/Films/~" },
        { "/srv/Films", "./Film/.", "/srv/Films/._Film_" },
        { "/srv/Films", "", std::nullopt },
        { "/srv/Films", "/", "/srv/Films/_" },
        { "/srv/Films", ".", std::nullopt },
        { "/srv/Films", "./", "/srv/Films/._" },
        { "/srv/Films", "..", std::nullopt },
        { "/srv/Films", "../Séries", "/srv/Films/.._Séries" },
        { "/srv/Films", "Film/../../..", "/srv/Films/Film_.._.._" },
        { "/srv/Films", " . ", std::nullopt },
        { "/srv/Films", QStringLiteral("Film") + QChar(0) + "/..", std::nullopt },
        { "Films", "Film", std::nullopt },
        { "", "Film", std::nullopt },
    };
    for (const Case& c : cases) {
        Torrent torrent;
        torrent.downloadDir = c.folder;
        torrent.name = c.name;
        EXPECT_EQ(DownloadEngine::transferRoot(torrent), c.root)
            << c.folder.toStdString() << " + " << c.name.toStdString();
    }
}

// Launched over a library already downloaded, the first pass finds every transfer complete: their
// file lists, and that of the transfer still downloading, come in one call, and an id beyond 32
// bits still finds its own.
TEST_F(DownloadEngineRefresh, TheFirstPassLoadsTheFileListsOfAllTransfersInOneCall)
{
    constexpr qint64 WideID = (qint64(1) << 40) + 1;
    for (int id = 1; id <= 40; ++id) {
        QJsonObject entry = withFiles(FakeTransmission::transfer(id, QStringLiteral("h%1").arg(id), 6, 1.0));
        if (id == 40)
            entry.insert("id", WideID);
        m_fake.torrents.append(entry);
    }
    m_fake.torrents.append(FakeTransmission::transfer(41, "h41", 4, 0.5));
    m_fake.recordAsOurDaemon(m_sandbox.root());
    m_engine = std::make_unique<DownloadEngine>(m_settings, m_clock);
    QList<Torrent> reported;
    m_engine->setOnCompletion([&](const Torrent& torrent) { reported.append(torrent); });

    QCoro::waitFor(m_engine->start());

    ASSERT_EQ(reported.size(), 40);
    for (const Torrent& torrent : reported)
        EXPECT_EQ(torrent.files.size(), 1) << torrent.id;
    EXPECT_EQ(reported.last().id, WideID);
    QList<FakeTransmission::Call> fileCalls = m_fake.calls("torrent-get");
    // The pass's other steps ask about transfers too (the write watch): only the file lists count.
    fileCalls.removeIf(
        [](const FakeTransmission::Call& call) { return !call.arguments.value("fields").toArray().contains("files"); });
    ASSERT_EQ(fileCalls.size(), 1);
    EXPECT_EQ(fileCalls[0].arguments.value("ids").toArray().size(), 41);
}

TEST_F(DownloadEngineRefresh, WithTheDaemonGoneTheThirdFailedPassEndsTheRunningState)
{
    m_fake.torrents = { FakeTransmission::transfer(1, "aaa", 4, 0.4) }; // downloading: a pass every 1.5 s
    ASSERT_TRUE(startEngine());
    const std::optional<EngineState> recorded = DownloadEngine::readState();
    ASSERT_TRUE(recorded);
    LogCapture log;

    ::kill(recorded->pid, SIGKILL);
    m_fake.fail("torrent-get", "échec");
    ASSERT_TRUE(pollUntil([&] { return !m_engine->isRunning(); }));

    EXPECT_TRUE(log.contains("Moteur disparu après 3 tentatives"));
    EXPECT_FALSE(m_engine->isBusy());
    EXPECT_FALSE(m_engine->lastError()); // still meant to run: the watchdog takes over
    EXPECT_FALSE(DownloadEngine::readState());
}
