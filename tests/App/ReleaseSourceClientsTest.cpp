/*
 * Checks which release source clients exist after the settings are read or changed, and when a
 * change takes effect. Each test sets addresses, builds the clients, then changes settings and
 * watches the change signals. Torrents CSV and Nyaa follow at once, while Pirate Bay, the public
 * index and the French trackers wait for one second of quiet. That second passes on the test
 * clock, so the tests step through it with advance() instead of sleeping.
 */
#include "App/ReleaseSourceClients.h"

#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/BaseResolver.h"
#include "Services/Download/MiroirsConnus.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

class ReleaseSourceClientsTest : public ::testing::Test
{
protected:
    ReleaseSourceClients& make()
    {
        // The settings a test makes before this call are read by the constructor; those made after
        // it must arrive as changes.
        clients = std::make_unique<ReleaseSourceClients>(settings, network, miroirs, resolver, clock);
        return *clients;
    }

    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings { defaults };
    QNetworkAccessManager network;
    MiroirsConnus miroirs;
    BaseResolver resolver { network };
    TestClock clock;
    // Declared last, so it is destroyed before the settings, network, resolver and clock it was
    // built with.
    std::unique_ptr<ReleaseSourceClients> clients;
};

TEST_F(ReleaseSourceClientsTest, ClientsAreBuiltFromTheSettingsAtOnce)
{
    // An address of spaces and tabs counts as none, like the null string below, and gives no
    // client. Around a real address only the blanks go: the trailing slash of port 8001 stays.
    settings.setPublicIndexURL(u" \t "_s);
    settings.setPirateBayURL(u"  http://127.0.0.1:8001/\t"_s);
    settings.setTorrentsCsvURL(QString());
    settings.setNyaaURL(u"\thttp://127.0.0.1:8002 "_s);
    // Four sites go in and two come out, in their order: the disabled one and the one with a blank
    // address are dropped, and the one without a name gets UnnamedSite.
    settings.setFrenchTrackers({
        { QUuid::createUuid(), u"Désactivé"_s, u"http://127.0.0.1:8003"_s, false },
        { QUuid::createUuid(), u"Sans adresse"_s, u" \t"_s, true },
        { QUuid::createUuid(), QString(), u" http://127.0.0.1:8004 "_s, true },
        { QUuid::createUuid(), u"Site"_s, u"http://127.0.0.1:8005"_s, true },
    });

    const ReleaseSourceClients& made = make();

    EXPECT_FALSE(made.publicIndex());
    ASSERT_TRUE(made.pirateBay());
    EXPECT_EQ(made.pirateBay()->baseURL(), u"http://127.0.0.1:8001/"_s);
    EXPECT_FALSE(made.torrentsCsv());
    ASSERT_TRUE(made.nyaa());
    EXPECT_EQ(made.nyaa()->baseURL(), u"http://127.0.0.1:8002"_s);
    ASSERT_EQ(made.frenchTrackers().size(), 2);
    EXPECT_EQ(made.frenchTrackers()[0].name(), ReleaseSourceClients::UnnamedSite);
    EXPECT_EQ(made.frenchTrackers()[0].baseURL(), u"http://127.0.0.1:8004"_s);
    EXPECT_EQ(made.frenchTrackers()[1].name(), u"Site"_s);
    for (const FrenchTrackerClient& site : made.frenchTrackers())
        EXPECT_EQ(site.magnetLimit(), 15);
}

