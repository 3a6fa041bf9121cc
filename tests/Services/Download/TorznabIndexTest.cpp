/*
 * Sends Torznab searches to a fake HTTP server and checks the request, the error messages and the
 * releases read from the XML. A search goes from a source through TorznabIndex and the shared
 * throttle to the server, and drive() runs the task to its result. The throttle and drive() work
 * from the same test clock, so the spacing of requests can be stepped by hand. Failures come in
 * two kinds, told apart by `transport`: the server gave an error, or it never answered.
 */
#include "Services/Download/TorznabIndex.h"

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Services/Download/IndexerThrottle.h"
#include "TestClock.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>
#include <limits>

using TestTasks::drive;
using Category = TorznabIndex::Category;
using Items = QList<std::pair<QString, QString>>;

namespace {

const QString ApiPath = QStringLiteral("/api/v2.0/indexers/all/results/torznab/api");
const QByteArray TorznabHash = "0123456789abcdef0123456789abcdef01234567";

// The channel has a title and link of its own, which must not be taken for an item's. With no
// items the feed is still valid, and a search over it succeeds with an empty list.
QByteArray feed(const QByteArray& items)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:torznab="http://torznab.com/schemas/2015/feed">
  <channel>
    <title>Indexeur</title>
    <link>http://channel.example/</link>
)" + items
        + R"(
  </channel>
</rss>)";
}

class TorznabIndexTest : public ::testing::Test
{
protected:
    [[nodiscard]] TorznabSource source(
        const QString& endpoint, const QString& key = QStringLiteral("cle-jackett")) const
    {
        return TorznabSource { QUuid::createUuid(), QStringLiteral("Jackett"), endpoint, true, key };
    }
    [[nodiscard]] QString endpoint() const { return server.baseUrl().toString() + ApiPath; }

    // The index is a local variable, so the task has to finish before this returns; drive() sees
    // to that.
    Result<QList<ReleaseResult>, TorznabError> search(
        const TorznabSource& from, const QString& query = "Film", Category category = Category::movies)
    {
        const TorznabIndex index(from, throttle, network);
        return drive(index.search(query, category), clock);
    }
    /// The releases of an answer with these items.
    QList<ReleaseResult> read(const QByteArray& items)
    {
        // A failed search is recorded as a test failure and gives an empty list, so the caller's
        // size check stops the test before it indexes into the list.
        server.route("GET", ApiPath, FakeResponse::text(feed(items)));
        const auto result = search(source(endpoint()));
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message.toStdString());
        return result.ok() ? *result : QList<ReleaseResult>();
    }
    // Unlike read(), this hands the result over unchecked, for tests that expect an error.
    Result<QList<ReleaseResult>, TorznabError> answer(FakeResponse response)
    {
        server.route("GET", ApiPath, std::move(response));
        return search(source(endpoint()));
    }

    FakeHttpServer server;
    TestClock clock;
    // Built from `clock`, which must therefore stay declared above it.
    IndexerThrottle throttle { clock };
    QNetworkAccessManager network;
};

