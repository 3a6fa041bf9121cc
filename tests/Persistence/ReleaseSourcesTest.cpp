/*
 * Checks where the list of search sites comes from, how it is saved, and how search sources are
 * counted and named. `launch` imitates a program start: it opens a new store, lets the test seed
 * it, then builds the settings on top. The tests go through the possible origins of the list:
 * nothing stored, older single-address keys, a stored list, and a stored list that cannot be read.
 * To learn what was really saved they read through a separate `UserDefaults`, not through the
 * settings object.
 */
#include "Models/SearchSources.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString TrackersKey = QStringLiteral("downloads.frenchTrackers");

class ReleaseSourcesTest : public ::testing::Test
{
protected:
    // `before` runs between opening the store and building the settings, so the seeded values are
    // there when the settings first look. A new call replaces `m_store`, which earlier settings
    // were built on, so let those settings go before launching again.
    std::unique_ptr<AppSettings> launch(const std::function<void(UserDefaults&)>& before = {})
    {
        m_store = std::make_unique<UserDefaults>();
        if (before)
            before(*m_store);
        return std::make_unique<AppSettings>(*m_store);
    }
    // Uses several kinds of blank on purpose: spaces, a tab, a null string and a mixture. All of
    // them have to count as no address.
    void blankEveryAddress(AppSettings& settings)
    {
        settings.setPirateBayURL(QStringLiteral("  "));
        settings.setTorrentsCsvURL(QStringLiteral("\t"));
        settings.setNyaaURL(QString());
        settings.setPublicIndexURL(QStringLiteral(" \t "));
    }

    // Declared before the store, so it is set up first and removed last.
    TestSandbox m_sandbox;
    std::unique_ptr<UserDefaults> m_store;
};

QStringList names(const QList<FrenchTrackerSource>& trackers)
{
    QStringList list;
    for (const FrenchTrackerSource& tracker : trackers)
        list.append(tracker.name);
    return list;
}

TEST_F(ReleaseSourcesTest, FirstStartOffersTheShippedSitesWithoutSavingThem)
{
    const auto settings = launch();

    EXPECT_EQ(names(settings->frenchTrackers()), QStringList({ "YggTorrent", "Torrent9", "OxTorrent", "Cpasbien" }));
    for (const FrenchTrackerSource& tracker : settings->frenchTrackers()) {
        EXPECT_TRUE(tracker.isEnabled);
        EXPECT_TRUE(tracker.baseURL.startsWith(QStringLiteral("https://")));
    }
    EXPECT_EQ(settings->frenchTrackers(), AppSettings::shippedTrackers()); // same identifiers within a run
    // A new store shows what was saved; the shipped list must stay out of it.
    EXPECT_FALSE(UserDefaults().contains(TrackersKey));
    // Four enabled sites and three public addresses that are filled in from the start make 7.
    EXPECT_EQ(settings->searchSourceSummary({}), "7 sources");
}

TEST_F(ReleaseSourcesTest, OlderSingleAddressSettingsBecomeTheList)
{
    // A null address means the key is not written at all, an empty one that it is stored empty.
    // The last row shows that an empty stored address does not count as an older setting, so the
    // shipped list is used.
    struct Case
    {
        QString torrent9;
        QString oxtorrent;
        QStringList expected;
    };
    const Case cases[] = {
        { QString(), QStringLiteral("https://ox.example "), { "OxTorrent" } },
        { QStringLiteral("https://t9.example"), QStringLiteral("https://ox.example"), { "Torrent9", "OxTorrent" } },
        { QStringLiteral(""), QString(), { "YggTorrent", "Torrent9", "OxTorrent", "Cpasbien" } },
    };
    for (const Case& row : cases) {
        // A sandbox for each row keeps the keys of one row from reaching the next. It is declared
        // before `settings`, so it outlives them.
        TestSandbox sandbox;
        const auto settings = launch([&](UserDefaults& store) {
            if (!row.torrent9.isNull())
                store.setValue(QStringLiteral("downloads.torrent9URL"), row.torrent9);
            if (!row.oxtorrent.isNull())
                store.setValue(QStringLiteral("downloads.oxtorrentURL"), row.oxtorrent);
        });
        EXPECT_EQ(names(settings->frenchTrackers()), row.expected);
        if (row.expected == QStringList({ "OxTorrent" })) {
            EXPECT_EQ(settings->frenchTrackers().first().baseURL, "https://ox.example "); // untrimmed
        }
        EXPECT_FALSE(UserDefaults().contains(TrackersKey));
    }
}