TEST_F(ReleaseSourceClientsTest, TorrentsCsvAndNyaaFollowEachChangeAtOnce)
{
    ReleaseSourceClients& made = make();
    QSignalSpy torrentsCsv(&made, &ReleaseSourceClients::torrentsCsvChanged);
    QSignalSpy nyaa(&made, &ReleaseSourceClients::nyaaChanged);

    settings.setTorrentsCsvURL(u"http://127.0.0.1:8001"_s);
    ASSERT_TRUE(made.torrentsCsv());
    EXPECT_EQ(made.torrentsCsv()->baseURL(), u"http://127.0.0.1:8001"_s);
    // Clearing the address is a change too, so this signal counts 2: one for the client made, one
    // for its removal.
    settings.setTorrentsCsvURL(u"  "_s);
    EXPECT_FALSE(made.torrentsCsv());
    settings.setNyaaURL(u"http://127.0.0.1:8002"_s);
    settings.setNyaaURL(u"http://127.0.0.1:8002"_s);

    EXPECT_EQ(torrentsCsv.size(), 2);
    EXPECT_EQ(nyaa.size(), 1) << "a repeated address is no change";
    EXPECT_EQ(made.nyaa()->baseURL(), u"http://127.0.0.1:8002"_s);
}

TEST_F(ReleaseSourceClientsTest, QuietSourcesApplyOnceTheirLastChangeHasRestedASecond)
{
    // Set before the clients are built, so that there is an old client to find still in place
    // during the wait.
    settings.setPirateBayURL(u"http://127.0.0.1:8000"_s);
    ReleaseSourceClients& made = make();
    QSignalSpy pirateBay(&made, &ReleaseSourceClients::pirateBayChanged);

    settings.setPirateBayURL(u"http://127.0.0.1:8001"_s);
    clock.advance(600ms);
    settings.setPirateBayURL(u"http://127.0.0.1:8002"_s);
    // The second change came at 600 ms, so at 1500 ms in all only 900 ms of quiet have passed; the
    // next 100 ms complete the second.
    clock.advance(900ms);
    EXPECT_EQ(pirateBay.size(), 0) << "each change restarts the wait";
    EXPECT_EQ(made.pirateBay()->baseURL(), u"http://127.0.0.1:8000"_s);

    clock.advance(100ms);
    EXPECT_EQ(pirateBay.size(), 1);
    EXPECT_EQ(made.pirateBay()->baseURL(), u"http://127.0.0.1:8002"_s);
}

TEST_F(ReleaseSourceClientsTest, PublicIndexAddressAndSiteWaitAsOnePair)
{
    settings.setPublicIndexURL(u"http://127.0.0.1:8001"_s);
    ReleaseSourceClients& made = make();
    QSignalSpy publicIndex(&made, &ReleaseSourceClients::publicIndexChanged);

    // The site changes at 0 ms and the address at 500 ms, yet one signal comes, at 1500 ms, with
    // both applied. Separate waits would give two signals, the first with the new site on the old
    // address.
    settings.setPublicIndexSite(u"torlock"_s);
    clock.advance(500ms);
    settings.setPublicIndexURL(u"http://127.0.0.1:8002"_s);
    clock.advance(1s);

    ASSERT_EQ(publicIndex.size(), 1);
    EXPECT_EQ(made.publicIndex()->baseURL(), u"http://127.0.0.1:8002"_s);
    EXPECT_EQ(made.publicIndex()->site(), u"torlock"_s);

    // Removing the public index waits for the quiet second as well.
    settings.setPublicIndexURL(u"\t"_s);
    clock.advance(1s);
    EXPECT_FALSE(made.publicIndex());
}

TEST_F(ReleaseSourceClientsTest, FrenchTrackerListAppliesAfterQuiet)
{
    ReleaseSourceClients& made = make();
    QSignalSpy frenchTrackers(&made, &ReleaseSourceClients::frenchTrackersChanged);

    settings.setFrenchTrackers({ FrenchTrackerSource::make(u"Nouveau"_s, u"http://127.0.0.1:8001"_s) });
    EXPECT_EQ(frenchTrackers.size(), 0);
    clock.advance(1s);

    ASSERT_EQ(frenchTrackers.size(), 1);
    ASSERT_EQ(made.frenchTrackers().size(), 1);
    EXPECT_EQ(made.frenchTrackers()[0].name(), u"Nouveau"_s);
}

} // namespace