TEST_F(TorznabIndexTest, RequestKeepsTheEndpointsQueryThenAddsItsItemsInOrder)
{
    struct Case
    {
        const char* name;
        Category category;
        QString query;
        QString key;
        Items items;
    };
    // Only the plain series category uses "tvsearch"; seriesOther goes through "search" with its
    // own number. Category::any leaves out "cat" and an empty key leaves out "apikey", but "q" is
    // sent even when empty. The ampersand in the first query would split it into two items if it
    // weren't escaped.
    const Case cases[] = {
        { "movies", Category::movies, "Amélie & co + 1", "k",
            { { "t", "search" }, { "q", "Amélie & co + 1" }, { "cat", "2000" }, { "apikey", "k" } } },
        { "series", Category::series, "Show S01", "k",
            { { "t", "tvsearch" }, { "q", "Show S01" }, { "cat", "5000" }, { "apikey", "k" } } },
        { "seriesOther", Category::seriesOther, "x", "k",
            { { "t", "search" }, { "q", "x" }, { "cat", "5020" }, { "apikey", "k" } } },
        { "anyWithoutKey", Category::any, "", "", { { "t", "search" }, { "q", "" } } },
    };
    server.route("GET", ApiPath, FakeResponse::text(feed("")));
    for (const Case& c : cases) {
        server.clearRequests();
        // The endpoint already has a query, whose items must come first and keep their values:
        // "a%2Bb" has to arrive as "a+b", neither escaped twice nor turned into a blank.
        ASSERT_TRUE(search(source(endpoint() + "?limit=5&x=a%2Bb", c.key), c.query, c.category).ok()) << c.name;

        ASSERT_EQ(server.requests().size(), 1) << c.name;
        const RecordedRequest request = server.requests().first();
        Items expected { { "limit", "5" }, { "x", "a+b" } };
        expected += c.items;
        EXPECT_EQ(request.query.queryItems(QUrl::FullyDecoded), expected) << c.name;
        EXPECT_EQ(request.header("User-Agent"), "Vimbo");
    }
}

TEST_F(TorznabIndexTest, EndpointThatIsNoWebAddressGivesNothingWithoutSending)
{
    // An unusable address counts as a successful search with no releases, not as an error. The
    // last check of the test covers the whole loop: no request went out.
    for (const QString& bad : { QStringLiteral("pas une adresse"), QStringLiteral("file:///etc/passwd"),
             QStringLiteral("http://"), QStringLiteral("http://exa mple/api"), QString() }) {
        const auto result = search(source(bad));
        ASSERT_TRUE(result.ok()) << bad.toStdString();
        EXPECT_TRUE(result->isEmpty());
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TorznabIndexTest, StatusesAndErrorDocumentsGiveTheirFrenchMessage)
{
    struct Case
    {
        const char* name;
        FakeResponse response;
        QString message;
    };
    // An error document sent with status 200 goes through the same mapping as an HTTP status: code
    // 401 gives the message about the key, 503 the one for server errors. Code 100 has no message
    // of its own, so it reads as an unexpected reply whatever its description says. The last case
    // shows that an error tag counts even inside an item's CDATA.
    const Case cases[] = {
        { "401", FakeResponse::text("", 401), "Clé d'API refusée (401). Vérifiez la clé de l'indexeur." },
        { "403", FakeResponse::text("", 403), "Clé d'API refusée (403). Vérifiez la clé de l'indexeur." },
        { "404", FakeResponse::text("", 404), "Adresse introuvable (404). Vérifiez le numéro d'indexeur dans l'URL." },
        { "502", FakeResponse::text("", 502), "L'indexeur a renvoyé une erreur 502." },
        { "429", FakeResponse::text("", 429), "Réponse inattendue de l'indexeur (429)." },
        { "code100", FakeResponse::text(R"(<?xml version="1.0"?><error code="100" description="Invalid API Key"/>)"),
            "Réponse inattendue de l'indexeur (100)." },
        { "code401", FakeResponse::text(R"(<error code="401" description="x"/>)"),
            "Clé d'API refusée (401). Vérifiez la clé de l'indexeur." },
        { "errorInCdata",
            FakeResponse::text(
                feed(R"(<item><title>T</title><description><![CDATA[<error code="503">]]></description></item>)")),
            "L'indexeur a renvoyé une erreur 503." },
    };
    for (const Case& c : cases) {
        const auto result = answer(c.response);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().description(), c.message) << c.name;
        // The server did reply, so none of these is a transport failure.
        EXPECT_FALSE(result.error().transport) << c.name;
    }
}

