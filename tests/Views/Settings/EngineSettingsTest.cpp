// The engine rows of the download settings, over the real transmission-daemon kept offline.
#include "Settings/EngineSettings.h"

#include "DaemonFixture.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/DetachedProcess.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/DaemonSetup.h"

#include <QJsonObject>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks look at both ends: what the page displays, and what the daemon itself reports over its
// RPC port.
class EngineSettingsTest : public DaemonFixture
{
protected:
    EngineSettingsTest()
        : base(freePorts())
        , engine(settings(base), Clock::system())
    {
        page.setSettings(&appSettings);
        page.setEngine(&engine);
    }

    // Asks the daemon directly and bypasses the values the engine keeps. A failed call gives an
    // empty object, in which numbers read as 0 and flags as false.
    [[nodiscard]] QJsonObject session() const
    {
        const TransmissionRPC::Reply reply = call(engine.activePort(), u"session-get"_s);
        return reply ? *reply : QJsonObject();
    }

    // Declared before the engine, whose initialiser reads it. The page comes last, so it is
    // destroyed before the engine and settings it points to.
    int base;
    UserDefaults defaults;
    AppSettings appSettings { defaults };
    DownloadEngine engine;
    EngineSettings page;
};

TEST(EnginePorts, OnlyWholeNumbersFromOneTo65535AreKept)
{
    struct Case
    {
        const char* text;
        std::optional<int> port;
    };
    // Spaces around the number are dropped, but any other character refuses the whole text: "80a"
    // is not read as 80, nor "51402.5" as 51402. 99999999999 does not fit in 32 bits and has to be
    // refused, not wrapped into some valid port.
    const Case cases[] = { { "51402", 51402 }, { " 9098 ", 9098 }, { "1", 1 }, { "65535", 65535 },
        { "0", std::nullopt }, { "-5", std::nullopt }, { "65536", std::nullopt }, { "99999999999", std::nullopt },
        { "80a", std::nullopt }, { "", std::nullopt }, { "51402.5", std::nullopt } };
    for (const Case& c : cases)
        EXPECT_EQ(EngineSettings::portFrom(QString::fromUtf8(c.text)), c.port) << c.text;
}

TEST_F(EngineSettingsTest, APortOutOfRangeIsRefusedWithAMessageAndChangesNothing)
{
    // An empty result means the port was accepted and saved; a refusal returns the message to show
    // and leaves the setting alone.
    EXPECT_EQ(page.commitPeerPort(u"51500"_s), QString());
    EXPECT_EQ(appSettings.peerPort(), 51500);
    EXPECT_EQ(page.commitPeerPort(u"70000"_s), EngineSettings::PortError);
    EXPECT_EQ(page.commitTransmissionPort(u"0"_s), EngineSettings::PortError);
    // Still the value accepted before the refusal. The other port was not set in this test, so it
    // still has its default.
    EXPECT_EQ(appSettings.peerPort(), 51500);
    EXPECT_EQ(appSettings.transmissionPort(), 9098);
}

TEST_F(EngineSettingsTest, StatusTextsFollowTheDaemonsPresenceAndState)
{
    // The lookup is replaced so that the result does not depend on whether the daemon is installed
    // on the machine running the test.
    page.setDaemonLookup([] { return std::nullopt; });
    EXPECT_TRUE(page.daemonMissing());
    EXPECT_EQ(page.statusState(), u"warning"_s);
    EXPECT_EQ(page.statusTitle(), u"transmission-daemon absent"_s);
    EXPECT_EQ(page.statusDetail(), u"Introuvable dans l'application — réinstallez Vimbo depuis l'image disque."_s);

    page.setDaemonLookup([] { return std::optional<QString>(u"/usr/bin/transmission-daemon"_s); });
    EXPECT_EQ(page.statusState(), u"stopped"_s);
    EXPECT_EQ(page.statusTitle(), u"Moteur arrêté"_s);
    EXPECT_EQ(page.statusDetail(), u"/usr/bin/transmission-daemon"_s);
    EXPECT_EQ(page.activePortText(), QString());

    // The engine takes its ports from the fixture's settings, not from these. Setting another
    // number here makes the active port differ from the one configured, which is when the page has
    // to show it.
    appSettings.setTransmissionPort(base + 3);
    page.start();
    ASSERT_TRUE(waitUntil([this] { return engine.isRunning(); }));
    EXPECT_EQ(page.statusState(), u"running"_s);
    EXPECT_EQ(page.statusTitle(), u"Moteur actif"_s);
    EXPECT_EQ(page.activePortText(), u"actif sur %1"_s.arg(engine.activePort()));
    // Once the setting equals the port in use there is nothing to add, and the text goes away.
    appSettings.setTransmissionPort(engine.activePort());
    EXPECT_EQ(page.activePortText(), QString());

    page.stop();
    // Read immediately after stop(), while the process is still ending; "Moteur arrêté" is right
    // once isStopping() is false again.
    EXPECT_EQ(page.statusTitle(), u"Arrêt du moteur…"_s) << "the daemon takes a moment to end";
    ASSERT_TRUE(waitUntil([this] { return !engine.isStopping(); }));
    EXPECT_EQ(page.statusTitle(), u"Moteur arrêté"_s);
    EXPECT_EQ(page.statusState(), u"stopped"_s);
}

