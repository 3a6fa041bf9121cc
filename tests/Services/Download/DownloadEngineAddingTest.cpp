// Adding, scheduling and delayed starts over a fake daemon endpoint, on virtual time.
#include "FakeEngineFixture.h"
#include "LogCapture.h"
#include "Platform/AppPaths.h"

#include <QFile>
#include <QJsonDocument>

using namespace std::chrono_literals;

namespace {

ReleaseResult linkRelease(const QString& link, qint64 size = 1'000'000'000)
{
    ReleaseResult result;
    result.title = "Film.2020.1080p.MULTI";
    result.sizeBytes = size;
    result.source = "Nyaa";
    result.link = link;
    result.isPublicSource = true;
    return result;
}

const ReleaseQuery Episode { "Série", std::nullopt, 2020, 1, 5, MediaKind::series };
const ReleaseQuery Film { "Film", std::nullopt, 2020, std::nullopt, std::nullopt, MediaKind::movie };

// A file that cannot be opened gives an empty object, so a check that a key is absent passes
// without a file too, while a check on a value needs one.
QJsonObject readObject(const QString& name)
{
    QFile file(AppPaths::supportDirectory() + "/" + name);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QString hashOf(const FakeTransmission& fake, int index)
{
    return fake.torrents[index].toObject().value("hashString").toString();
}

} // namespace

using DownloadEngineAdding = FakeEngineFixture;

TEST_F(DownloadEngineAdding, ANewTransferIsLabelledWithTheQueryAndStartsAtOnceWithoutDelay)
{
    ASSERT_TRUE(startEngine());

    EXPECT_TRUE(QCoro::waitFor(m_engine->add(linkRelease("magnet:?xt=urn:btih:1"), Episode, m_films, "https://p/1.jpg")));

    const QJsonObject sent = m_fake.calls("torrent-add").at(0).arguments;
    EXPECT_EQ(sent,
        (QJsonObject { { "filename", "magnet:?xt=urn:btih:1" }, { "download-dir", m_films }, { "paused", false } }));
    ASSERT_EQ(m_engine->torrents().size(), 1); // the add ends with a refresh
    const Torrent& added = m_engine->torrents()[0];
    EXPECT_EQ(m_engine->label(added), "Série S01E05");
    EXPECT_EQ(m_engine->posterURL(added), "https://p/1.jpg");
    EXPECT_FALSE(m_engine->scheduledStart(added));
    // The label is on disk under the transfer's hash as soon as the add returns, with no later
    // pass needed.
    EXPECT_EQ(readObject("download-labels.json").value(added.hash).toObject(),
        (QJsonObject { { "title", "Série S01E05" }, { "posterURL", "https://p/1.jpg" }, { "source", "Nyaa" },
            { "isPublicSource", true } }));
}

// The delay is in minutes: 5 gives a start 300 s after the add. At 299 s a pass sends nothing, at
// 300 s it sends the start, so a date equal to the current time counts as due. The date leaves the
// file once the start is sent.
TEST_F(DownloadEngineAdding, AStartDelayAddsPausedAndTheFirstPassAfterItStartsTheTransfer)
{
    m_settings.downloadStartDelay = [] { return 5; };
    ASSERT_TRUE(startEngine());
    const QDateTime added = m_clock.now();

    ASSERT_TRUE(QCoro::waitFor(m_engine->add(linkRelease("magnet:?xt=urn:btih:2"), Film, m_films)));
    EXPECT_TRUE(m_fake.calls("torrent-add").at(0).arguments.value("paused").toBool());
    const QString hash = hashOf(m_fake, 0);
    EXPECT_EQ(m_engine->scheduledStart(m_engine->torrents()[0]), added.addSecs(300));
    EXPECT_TRUE(readObject("download-starts.json").contains(hash));

    m_clock.advance(299s);
    pass();
    EXPECT_TRUE(m_fake.calls("torrent-start").isEmpty());
    m_clock.advance(1s);
    pass();
    ASSERT_EQ(m_fake.calls("torrent-start").size(), 1);
    EXPECT_EQ(m_fake.calls("torrent-start")[0].arguments.value("ids"), QJsonArray { 1 });
    EXPECT_FALSE(readObject("download-starts.json").contains(hash));
}

// The second add fails because the daemon already holds this link, yet its query, poster and
// source replace the stored label. The error names the new label too, not "Film".
TEST_F(DownloadEngineAdding, ADuplicateIsRefusedButTakesTheNewLabel)
{
    ASSERT_TRUE(startEngine());
    ASSERT_TRUE(QCoro::waitFor(m_engine->add(linkRelease("magnet:?xt=urn:btih:3"), Film, m_films)));

    ReleaseResult again = linkRelease("magnet:?xt=urn:btih:3");
    again.source = "Torrents-CSV";
    EXPECT_FALSE(QCoro::waitFor(m_engine->add(again, Episode, m_films, "https://p/3.jpg")));

    EXPECT_EQ(m_engine->lastErrorText(), "« Série S01E05 » est déjà en téléchargement.");
    EXPECT_EQ(m_engine->labels().value(hashOf(m_fake, 0)),
        (DownloadInfo { "Série S01E05", "https://p/3.jpg", "Torrents-CSV", true }));
}

// One add against a given amount of free space. A size of 0 and a free space of -1 both stand for
// unknown, and neither blocks the add.
struct FreeSpaceCase
{
    const char* name;
    qint64 size;
    qint64 free;
    bool added;
    // Whether the daemon is asked for its free space at all; with no known size there is nothing
    // to compare, so it is not.
    bool asked;
};

class DownloadEngineFreeSpace : public FakeEngineFixture, public testing::WithParamInterface<FreeSpaceCase>
{
};

// The release fits when its size plus 2 GB is at most the free space. 4 GB needs 6 GB: 5.5 GB is
// refused and exactly 6 GB is enough. The largest qint64 is there because adding the 2 GB to it
// would overflow, and a negative sum would look as if it fitted; the comparison has to avoid that
// sum.
TEST_P(DownloadEngineFreeSpace, KeepsTwoGigabytesBeyondTheRelease)
{
    ASSERT_TRUE(startEngine());
    m_fake.freeBytes = GetParam().free;

    EXPECT_EQ(QCoro::waitFor(m_engine->add(linkRelease("magnet:?xt=urn:btih:4", GetParam().size), Film, m_films)),
        GetParam().added);

    EXPECT_EQ(m_fake.calls("free-space").size(), GetParam().asked ? 1 : 0);
    EXPECT_EQ(m_fake.calls("torrent-add").size(), GetParam().added ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadEngineFreeSpace,
    testing::Values(FreeSpaceCase { "Refused", 4'000'000'000, 5'500'000'000, false, true },
        FreeSpaceCase { "JustEnough", 4'000'000'000, 6'000'000'000, true, true },
        FreeSpaceCase { "UnknownSize", 0, 1'000, true, false },
        FreeSpaceCase { "UnknownFreeSpace", 4'000'000'000, -1, true, true },
        FreeSpaceCase { "HugeRelease", std::numeric_limits<qint64>::max(), 5'000'000'000, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadEngineAdding, TheRefusalForSpaceNamesBothSizesInFrench)
{
    ASSERT_TRUE(startEngine());
    m_fake.freeBytes = 5'500'000'000;
    LogCapture log;

    EXPECT_FALSE(QCoro::waitFor(m_engine->add(linkRelease("magnet:?xt=urn:btih:5", 4'000'000'000), Film, m_films)));

    // The text gives the release size and the space left, without the 2 GB kept free, and names
    // the release title rather than the query's.
    EXPECT_EQ(m_engine->lastErrorText(),
        "Espace insuffisant : « Film.2020.1080p.MULTI » demande 4 Go, il ne reste que "
        "5,5 Go sur le disque de destination.");
    EXPECT_TRUE(log.contains("Ajout refusé faute de place : Film.2020.1080p.MULTI"));
}

// Only magnet, http and https links reach the daemon, and only into an absolute folder.
TEST_F(DownloadEngineAdding, LocalLinksAndRelativeFoldersNeverReachTheDaemon)
{
    ASSERT_TRUE(startEngine());

    EXPECT_FALSE(QCoro::waitFor(m_engine->add(linkRelease("file:///etc/passwd"), Film, m_films)));
    EXPECT_FALSE(QCoro::waitFor(m_engine->add(linkRelease("/home/user/secret.torrent"), Film, m_films)));
    EXPECT_FALSE(QCoro::waitFor(m_engine->add(linkRelease("magnet:?xt=urn:btih:6"), Film, "../../elsewhere")));

    EXPECT_TRUE(m_fake.calls("torrent-add").isEmpty());
    // The last refusal sets this text, so it covers the relative folder; the two local links are
    // covered by the absence of any torrent-add.
    EXPECT_TRUE(m_engine->lastErrorText().startsWith("Dossier de destination invalide"));
}

TEST_F(DownloadEngineAdding, NothingIsSentWhileTheEngineIsStopped)
{
    // An engine that is never started. Both add and schedule have to refuse before they contact
    // the daemon, so not even a free-space question may be recorded.
    DownloadEngine engine(m_settings, m_clock);

    EXPECT_FALSE(QCoro::waitFor(engine.add(linkRelease("magnet:?xt=urn:btih:7"), Film, m_films)));
    EXPECT_FALSE(QCoro::waitFor(engine.schedule(linkRelease("magnet:?xt=urn:btih:7"), Film, m_films, m_clock.now())));

    EXPECT_EQ(engine.lastErrorText(), "Le moteur n'est pas démarré.");
    EXPECT_TRUE(m_fake.calls().isEmpty());
}

// Unlike a start delay, schedule takes the exact date, and it adds paused. The start goes out at
// 3600 s and not at 3599 s.
TEST_F(DownloadEngineAdding, AScheduledReleaseStartsAtItsTimeAndARunningOneLosesItsDate)
{
    ASSERT_TRUE(startEngine());
    const QDateTime at = m_clock.now().addSecs(3600);

    ASSERT_TRUE(QCoro::waitFor(m_engine->schedule(linkRelease("magnet:?xt=urn:btih:8"), Film, m_films, at)));
    EXPECT_TRUE(m_fake.calls("torrent-add")[0].arguments.value("paused").toBool());
    EXPECT_EQ(m_engine->scheduledStart(m_engine->torrents()[0]), at);
    m_clock.advance(3599s);
    pass();
    EXPECT_TRUE(m_fake.calls("torrent-start").isEmpty());
    m_clock.advance(1s);
    pass();
    EXPECT_EQ(m_fake.calls("torrent-start").size(), 1);
    EXPECT_FALSE(m_engine->scheduledStart(m_engine->torrents()[0]));

    // Scheduling what the daemon already runs: accepted, then forgotten without a start.
    ASSERT_TRUE(QCoro::waitFor(m_engine->schedule(linkRelease("magnet:?xt=urn:btih:8"), Film, m_films, at)));
    pass();
    // Still the one start from the first half. Where add refuses a duplicate, schedule accepts it;
    // the date, already reached, is dropped because the transfer is running.
    EXPECT_EQ(m_fake.calls("torrent-start").size(), 1);
    EXPECT_FALSE(m_engine->scheduledStart(m_engine->torrents()[0]));
}

TEST_F(DownloadEngineAdding, DatesOfTransfersGoneAreForgottenInOneWrite)
{
    ASSERT_TRUE(startEngine());
    ASSERT_TRUE(
        QCoro::waitFor(m_engine->schedule(linkRelease("magnet:?xt=urn:btih:9"), Film, m_films, m_clock.now().addDays(1))));
    ASSERT_TRUE(
        QCoro::waitFor(m_engine->schedule(linkRelease("magnet:?xt=urn:btih:10"), Film, m_films, m_clock.now().addDays(1))));
    // Both dates are a day away, so they can go only because their transfers have left the
    // daemon's list.
    m_fake.torrents = {};

    pass();

    EXPECT_TRUE(m_engine->scheduledStarts().isEmpty());
    EXPECT_TRUE(readObject("download-starts.json").isEmpty());
}

// The daemon answers the poll before an add lands; the add's date must outlive that pass.
TEST_F(DownloadEngineAdding, ADateRecordedDuringAPassSurvivesIt)
{
    ASSERT_TRUE(startEngine());
    m_engine->pausePolling();
    m_fake.delay("torrent-get", 300ms);
    auto running = m_engine->refresh(); // its list, answered late, is still empty
    // Set back before the add, so only the pass already under way is held up.
    m_fake.delay("torrent-get", 0ms);

    ASSERT_TRUE(
        QCoro::waitFor(m_engine->schedule(linkRelease("magnet:?xt=urn:btih:11"), Film, m_films, m_clock.now().addDays(1))));
    // The late answer has an empty list. It would make the new transfer look gone, as in the test
    // above, if dates recorded after the pass began were not spared.
    QCoro::waitFor(std::move(running));

    EXPECT_EQ(m_engine->scheduledStarts().size(), 1);
}

// The start restarts transfers the daemon parked, never one the user paused or one waiting for its date.
TEST_F(DownloadEngineAdding, TheStartLeavesPausedAndWaitingTransfersAlone)
{
    // All four are stopped (status 0). Only "parked" is restarted: "waiting" has a date, "paused"
    // carries the user's mark, and "almost", at 99.95 %, is left alone although below 1.0.
    m_fake.torrents
        = { FakeTransmission::transfer(1, "parked", 0, 0.5), FakeTransmission::transfer(2, "waiting", 0, 0.5),
              FakeTransmission::transfer(3, "paused", 0, 0.5), FakeTransmission::transfer(4, "almost", 0, 0.9995) };
    DownloadEngine::saveScheduledStarts({ { "waiting", m_clock.now().addDays(1) } });
    {
        // A short-lived engine stands for an earlier run; it is gone before startEngine, so the
        // mark can only come from storage.
        DownloadEngine earlier(m_settings, m_clock);
        earlier.setPausedByUser("paused", true); // kept across runs
    }

    ASSERT_TRUE(startEngine());

    ASSERT_EQ(m_fake.calls("torrent-start").size(), 1);
    EXPECT_EQ(m_fake.calls("torrent-start")[0].arguments.value("ids"), QJsonArray { 1 });
    EXPECT_TRUE(m_engine->pausedByUser().contains("paused"));

    m_fake.torrents = {};
    pass();
    EXPECT_TRUE(m_engine->pausedByUser().isEmpty());
    EXPECT_TRUE(DownloadEngine::loadPausedByUser().isEmpty());
}

TEST_F(DownloadEngineAdding, ActiveCountAndTotalsFollowTheTransfers)
{
    m_fake.torrents = { FakeTransmission::transfer(1, "a", 6, 0.6), FakeTransmission::transfer(2, "b", 6, 1.0),
        FakeTransmission::transfer(3, "c", 0, 0.3), FakeTransmission::transfer(4, "d", 4, 0.1) };
    ASSERT_TRUE(startEngine());

    EXPECT_EQ(m_engine->activeCount(), 2);
    EXPECT_EQ(m_engine->totalDownloadRate(), 50'000);
    // No label was stored for this transfer, as the engine did not add it, so a fallback text is
    // shown and there is no poster.
    EXPECT_EQ(m_engine->label(m_engine->torrents()[2]), "Transfert 3");
    EXPECT_FALSE(m_engine->posterURL(m_engine->torrents()[2]));
}

// Units step by 1000, with a comma as decimal sign and no trailing zeros: 1'250'000'000'000 gives
// "1,25 To" and 4'000'000'000 gives "4 Go".
TEST(DownloadEngineSizes, AreDecimalWithFrenchUnits)
{
    EXPECT_EQ(DownloadEngine::frenchFileSize(999), "999 octets");
    EXPECT_EQ(DownloadEngine::frenchFileSize(850'000), "850 ko");
    EXPECT_EQ(DownloadEngine::frenchFileSize(4'200'000), "4,2 Mo");
    EXPECT_EQ(DownloadEngine::frenchFileSize(4'000'000'000), "4 Go");
    EXPECT_EQ(DownloadEngine::frenchFileSize(5'500'000'000), "5,5 Go");
    EXPECT_EQ(DownloadEngine::frenchFileSize(1'250'000'000'000), "1,25 To");
}

// The daemon checks the data of a release added paused over files already on disk.
TEST_F(DownloadEngineAdding, AWaitingTransferWhoseDataIsCheckedKeepsItsDate)
{
    ASSERT_TRUE(startEngine());
    ASSERT_TRUE(QCoro::waitFor(
        m_engine->schedule(linkRelease("magnet:?xt=urn:btih:12"), Film, m_films, m_clock.now().addSecs(60))));
    QJsonObject checking = m_fake.torrents[0].toObject();
    checking.insert("status", 2);
    m_fake.torrents = { checking };

    // Twice the delay, so the date is well past. It is kept and no start is sent while the status
    // is 2 (checking), so that a later pass can still act on it.
    m_clock.advance(120s);
    pass();

    EXPECT_TRUE(m_engine->scheduledStart(m_engine->torrents()[0]));
    EXPECT_TRUE(m_fake.calls("torrent-start").isEmpty());
}