TEST_F(TorznabIndexTest, ErrorElementWithoutUsableCodeIsReadAsAFeed)
{
    // No code, an empty one, digits outside ASCII and a number too large to hold all count as no
    // code. The body is then read as a feed, and it has no items.
    for (const QByteArray& body :
        { QByteArray(R"(<error description="Indexeur en panne"/>)"), QByteArray(R"(<error code="" description="x"/>)"),
            QByteArray(R"(<error code="١٠٠"/>)"), QByteArray(R"(<error code="99999999999999999999"/>)") }) {
        const auto result = answer(FakeResponse::text(body));
        ASSERT_TRUE(result.ok()) << body.toStdString();
        EXPECT_TRUE(result->isEmpty());
    }
}

TEST_F(TorznabIndexTest, NoAnswerIsATransportFailure)
{
    server.close();

    const auto result = search(source(endpoint()));

    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().transport);
    EXPECT_TRUE(result.error().message.startsWith("Réseau indisponible : "));
    // The key travels in the query of the request's address, and network error texts can quote
    // that address, so the message must not carry it.
    EXPECT_FALSE(result.error().message.contains("cle-jackett"));
}

TEST_F(TorznabIndexTest, ItemReadsItsFieldsAttributesAndDate)
{
    // The size is given twice, and the attribute that comes later replaces the element's 123.
    // "peers" is taken as the leecher count as it stands: 7, with no seeders subtracted.
    const QList<ReleaseResult> releases = read(R"(
    <item>
      <title>Film.2019.MULTi.1080p</title>
      <guid>http://indexer.example/details/1</guid>
      <link>http://indexer.example/dl/1?file=Film&amp;key=abc</link>
      <size>123</size>
      <pubDate>Sat, 12 Dec 2026 00:46:50 +0000</pubDate>
      <torznab:attr name="seeders" value="42"/>
      <torznab:attr name="peers" value="7"/>
      <torznab:attr name="size" value="734003200"/>
    </item>)");

    ASSERT_EQ(releases.size(), 1);
    const ReleaseResult& release = releases.first();
    EXPECT_EQ(release.title, "Film.2019.MULTi.1080p");
    // The link is compared after XML decoding, so "&amp;" has become a plain ampersand.
    EXPECT_EQ(release.link, "http://indexer.example/dl/1?file=Film&key=abc");
    EXPECT_EQ(release.sizeBytes, 734003200);
    EXPECT_EQ(release.seeders, 42);
    EXPECT_EQ(release.leechers, 7);
    EXPECT_EQ(release.date, QDateTime(QDate(2026, 12, 12), QTime(0, 46, 50), Qt::UTC));
    EXPECT_EQ(release.source, "Jackett");
    EXPECT_FALSE(release.isPublicSource);
    EXPECT_FALSE(release.id.isNull());
}

TEST_F(TorznabIndexTest, EnclosureWinsAndLinkTextOrMagnetOnlyFillAnEmptyLink)
{
    // An enclosure replaces a link already found, as the first item shows, and isn't replaced by a
    // later one, as the last shows. Between link text and magnet, whichever comes first stays. The
    // enclosure's length also serves as the size, hence 555.
    const QList<ReleaseResult> releases = read(R"(
    <item><title>MagnetThenEnclosure</title>
      <torznab:attr name="magneturl" value="magnet:?xt=urn:btih:)"
        + TorznabHash + R"("/>
      <enclosure url="http://indexer.example/dl/2" length="555" type="application/x-bittorrent"/>
    </item>
    <item><title>LinkThenMagnet</title>
      <link>http://indexer.example/dl/3</link>
      <torznab:attr name="magneturl" value="magnet:?xt=urn:btih:)"
        + TorznabHash + R"("/>
    </item>
    <item><title>MagnetThenLink</title>
      <torznab:attr name="magneturl" value="magnet:?xt=urn:btih:)"
        + TorznabHash + R"("/>
      <link>http://indexer.example/dl/4</link>
    </item>
    <item><title>EnclosureThenLink</title>
      <enclosure url="http://indexer.example/dl/5"/>
      <link>http://indexer.example/dl/6</link>
    </item>)");

    ASSERT_EQ(releases.size(), 4);
    EXPECT_EQ(releases.at(0).link, "http://indexer.example/dl/2");
    EXPECT_EQ(releases.at(0).sizeBytes, 555);
    EXPECT_EQ(releases.at(1).link, "http://indexer.example/dl/3");
    EXPECT_EQ(releases.at(2).link, "magnet:?xt=urn:btih:" + TorznabHash);
    EXPECT_EQ(releases.at(3).link, "http://indexer.example/dl/5");
}