// A daemon left by an earlier run that could not open its peer port (another session's daemon held
// it) runs and answers as ever: the page says no peer can reach it, until "Arrêter" and "Démarrer"
// launch one on the next free port, which the page shows beside the setting.
TEST_F(EngineSettingsTest, APeerPortAnotherProgramHoldsIsToldThenLeftForAFreeOne)
{
    QTcpServer squatter;
    // The listening socket stays open for the whole test, so this port remains taken through the
    // stop and the restart too.
    const int wanted = holdPort(squatter);
    ASSERT_GT(wanted, 0);
    appSettings.setPeerPort(wanted);
    QObject owner;
    // Started outside any engine, with the application's own configuration folder and the engine's
    // first port, so that the engine finds it there and takes it over.
    DetachedProcess* left
        = startDaemon(DaemonSetup::configFolder(), base, &owner, u"/usr/bin/transmission-daemon"_s, {}, wanted);
    ASSERT_TRUE(left && answers(base));
    DownloadEngineSettings engineSettings = settings(base);
    // The peer port is given as a function, and it has to return the held port: the engine can
    // then tell that the daemon it adopts was meant to use it.
    engineSettings.peerPort = [wanted] { return wanted; };
    DownloadEngine adopting(engineSettings, Clock::system());
    page.setEngine(&adopting);

    QCoro::waitFor(adopting.start());

    ASSERT_TRUE(adopting.isRunning()) << adopting.lastErrorText().toStdString();
    // A pid of 0 means this engine launched no process: it is running on the daemon that was
    // already there.
    ASSERT_EQ(adopting.launchedPid(), 0) << "not adopted";
    EXPECT_TRUE(adopting.peerPortTaken());
    EXPECT_EQ(page.statusState(), u"warning"_s);
    EXPECT_EQ(page.statusTitle(), u"Moteur actif"_s);
    EXPECT_EQ(page.statusDetail(),
        u"Une autre application occupe le port des pairs %1 : personne ne peut vous joindre. Arrêtez puis "
        u"démarrez le moteur, il en prendra un libre."_s.arg(wanted));
    // No active port is shown beside the setting while the daemon has none open for its peers.
    EXPECT_EQ(page.activePeerPortText(), QString());

    page.stop();
    ASSERT_TRUE(waitUntil([&] { return !adopting.isStopping(); }));
    page.start();
    // Both conditions are needed, so that the port and status are read after the start has
    // finished.
    ASSERT_TRUE(waitUntil([&] { return adopting.isRunning() && !adopting.isStarting(); }));

    EXPECT_FALSE(adopting.peerPortTaken());
    // The search moves up from the configured port, so the one just above the held port is taken
    // if it is free.
    EXPECT_EQ(adopting.activePeerPort(), wanted + 1);
    EXPECT_EQ(page.statusState(), u"running"_s);
    EXPECT_EQ(page.activePeerPortText(), u"actif sur %1"_s.arg(wanted + 1));
}

