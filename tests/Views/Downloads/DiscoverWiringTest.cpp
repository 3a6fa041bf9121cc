// The discover screen over the program's own sources: release availability asking a Torznab
// indexer and the library store's metadata service asking TMDB, both on fake servers.
#include "Downloads/DiscoverModel.h"
#include "FakeDiscoverSources.h"
#include "LibraryStoreMetadataFixture.h"
#include "PickerFixture.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Download/SourceReputation.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace {

// Builds a TMDB result page by hand from id, title and date, using the title as original title
// too. Nothing is escaped, so titles must not contain quotes or backslashes. An empty list gives
// "results":[], which the routes use for "nothing found" and for the page after the last.
QByteArray tmdbPage(const QList<std::tuple<qint64, const char*, const char*>>& titles)
{
    QByteArray results;
    for (const auto& [id, title, date] : titles) {
        // The comma goes before each object except the first, so none trails at the end of the
        // array.
        results += (results.isEmpty() ? "" : ",") + QByteArray(R"({"id":)") + QByteArray::number(id) + R"(,"title":")"
            + title + R"(","original_title":")" + title + R"(","release_date":")" + date + R"(","vote_average":7.8})";
    }
    return R"({"page":1,"results":[)" + results + "]}";
}

} // namespace

class DiscoverWiringTest : public LibraryStoreMetadataFixture
{
protected:
    DiscoverWiringTest()
    {
        // Switches the French sites off, leaving the fake Torznab indexer as the one source.
        onlyFrenchSites(*settings, {});
        const QList<TorznabSource> indexers { TorznabSource {
            QUuid::createUuid(), QStringLiteral("Index"), torznab.baseUrl().toString() + "/a", true, {} } };
        // Both services get the same list, so they know the indexer under the same generated id.
        availability.update(indexers);
        search.setSources(indexers);
        // The feed answers an empty text; a title search answers its own releases.
        torznab.route("GET", "/a", [](const RecordedRequest& request) {
            const QString text = request.queryValue(QStringLiteral("q"));
            // Three releases for two titles: the two Dune ones should end up in one entry, and the
            // last has no match in the TMDB route below.
            if (text.isEmpty())
                return FakeResponse::text(PickerFixture::torznabFeed({ { "Dune.2021.MULTi.2160p.WEB", 50 },
                    { "Dune.2021.1080p.BluRay", 20 }, { "Nimportequoi.XYZ.2019.1080p", 5 } }));
            if (text.startsWith(QStringLiteral("Dune")))
                return FakeResponse::text(PickerFixture::torznabFeed({ { "Dune.2021.VOSTFR.1080p.WEB", 31 } }));
            return FakeResponse::text(PickerFixture::torznabFeed({}));
        });
        tmdbHost.route("GET", "/3/search/movie", [](const RecordedRequest& request) {
            if (request.queryValue(QStringLiteral("query")).contains(QStringLiteral("Dune")))
                return FakeResponse::json(tmdbPage({ { 438631, "Dune", "2021-09-15" } }));
            return FakeResponse::json(tmdbPage({}));
        });
        // Page 1 holds two films and later pages none, so the model finds the end of the catalogue
        // after asking once more.
        tmdbHost.route("GET", "/3/trending/movie/week", [](const RecordedRequest& request) {
            if (request.queryValue(QStringLiteral("page")) == QStringLiteral("1"))
                return FakeResponse::json(
                    tmdbPage({ { 438631, "Dune", "2021-09-15" }, { 550, "Fight Club", "1999-10-15" } }));
            return FakeResponse::json(tmdbPage({}));
        });
        // The routes are in place before the store opens, and the store must be open before
        // configure(), which dereferences it to build the sources.
        openWithServers();
        discover.configure({ store.get(), settings.get(), &search, DiscoverSources::of(*store, availability) });
    }

    FakeHttpServer torznab;
    QNetworkAccessManager network;
    // Members are built in the order they are declared: ranking needs reputation, and availability
    // needs throttle, network and ranking. Destruction runs backwards, so discover goes before the
    // search engine and the availability it works with. Keep this order when adding a member.
    IndexerThrottle throttle { clock };
    SourceReputation reputation { clock, sandbox.path(QStringLiteral("source-reputation.json")) };
    ReleaseRanking ranking { reputation };
    ReleaseAvailability availability { throttle, network, ranking, clock,
        sandbox.path(QStringLiteral("availability.json")) };
    ReleaseSearchEngine search { *defaults, QStringLiteral("http://127.0.0.1:1") };
    DiscoverModel discover;
};

TEST_F(DiscoverWiringTest, TheNewestOrderListsWhatTheIndexerOffersIdentifiedAtTmdb)
{
    // Set before appear(), so the very first load already follows the newest order instead of
    // starting on the catalogue.
    discover.setOrder(DiscoverFeed::Order::newest);
    discover.appear();
    ASSERT_TRUE(until([&] { return discover.isExhausted() && !discover.isLoading(); }));

    ASSERT_EQ(discover.entries().size(), 1) << "the title TMDB does not know is left out";
    const DiscoverEntry& dune = discover.entries().first();
    EXPECT_EQ(dune.id(), 438631);
    // The entry carries the two feed releases only; the VOSTFR one with 31 seeders, which the
    // server gives to a title search, is not among them. The best values come from the same pair:
    // 50 out of 50 and 20 seeders, 2160 out of 2160 and 1080.
    EXPECT_EQ(dune.releases.size(), 2) << "both releases of the title";
    EXPECT_EQ(dune.bestSeeders(), 50);
    EXPECT_EQ(dune.bestResolution(), 2160);
    EXPECT_FALSE(discover.usingCatalogue());
}

TEST_F(DiscoverWiringTest, ThePopularOrderListsTheCatalogueThenAsksTheIndexerForEachTitle)
{
    discover.appear();
    // Reads the server's record of requests and compares q as a whole, so "Dune" does not match a
    // longer text such as "Dune 2021".
    const auto searched = [&](const QString& text) {
        const QList<RecordedRequest> asked = torznab.requests(QStringLiteral("/a"));
        return std::any_of(asked.cbegin(), asked.cend(),
            [&](const RecordedRequest& request) { return request.queryValue(QStringLiteral("q")) == text; });
    };
    // The end of the list alone is not enough to wait for: the indexer is asked title by title,
    // and those requests may still be on their way.
    ASSERT_TRUE(until([&] {
        return discover.isExhausted() && searched(QStringLiteral("Dune")) && searched(QStringLiteral("Fight Club"));
    }));

    // Fight Club stays listed although the indexer answers its search with an empty feed; in this
    // order the catalogue decides what is shown.
    ASSERT_EQ(discover.entries().size(), 2);
    EXPECT_EQ(discover.entries().first().id(), 438631);
    EXPECT_EQ(discover.entries().at(1).id(), 550);
    EXPECT_TRUE(discover.usingCatalogue());
    // A null QString equals an empty one, so this would catch a request whose q is empty.
    EXPECT_FALSE(searched(QString())) << "the catalogue order never reads the feed";
}