TEST_F(ReleaseSourcesTest, StoredEmptyListStaysEmptyAndCountsNoSource)
{
    // A stored empty list is a choice and differs from a missing key, which would bring back the
    // shipped sites.
    const auto settings = launch([](UserDefaults& store) { store.setData(TrackersKey, "[]"); });
    blankEveryAddress(*settings);

    EXPECT_TRUE(settings->frenchTrackers().isEmpty());
    EXPECT_FALSE(settings->hasSearchSources({}));
    EXPECT_EQ(settings->searchSourceSummary({}), "0 source");
    // One enabled indexer is enough, even with no site and no address.
    EXPECT_TRUE(settings->hasSearchSources({ TorznabSource { QUuid::createUuid(), "Jackett", "http://x", true, {} } }));
}

TEST_F(ReleaseSourcesTest, UnreadableStoredListFallsBackAndStaysStored)
{
    // The rows fail in different ways: `isEnabled` missing, an id that is no UUID, `isEnabled`
    // given as text, and bytes that are not JSON.
    const QByteArray unreadable[] = {
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"T9","baseURL":"https://t9"}])",
        R"([{"id":"pas-un-uuid","name":"T9","baseURL":"https://t9","isEnabled":true}])",
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"T9","baseURL":"https://t9","isEnabled":"oui"}])",
        "pas du JSON",
    };
    for (const QByteArray& data : unreadable) {
        TestSandbox sandbox;
        const auto settings = launch([&](UserDefaults& store) {
            store.setData(TrackersKey, data);
            store.setValue(QStringLiteral("downloads.torrent9URL"), QStringLiteral("https://t9.example"));
        });
        // The fallback is the older address, not the shipped list, so an unreadable list is
        // treated as if it were absent.
        EXPECT_EQ(names(settings->frenchTrackers()), QStringList({ "Torrent9" })) << data.toStdString();
        // The bytes must be left exactly as they were; reading must not overwrite what it could
        // not understand.
        EXPECT_EQ(UserDefaults().dataValue(TrackersKey), data);
    }
}

TEST_F(ReleaseSourcesTest, ChangedListIsSavedAsJsonAndReadBack)
{
    FrenchTrackerSource site = FrenchTrackerSource::make(QStringLiteral("Torrent9"), QStringLiteral("https://t9"));
    // Off, unlike the shipped sites, so a flag lost on the way would show.
    site.isEnabled = false;
    {
        // The block ends the first run: its settings are gone before the second launch replaces
        // the store.
        const auto settings = launch();
        settings->setFrenchTrackers({ site });
    }
    const QJsonArray stored = QJsonDocument::fromJson(UserDefaults().dataValue(TrackersKey).value()).array();
    ASSERT_EQ(stored.size(), 1);
    // QJsonObject returns its keys sorted, so this checks which fields are written and not their
    // order.
    EXPECT_EQ(stored.first().toObject().keys(), QStringList({ "baseURL", "id", "isEnabled", "name" }));

    const auto settings = launch();
    EXPECT_EQ(settings->frenchTrackers(), QList<FrenchTrackerSource>({ site }));
}

TEST_F(ReleaseSourcesTest, SummaryCountsEnabledSourcesAndNonBlankAddresses)
{
    const auto settings = launch();
    FrenchTrackerSource off = FrenchTrackerSource::make(QStringLiteral("Cpasbien"), QStringLiteral("https://c"));
    off.isEnabled = false;
    settings->setFrenchTrackers(
        { FrenchTrackerSource::make(QStringLiteral("Torrent9"), QStringLiteral("https://t9")), off });

    // One enabled site and three filled-in addresses make 4; the disabled site is not counted.
    // With the addresses blanked, 1 is left.
    EXPECT_EQ(settings->searchSourceSummary({}), "4 sources");
    blankEveryAddress(*settings);
    EXPECT_EQ(settings->searchSourceSummary({}), "1 source");
    settings->setNyaaURL(QStringLiteral("\n")); // a line break is not blank
    EXPECT_EQ(settings->searchSourceSummary({}), "2 sources");
}

TEST(SearchSources, NamesInOrderOfTrackersIndexersThenPublicSites)
{
    const QList<TorznabSource> torznab = {
        { QUuid::createUuid(), QStringLiteral("Jackett"), QStringLiteral("http://j"), true, {} },
        { QUuid::createUuid(), QStringLiteral("Éteint"), QStringLiteral("http://e"), false, {} },
    };
    const QList<FrenchTrackerSource> trackers
        = { FrenchTrackerSource::make(QStringLiteral("OxTorrent"), QStringLiteral("https://ox")) };

    // The disabled indexer is left out, and so are the null addresses.
    EXPECT_EQ(SearchSources::available({}, torznab, {}, {}, {}, QStringLiteral("https://nyaa")),
        QStringList({ "Jackett", "Nyaa" }));
    // The last argument is a single space and yields no name, while the other three addresses
    // appear in the order they are passed.
    EXPECT_EQ(SearchSources::available(trackers, torznab, "https://i", "https://p", "https://t", " "),
        QStringList({ "OxTorrent", "Jackett", "Index public", "The Pirate Bay", "Torrents-CSV" }));
}

} // namespace
