// Tracker health over a recording fake daemon endpoint: problems in French, the ratio alert,
// source reports, parking and reviving, and a link that seems cut.
#include "FakeEngineFixture.h"
#include "LogCapture.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

QJsonObject stalled(int id, const QString& hash, int status, QJsonArray trackers)
{
    QJsonObject entry = FakeTransmission::transfer(id, hash, status, 0.3);
    entry.insert("rateDownload", 0);
    entry.insert("trackerStats", trackers);
    return entry;
}

QJsonObject tracker(const QString& result, int seeders = 0)
{
    return { { "seederCount", seeders }, { "lastAnnounceResult", result } };
}

const QString RatioRefusal = "Ratio too low: 0.35, minimum is 1.0";
const QString Refused = "Could not connect to tracker";

} // namespace

class DownloadEngineTrackers : public FakeEngineFixture
{
public:
    void setTrackers(int index, QJsonArray trackers)
    {
        QJsonObject entry = m_fake.torrents[index].toObject();
        entry.insert("trackerStats", trackers);
        m_fake.torrents[index] = entry;
    }

    [[nodiscard]] qsizetype probes() const
    {
        const QList<FakeTransmission::Call> gets = m_fake.calls("torrent-get");
        return std::count_if(gets.begin(), gets.end(), [](const FakeTransmission::Call& call) {
            return call.arguments.value("fields") == QJsonArray { "hashString", "trackerStats" };
        });
    }
};

TEST_F(DownloadEngineTrackers, ProblemsReadInFrenchAndTheRatioAlertLastsAsLongAsTheRefusal)
{
    QJsonObject finished = FakeTransmission::transfer(9, "fff", 0, 1.0); // stopped, from a private source
    m_fake.torrents = { stalled(1, "aaa", 4, { tracker(RatioRefusal) }),
        stalled(2, "bbb", 4, { tracker("Success"), tracker(Refused) }),
        stalled(3, "ccc", 4, { tracker("Forbidden"), tracker("", 2) }), finished };
    ASSERT_TRUE(startQuiet());
    int changes = 0;
    QObject::connect(m_engine.get(), &DownloadEngine::trackerHealthChanged, [&] { ++changes; });

    pass();
    const QHash<QString, QString> expected {
        { "aaa", "Ratio insuffisant : 0,35, le tracker en exige 1,00. Partagez avant de télécharger à nouveau." },
        { "bbb", "Tracker injoignable — la source est peut‑être hors service." }
    }; // ccc has seeders
    EXPECT_EQ(m_engine->announceProblems(), expected);
    EXPECT_EQ(m_engine->ratioAlert(), (RatioAlert { 0.35, 1.0 }));
    EXPECT_EQ(m_fake.calls("torrent-get").last().arguments.value("ids"), (QJsonArray { 1, 2, 3 }));

    passAfter(30s);
    EXPECT_EQ(probes(), 1); // one question a minute at most
    EXPECT_FALSE(m_engine->isDisconnected());
    EXPECT_EQ(m_engine->torrents().size(), 4); // the alert keeps the finished transfer in the list
    passAfter(31s);
    EXPECT_EQ(changes, 1); // the same answers publish nothing new

    setTrackers(0, { tracker("Success") });
    passAfter(61s);
    EXPECT_FALSE(m_engine->ratioAlert());
    EXPECT_FALSE(m_engine->announceProblems().contains("aaa"));
    EXPECT_EQ(m_engine->torrents().size(), 3); // clearing works again

    m_fake.torrents = { finished };
    m_fake.clearCalls();
    passAfter(61s);
    EXPECT_TRUE(m_engine->announceProblems().isEmpty());
    EXPECT_EQ(probes(), 0);
}

TEST_F(DownloadEngineTrackers, SourcesAreBlamedForFailuresAndClearedByPeers)
{
    DownloadEngine::saveLabels({ { "aaa", DownloadInfo { "A", std::nullopt, "Mon indexeur", false } },
        { "bbb", DownloadInfo { "B", std::nullopt, "", false } },
        { "ddd", DownloadInfo { "D", std::nullopt, "Nyaa" } } });
    QJsonObject withPeers = FakeTransmission::transfer(4, "ddd", 4, 0.5);
    withPeers.insert("peersConnected", 2);
    m_fake.torrents
        = { stalled(1, "aaa", 4, { tracker("Forbidden") }), stalled(2, "bbb", 4, { tracker("Forbidden") }), withPeers };
    QStringList failed;
    QStringList answered;
    ASSERT_TRUE(startQuiet());
    m_engine->setSourceReports({ [&](const QString& source) { failed.append(source); },
        [&](const QString& source) { answered.append(source); }, {} });

    pass();

    EXPECT_EQ(failed, QStringList { "Mon indexeur" }); // an empty source blames no one
    EXPECT_EQ(answered, QStringList { "Nyaa" });
}