TEST_F(TorznabIndexTest, NumbersThatDoNotReadLeaveNoneAndHugeOnesStayInRange)
{
    // In item A the unreadable size attribute leaves the 2048 read before it instead of resetting
    // it. The "newznab" prefix in item B isn't declared by feed(), yet its attribute counts and
    // item C is still read after it.
    const QList<ReleaseResult> releases = read(R"(
    <item><title>A</title><link>http://x.example/a</link>
      <size>2048</size>
      <torznab:attr name="size" value="abc"/>
      <torznab:attr name="seeders" value="abc"/>
      <torznab:attr name="leechers" value=""/>
    </item>
    <item><title>B</title><link>http://x.example/b</link>
      <torznab:attr name="seeders" value="99999999999"/>
      <torznab:attr name="peers" value="-4"/>
      <torznab:attr name="size" value="-10"/>
      <newznab:attr name="leechers" value="+3"/>
    </item>
    <item><title>C</title><link>http://x.example/c</link>
      <size>99999999999999999999999</size>
    </item>)");

    ASSERT_EQ(releases.size(), 3);
    EXPECT_EQ(releases.at(0).sizeBytes, 2048);
    EXPECT_EQ(releases.at(0).seeders, std::nullopt);
    EXPECT_EQ(releases.at(0).leechers, std::nullopt);
    // A count too large for an int stops at the maximum instead of wrapping round.
    EXPECT_EQ(releases.at(1).seeders, std::numeric_limits<int>::max());
    EXPECT_EQ(releases.at(1).leechers, 3); // the later of "peers" and "leechers"
    // Sizes aren't capped like counts: a negative one and one beyond 64 bits both end as 0.
    EXPECT_EQ(releases.at(1).sizeBytes, 0);
    EXPECT_EQ(releases.at(2).sizeBytes, 0);
}

TEST_F(TorznabIndexTest, ItemsWithoutTitleOrUsableLinkAreDroppedAndNothingLeaksBetweenItems)
{
    // The first item sets a date, seeders and a size; the last sets none, so anything it shows
    // would be left over from an earlier item. The four between are dropped for a blank title, no
    // link, a file address and a magnet whose hash is too short.
    const QList<ReleaseResult> releases = read(R"(
    <item><title>Complet</title><link>http://x.example/1</link>
      <pubDate>Sat, 12 Dec 2026 00:46:50 +0000</pubDate>
      <torznab:attr name="seeders" value="9"/><size>77</size>
    </item>
    <item><title>   </title><link>http://x.example/2</link></item>
    <item><title>Sans lien</title></item>
    <item><title>Fichier local</title><link>file:///etc/passwd</link></item>
    <item><title>Magnet tronqué</title><link>magnet:?xt=urn:btih:1234</link></item>
    <item><title>
        Suivant
    </title><link>  http://x.example/3
    </link></item>)");

    ASSERT_EQ(releases.size(), 2);
    // Line breaks and blanks around the title and the link are trimmed.
    EXPECT_EQ(releases.at(1).title, "Suivant");
    EXPECT_EQ(releases.at(1).link, "http://x.example/3");
    EXPECT_EQ(releases.at(1).seeders, std::nullopt);
    EXPECT_EQ(releases.at(1).sizeBytes, 0);
    EXPECT_EQ(releases.at(1).date, std::nullopt);
}