TEST_F(EngineSettingsTest, LimitsAndRatioReachTheDaemonAndAreReadBack)
{
    QCoro::waitFor(engine.start());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();

    EXPECT_EQ(page.commitDownloadLimit(u"250"_s), QString());
    EXPECT_EQ(page.commitUploadLimit(u"plein"_s), EngineSettings::LimitError);
    // A commit returns as soon as the text is accepted, and the daemon learns of it afterwards,
    // hence the wait before its session is read. The refused upload text sends no limit.
    ASSERT_TRUE(waitUntil([this] { return engine.downloadLimitKBps() == 250; }));
    EXPECT_EQ(session().value(u"speed-limit-down"_s).toInt(), 250);
    EXPECT_TRUE(session().value(u"speed-limit-down-enabled"_s).toBool());
    // Zero lifts the limit: the daemon's flag is switched off, it is not told to download at 0
    // KB/s.
    page.commitDownloadLimit(u"0"_s);
    ASSERT_TRUE(waitUntil([this] { return !session().value(u"speed-limit-down-enabled"_s).toBool(); }));

    page.setSeedRatioEnabled(true);
    ASSERT_TRUE(waitUntil([this] { return engine.seedRatioEnabled(); }));
    // A drag releases many values: the last one wins, rounded to a tenth.
    for (const double ratio : { 1.0, 1.7, 2.3, 1.52 })
        page.commitSeedRatio(ratio);
    // The last value, 1.52, becomes 1.5. The comparison allows a tiny gap because the ratio
    // travels as a floating-point number.
    ASSERT_TRUE(waitUntil([this] { return std::abs(engine.seedRatioLimit() - 1.5) < 1e-6; }));
    EXPECT_EQ(page.ratioLabel(), u"Ratio 1,5"_s);
    EXPECT_NEAR(session().value(u"seedRatioLimit"_s).toDouble(), 1.5, 1e-6);
    EXPECT_TRUE(session().value(u"seedRatioLimited"_s).toBool());
    engine.stop();
}

// The rows show the limits the daemon applies: one it keeps stored but switched off, as the speed
// profile leaves them at each start, reads « illimité » (no value), and the note says why.
TEST_F(EngineSettingsTest, TheRowsShowTheLimitsInForce)
{
    QCoro::waitFor(engine.start());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    EXPECT_FALSE(page.downloadLimit().isValid()) << "a fresh daemon limits nothing";

    EXPECT_EQ(page.commitDownloadLimit(u"250"_s), QString());
    EXPECT_EQ(page.commitUploadLimit(u"40"_s), QString());
    // Each limit is either a number or an invalid variant; an invalid one does not equal 250 or
    // 40, so this waits for both to be in force.
    ASSERT_TRUE(waitUntil([this] { return page.downloadLimit() == 250 && page.uploadLimit() == 40; }));

    // What the profile sends at a start.
    ASSERT_TRUE(call(engine.activePort(), u"session-set"_s,
        { { u"speed-limit-down-enabled"_s, false }, { u"speed-limit-up-enabled"_s, false } }));
    // The flags were changed behind the page's back, so it has to ask the daemon again before its
    // rows can follow.
    page.refresh();
    ASSERT_TRUE(waitUntil([this] { return !page.downloadLimit().isValid(); }));
    EXPECT_FALSE(page.uploadLimit().isValid());
    EXPECT_EQ(session().value(u"speed-limit-down"_s).toInt(), 250) << "the value stays stored";

    // An empty field, left as it is, asks for no limit.
    EXPECT_EQ(page.commitUploadLimit(u""_s), QString());
    // Spaces alone count as an empty field. The 40 stored earlier is replaced by 0, unlike a limit
    // the profile switches off, whose value is kept.
    EXPECT_EQ(page.commitUploadLimit(u"  "_s), QString());
    ASSERT_TRUE(waitUntil([this] { return session().value(u"speed-limit-up"_s).toInt() == 0; }));
    EXPECT_FALSE(session().value(u"speed-limit-up-enabled"_s).toBool());

    // The note follows the setting alone, so it appears and disappears without restarting the
    // engine.
    appSettings.setMaxSpeedProfile(true);
    EXPECT_EQ(
        page.limitsNote(), u"«\u00a0Privilégier la vitesse\u00a0» lève ces limites à chaque démarrage du moteur."_s);
    appSettings.setMaxSpeedProfile(false);
    EXPECT_EQ(page.limitsNote(), QString());
    engine.stop();
}

TEST(EngineChoices, PickersOfferTheirValuesInOrder)
{
    // Each choice is a map with the label shown and the value saved. "Tous" has to come first, and
    // the checks below look at the last entries, which the order of the lists decides.
    const QVariantList sites = EngineSettings::siteChoices();
    ASSERT_FALSE(sites.isEmpty());
    EXPECT_EQ(sites[0].toMap().value(u"label"_s).toString(), u"Tous"_s);
    EXPECT_EQ(sites[0].toMap().value(u"value"_s).toString(), u"all"_s);
    EXPECT_EQ(EngineSettings::delayChoices().last().toMap().value(u"label"_s).toString(), u"3 heures"_s);
    EXPECT_EQ(EngineSettings::resolutionChoices().last().toMap().value(u"value"_s).toLongLong(), 2160);
}

} // namespace
