// The rows that decide which friends' shared downloads are accepted without asking, and where.
#include "Services/Automation/NetworkWatch.h"
#include "SocialScreensFixture.h"
#include "Views/Settings/SharedTrustSettings.h"

#include <QDir>
#include <QFile>

namespace {

/// 192.168.1.254 behind wlp2s0, as the kernel prints its tables.
const QByteArray TrustRoute = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                              "wlp2s0\t00000000\tFE01A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
// The route table writes the gateway low byte first: FE01A8C0 read backwards is C0 A8 01 FE,
// 192.168.1.254. That address picks this row, whose hardware address identifies the network.
const QByteArray TrustArp = "IP address       HW type     Flags       HW address            Mask     Device\n"
                            "192.168.1.254    0x1         0x2         A4:3E:51:0B:7C:22     *        wlp2s0\n";
// The address of TrustArp in lower case, the form under which the settings are expected to hold
// it.
const QString HomeGateway = u"a4:3e:51:0b:7c:22"_s;

// The helpers have an order: withFriends() and onNetwork() prepare the account and the network,
// then rows() hands both to the model. Until onNetwork() runs, `network` is null and rows() passes
// that null on, as in the friends test.
class SharedTrustSettingsTest : public SocialScreensFixture
{
protected:
    /// "a" with two friends who added it back.
    void withFriends()
    {
        // The profile and both friends are planted before signing in, so the refresh finds them. A
        // failed ASSERT in here leaves only this helper; the test itself goes on.
        plantProfile(u"a"_s, u"anna"_s);
        plantFriend(u"b"_s, u"bob"_s, u"Bob Lefèvre"_s);
        plantFriend(u"c"_s, u"chloe"_s);
        signIn();
        (void)social->refresh();
        ASSERT_TRUE(settled());
        ASSERT_EQ(social->friends().size(), 2);
    }
    /// A network watch over tables written in the sandbox: on the home network, through a phone's
    /// connection (a 172.20.10.x address), or with no route at all.
    NetworkWatch& onNetwork(const char* where)
    {
        const QString folder = sandbox.path(u"net-"_s + QString::fromLatin1(where));
        QDir().mkpath(folder + u"/proc"_s);
        QDir().mkpath(folder + u"/sys"_s);
        // No route means an empty route table; the ARP table is written all the same, so the
        // gateway's row alone must not count as a network.
        const bool offline = qstrcmp(where, "aucun") == 0;
        writeFile(folder + u"/proc/route"_s, offline ? QByteArray() : TrustRoute);
        writeFile(folder + u"/proc/arp"_s, TrustArp);
        // The phone's connection differs from home by this address only: the gateway and its
        // hardware address are the same.
        const QString address = qstrcmp(where, "partage") == 0 ? u"172.20.10.3"_s : u"192.168.1.20"_s;
        // This destroys the watch of an earlier call, so rows() must run again to give the model
        // the new one. The lambda copies the address because the watch keeps it after this
        // function has returned.
        network = std::make_unique<NetworkWatch>(clock,
            NetworkLook::Sources { folder + u"/proc"_s, folder + u"/sys"_s,
                [address](const QString&) { return std::optional<QString>(address); } });
        (void)network->refresh(true);
        return *network;
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        // The file is flushed and closed when it goes out of scope, so the tables are complete
        // before the watch reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns the one model of the fixture with its sources set again, not a new model.
    SharedTrustSettings& rows()
    {
        trust.setSettings(settings.get());
        trust.setSocial(social.get());
        trust.setNetwork(network.get());
        return trust;
    }
    // The index must be in range; the tests check the size of the list first.
    [[nodiscard]] static QVariantMap row(const QVariantList& list, int index) { return list.at(index).toMap(); }

    std::unique_ptr<NetworkWatch> network;
    // Declared after `network`, so it is destroyed before the watch it points to.
    SharedTrustSettings trust;
};

TEST_F(SharedTrustSettingsTest, FriendsAreShownByHandleAndTrustedByAccount)
{
    withFriends();
    // An id trusted earlier stays stored unseen; a handle stored by an older version trusts nobody.
    settings->setTrustedFriends({ u"ancien-ami"_s, u"bob"_s });

    SharedTrustSettings& model = rows();
    const QVariantList shown = model.friends();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(row(shown, 0).value(u"label"_s), u"@bob"_s);
    EXPECT_EQ(row(shown, 0).value(u"name"_s), u"Bob Lefèvre"_s);
    EXPECT_EQ(row(shown, 0).value(u"trusted"_s), false) << "trust follows the account, not the handle";
    EXPECT_EQ(row(shown, 1).value(u"label"_s), u"@chloe"_s);
    EXPECT_EQ(row(shown, 1).value(u"name"_s), u""_s);

    struct Step
    {
        const char* userID;
        bool trusted;
        QStringList stored;
    };
    // Each step starts from the list the one before left. Trusting "b" twice stores it once, new
    // ids go to the end, and taking "b" away leaves both the unseen id and the handle "bob".
    const std::vector<Step> steps {
        { "b", true, { u"ancien-ami"_s, u"bob"_s, u"b"_s } },
        { "b", true, { u"ancien-ami"_s, u"bob"_s, u"b"_s } },
        { "c", true, { u"ancien-ami"_s, u"bob"_s, u"b"_s, u"c"_s } },
        { "b", false, { u"ancien-ami"_s, u"bob"_s, u"c"_s } },
    };
    for (const Step& step : steps) {
        model.setTrusted(QString::fromLatin1(step.userID), step.trusted);
        EXPECT_EQ(settings->trustedFriends(), step.stored) << step.userID << " " << step.trusted;
    }
    EXPECT_EQ(row(model.friends(), 1).value(u"trusted"_s), true);
    // A stored list may already hold duplicates; one removal has to clear them all, or the friend
    // would still be trusted.
    settings->setTrustedFriends({ u"b"_s, u"c"_s, u"b"_s });
    model.setTrusted(u"b"_s, false);
    EXPECT_EQ(settings->trustedFriends(), QStringList { u"c"_s }) << "every copy goes";
}

TEST_F(SharedTrustSettingsTest, UsualNetworksAreListedByNameWithTheCurrentOneMarked)
{
    onNetwork("maison");
    // The expected order, Atelier, Bureau, maison, is neither the order given here nor that of the
    // addresses, so only sorting by name produces it.
    settings->setUsualNetworks(
        { { u"00:11:22:33:44:55"_s, u"Bureau"_s }, { HomeGateway, u"maison"_s }, { u"66:77:88:99:aa:bb"_s, u"Atelier"_s } });

    const QVariantList listed = rows().networks();

    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(row(listed, 0).value(u"name"_s), u"Atelier"_s);
    EXPECT_EQ(row(listed, 1).value(u"name"_s), u"Bureau"_s);
    EXPECT_EQ(row(listed, 2).value(u"name"_s), u"maison"_s);
    EXPECT_EQ(row(listed, 2).value(u"current"_s), true);
    EXPECT_EQ(row(listed, 0).value(u"current"_s), false);
    // The state is "connu" because the current gateway's address is among the usual networks; its
    // name plays no part.
    EXPECT_EQ(trust.placeState(), u"connu"_s);

    trust.removeNetwork(HomeGateway);
    EXPECT_EQ(trust.placeState(), u"nouveau"_s) << "removing the current network brings the field back";
    EXPECT_EQ(settings->usualNetworks().size(), 2);
}

TEST_F(SharedTrustSettingsTest, TheCurrentNetworkIsAddedOnlyWhereThereIsOne)
{
    struct Case
    {
        const char* where;
        QString state;
        QString typed;
        bool added;
        QString stored;
    };
    // Typed names are trimmed, so "  Maison  " is stored as "Maison", and a blank one falls back
    // to "Réseau actuel". A phone's connection can be added but has its own state. With no route
    // the add is refused.
    const std::vector<Case> cases {
        { "maison", u"nouveau"_s, u"  Maison  "_s, true, u"Maison"_s },
        { "maison", u"nouveau"_s, u" \t "_s, true, u"Réseau actuel"_s },
        { "partage", u"partage"_s, u"Téléphone"_s, true, u"Téléphone"_s },
        { "aucun", u"aucun"_s, u"Maison"_s, false, QString() },
    };
    for (const Case& step : cases) {
        // Settings outlast a pass, and a network left from the one before would make the next
        // start as "connu".
        settings->setUsualNetworks({});
        onNetwork(step.where);
        SharedTrustSettings& model = rows();
        EXPECT_EQ(model.placeState(), step.state) << step.where;

        EXPECT_EQ(model.addCurrentNetwork(step.typed), step.added) << step.where;

        // For the refused case the key is absent and value() returns an empty string, which equals
        // the QString() expected.
        EXPECT_EQ(settings->usualNetworks().value(HomeGateway), step.stored) << step.where;
        if (step.state == u"nouveau"_s) {
            EXPECT_EQ(model.placeState(), u"connu"_s) << "the field goes once the network is known";
        }
    }
}

TEST_F(SharedTrustSettingsTest, RowsRenderWithFriendsAndANewNetwork)
{
    withFriends();
    onNetwork("maison");
    settings->setTrustedFriends({ u"b"_s });
    settings->setUsualNetworks({ { u"00:11:22:33:44:55"_s, u"Bureau"_s } });
    QQuickItem* shown = show(QSize(620, 330),
        u"Column { width: 620; topPadding: 16\n"
        "SettingsSection { title: \"Téléchargements simultanés\"\n"
        "SharedTrustRows { model: SharedTrustSettings { objectName: \"trust\" } } } }"_s);
    ASSERT_NE(shown, nullptr);
    auto* model = shown->findChild<SharedTrustSettings*>(u"trust"_s);
    ASSERT_NE(model, nullptr);
    // This model is made by the QML, apart from the fixture's `trust`, and gets its sources after
    // loading, so the rows have to follow the change.
    model->setSettings(settings.get());
    model->setSocial(social.get());
    model->setNetwork(network.get());
    // The result is not checked here: on a timeout the counts below tell which list is wrong.
    until([&] {
        return QuickTree::named(shown, u"trustedFriend"_s).size() == 2
            && QuickTree::named(shown, u"usualNetwork"_s).size() == 1;
    });

    EXPECT_EQ(QuickTree::named(shown, u"trustedFriend"_s).size(), 2);
    EXPECT_EQ(QuickTree::named(shown, u"usualNetwork"_s).size(), 1);
    // The name field shows because the home gateway is not among the usual networks, which hold
    // "Bureau" alone.
    const QQuickItem* field = find(shown, "networkName");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    snapshot(u"shared-trust-rows"_s);
}

} // namespace