// Only what this check parked is revived: a transfer the user paused and one that merely stands
// stopped stay as they are.
TEST_F(DownloadEngineTrackers, ATransferFailingThreePassesIsParkedAndRevivedOnceItsTrackersAnswer)
{
    m_fake.torrents = { stalled(1, "aaa", 4, { tracker("Forbidden") }), stalled(2, "bbb", 0, { tracker("Success") }),
        stalled(3, "ccc", 0, { tracker("Success") }) };
    ASSERT_TRUE(startQuiet());
    m_engine->setPausedByUser("bbb", true);
    LogCapture log;

    pass();
    passAfter(61s);
    EXPECT_TRUE(m_fake.calls("torrent-stop").isEmpty());
    passAfter(61s);
    ASSERT_EQ(m_fake.calls("torrent-stop").size(), 1);
    EXPECT_EQ(m_fake.calls("torrent-stop")[0].arguments, (QJsonObject { { "ids", QJsonArray { 1 } } }));
    EXPECT_TRUE(log.contains("Mis en pause, tracker refusant : Transfert 1"));

    passAfter(61s); // still refused: stays parked
    EXPECT_TRUE(m_fake.calls("torrent-start").isEmpty());

    setTrackers(0, { tracker("Success") });
    passAfter(61s);
    ASSERT_EQ(m_fake.calls("torrent-start").size(), 1);
    EXPECT_EQ(m_fake.calls("torrent-start")[0].arguments, (QJsonObject { { "ids", QJsonArray { 1 } } }));
    EXPECT_TRUE(log.contains("Relancé, le tracker répond de nouveau : Transfert 1"));
}

TEST_F(DownloadEngineTrackers, ACutLinkRestartsTheEngineTwiceAtMostThenGivesUp)
{
    m_fake.torrents = { stalled(1, "aaa", 4, { tracker(Refused) }), stalled(2, "bbb", 3, { tracker("") }) };
    int linkCuts = 0;
    QStringList restarts; // the notices
    QList<std::chrono::milliseconds> decisions; // when the engine stopped to restart
    ASSERT_TRUE(startQuiet());
    QList<bool> disconnections;
    QObject::connect(m_engine.get(), &DownloadEngine::isDisconnectedChanged,
        [&] { disconnections.append(m_engine->isDisconnected()); });
    m_engine->setSourceReports({ {}, {}, [&] { ++linkCuts; } });
    m_engine->setNotifier([&](const QString& title, const QString&) {
        if (title == "Moteur de téléchargement relancé")
            restarts.append(title);
    });
    LogCapture log;
    // Once restarted, the engine polls by itself as well: time moves a minute at a time and the
    // restarts are counted by their notice.
    auto cutPass = [&] {
        const qsizetype before = restarts.size();
        passAfter(61s);
        if (!m_engine->isRunning()) {
            decisions.append(m_clock.monotonic());
            EXPECT_TRUE(pollUntil([&] { return restarts.size() > before && m_engine->isRunning(); }));
        }
    };

    pass();
    EXPECT_TRUE(m_engine->isDisconnected());
    EXPECT_EQ(linkCuts, 1);
    cutPass();
    EXPECT_TRUE(restarts.isEmpty());
    cutPass(); // the third link-cut pass
    ASSERT_EQ(restarts.size(), 1);
    ASSERT_GE(disconnections.size(), 2);
    EXPECT_EQ(disconnections.mid(0, 2), (QList<bool> { true, false })); // a successful restart clears it
    EXPECT_TRUE(log.contains("Redémarrage du moteur : ses sockets ne mènent plus nulle part."));

    for (int i = 0; i < 20 && restarts.size() < 2; ++i)
        cutPass();
    ASSERT_EQ(restarts.size(), 2);
    // More than 300 s apart; a restart without that spacing would come three passes (183 s) on.
    ASSERT_EQ(decisions.size(), 2);
    EXPECT_GT(decisions[1] - decisions[0], 300s);
    EXPECT_GE(linkCuts, 2); // raised again after the restart, the records emptied again

    for (int i = 0; i < 12; ++i)
        cutPass();
    EXPECT_EQ(restarts.size(), 2);
    EXPECT_TRUE(
        log.contains("Liaison toujours coupée, mais deux redémarrages n'y ont rien changé : on n'insiste plus."));
}

TEST_F(DownloadEngineTrackers, ConnectionFailuresWhileSomethingDownloadsAreNoLinkCut)
{
    QJsonObject downloading = FakeTransmission::transfer(2, "bbb", 4, 0.5); // 50 kB/s
    m_fake.torrents = { stalled(1, "aaa", 4, { tracker(Refused) }), downloading };
    ASSERT_TRUE(startQuiet());

    pass();

    EXPECT_FALSE(m_engine->isDisconnected());
    EXPECT_EQ(m_engine->announceProblems().value("aaa"), "Tracker injoignable — la source est peut‑être hors service.");
}