TEST_F(TorznabIndexTest, DateThatDoesNotReadLeavesTheDateUnchanged)
{
    // The date is in ISO form, not the mail-style form that feeds use. It costs the date only; the
    // item itself is kept.
    const QList<ReleaseResult> releases = read(R"(
    <item><title>A</title><link>http://x.example/a</link>
      <pubDate>2026-12-12T00:46:50Z</pubDate>
    </item>)");

    ASSERT_EQ(releases.size(), 1);
    EXPECT_EQ(releases.first().date, std::nullopt);
}

TEST_F(TorznabIndexTest, BrokenAnswerKeepsTheItemsCompletedBeforeTheFault)
{
    // The text breaks off inside the second item's closing link tag. Its title was already read,
    // but the item never ends, so it isn't added. The search still counts as a success.
    server.route("GET", ApiPath,
        FakeResponse::text(R"(<rss><channel><item><title>Entier</title><link>http://x.example/1</link></item>
        <item><title>Coupé</title><link>http://x.example/2</li)"));

    const auto result = search(source(endpoint()));

    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result->size(), 1);
    EXPECT_EQ(result->first().title, "Entier");
}

TEST_F(TorznabIndexTest, TwoSearchesOfOneEndpointGoOutNinetyCentisecondsApart)
{
    server.route("GET", ApiPath, FakeResponse::text(feed("")));
    // The first two share an endpoint and differ only in key, so they share a turn. The third has
    // another query in its address and counts as a separate endpoint, so it needn't wait.
    const TorznabIndex first(source(endpoint()), throttle, network);
    const TorznabIndex second(source(endpoint(), "autre-cle"), throttle, network);
    const TorznabIndex elsewhere(source(endpoint() + "?autre=1"), throttle, network);
    // Waits up to `patience` for a third request; the requests received by then.
    auto received = [&](int patience) {
        QDeadlineTimer deadline(patience);
        // Leaves early once three requests are in. When fewer are expected, the full patience runs
        // out in real time while the test clock stands still, which shows that the missing request
        // is really held back.
        while (server.requests().size() < 3 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return server.requests().size();
    };

    // The searches start without drive(): the event loop inside received() is enough to send the
    // first requests.
    auto a = first.search("Film", Category::movies);
    auto b = second.search("Autre film", Category::any);
    auto c = elsewhere.search("Film", Category::movies);

    EXPECT_EQ(received(300), 2); // the second search of the endpoint waits its turn
    // 899 ms is one short of the 900 ms gap, so nothing may go out yet; the single millisecond
    // added next reaches it exactly.
    clock.advance(std::chrono::milliseconds(899));
    EXPECT_EQ(received(300), 2);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(received(5000), 3);
    // The delayed request came last, so it must be the second search of the shared endpoint.
    EXPECT_EQ(server.requests().last().queryValue("q"), "Autre film");
    // All three tasks are finished here, while the indexes they came from still exist. drive()
    // takes a task over, hence the move.
    for (auto* search : { &a, &b, &c })
        EXPECT_TRUE(drive(std::move(*search), clock).ok());
}

TEST(TorznabCategory, RawValuesGoBothWays)
{
    // Each category must survive the trip to its raw value and back, including `any`.
    for (const Category category :
        { Category::movies, Category::moviesOther, Category::series, Category::seriesOther, Category::any })
        EXPECT_EQ(TorznabIndex::categoryFromRawValue(TorznabIndex::rawValue(category)), category);
    EXPECT_EQ(TorznabIndex::rawValue(Category::moviesOther), "2020");
    // An unknown number gives no category, and a known one with a leading blank isn't trimmed into
    // a match.
    EXPECT_EQ(TorznabIndex::categoryFromRawValue(u"3000"), std::nullopt);
    EXPECT_EQ(TorznabIndex::categoryFromRawValue(u" 2000"), std::nullopt);
}

} // namespace
