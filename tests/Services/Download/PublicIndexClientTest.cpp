/*
 * Checks how a public index search turns a query into HTTP requests and the JSON answers into
 * releases, against a fake server. The network tests register routes, call the fixture's search(),
 * which builds a new client for each call and finishes its task, then compare the titles and the
 * requests the server recorded. Reading one item and reading a size are tested by direct calls,
 * with no route. The server keeps its routes and its record of requests for a whole test, so a
 * loop that counts requests clears the record at each pass.
 */
#include "Services/Download/PublicIndexClient.h"

#include "DriveTask.h"
#include "FakeHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using TestTasks::finish;

namespace {

const QString MainPath = QStringLiteral("/api/v1/search");
const QByteArray Magnet = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=A";

QByteArray entry(const QByteArray& name)
{
    // Builds the JSON by joining text, so a name holding a quote or a backslash would break the
    // item.
    return R"({"Name":")" + name + R"(","Magnet":")" + Magnet + R"(","Size":"1.4 GB","Seeders":"12","Leechers":"3"})";
}

QStringList indexTitles(const QList<ReleaseResult>& releases)
{
    QStringList found;
    for (const ReleaseResult& release : releases)
        found.append(release.title);
    return found;
}

class PublicIndexClientTest : public ::testing::Test
{
protected:
    // A null base means the fake server's address. An empty but non-null base is passed on as it
    // is, which lets a test build a client with no address at all.
    Result<QList<ReleaseResult>, NetworkFailure> search(
        const QString& query, const QString& site = "torlock", const QString& base = QString())
    {
        return finish(
            PublicIndexClient(base.isNull() ? server.baseUrl().toString() : base, site, network).search(query));
    }

    FakeHttpServer server;
    QNetworkAccessManager network;
};

} // namespace

TEST_F(PublicIndexClientTest, MainRequestNamesTheSiteQueryAndLimit)
{
    server.route("GET", MainPath, FakeResponse::json("[" + entry("A") + "]"));
    // The address is tried with and without a final slash: both must give the same target, with no
    // doubled slash before "api".
    for (const QString& base : { server.baseUrl().toString(), server.baseUrl().toString() + "/" }) {
        server.clearRequests();
        // The outer space and the line break must be trimmed, and the inner "&" encoded as %26, or
        // it would end the query parameter early.
        const auto result = search(" Le Film & co\n", "nyaasi", base);

        ASSERT_TRUE(result.ok());
        EXPECT_EQ(indexTitles(*result), QStringList({ "A" }));
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().target, "/api/v1/search?site=nyaasi&query=Le%20Film%20%26%20co&limit=20");
        EXPECT_EQ(server.requests().first().header("User-Agent"), "Vimbo");
    }
    // A blank query and an empty address both succeed without sending anything: the count below is
    // still the one request of the loop's last pass.
    ASSERT_TRUE(search(" \t").ok());
    ASSERT_TRUE(search("Film", "torlock", "").ok());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(PublicIndexClientTest, SecondFormIsAskedWhenTheFirstGivesNothing)
{
    // The route is registered under the decoded path, while the recorded target is the raw one.
    // The slash inside the query stays a slash and the space becomes %20.
    const QString fallbackPath = QStringLiteral("/api/torlock/AC/DC live");
    server.route("GET", fallbackPath, FakeResponse::json(R"({"data":[)" + entry("Repli") + "]}"));
    struct Case
    {
        const char* name;
        FakeResponse main;
    };
    // Each main answer yields no usable release for a different reason. The 500 carries a valid
    // item "A" on purpose: if its body were read, the title found would be "A" instead of "Repli".
    const Case cases[] = {
        { "emptyList", FakeResponse::json("[]") },
        { "serverError", FakeResponse::json("[" + entry("A") + "]", 500) },
        { "notJson", FakeResponse::text("<html>") },
        { "onlyUnusableItems", FakeResponse::json(R"([{"Name":"","Magnet":"magnet:?"}])") },
    };
    for (const Case& c : cases) {
        server.clearRequests();
        // Registering the same path again replaces the answer of the previous case.
        server.route("GET", MainPath, c.main);

        const auto result = search("AC/DC live");

        ASSERT_TRUE(result.ok()) << c.name;
        EXPECT_EQ(indexTitles(*result), QStringList({ "Repli" })) << c.name;
        ASSERT_EQ(server.requestCount(fallbackPath), 1) << c.name;
        EXPECT_EQ(server.requests(fallbackPath).first().target, "/api/torlock/AC/DC%20live") << c.name;
    }
}

TEST_F(PublicIndexClientTest, FailureOfTheDecidingRequestIsTheSearchsFailure)
{
    // A dropped connection ends the search at once, unlike the 500 above, which leads to the
    // second form.
    server.route("GET", MainPath, FakeResponse { .dropConnection = true });
    EXPECT_FALSE(search("Film").ok());
    EXPECT_EQ(server.requestCount("/api/torlock/Film"), 0);

    // Here the main request succeeds with nothing, so the second request decides, and its failure
    // becomes that of the search.
    server.route("GET", MainPath, FakeResponse::json("[]"));
    server.route("GET", "/api/torlock/Film", FakeResponse { .dropConnection = true });
    EXPECT_FALSE(search("Film").ok());
}

TEST_F(PublicIndexClientTest, ItemsOfEitherShapeAndSpelling)
{
    struct Case
    {
        const char* name;
        QByteArray body;
        QStringList titles;
    };
    // Keys are read in either case and names are trimmed. A "Magnet" that is present but empty
    // still wins over "Torrent", so that item is dropped rather than read from its second link.
    // The "total" of 2 beside a single entry has no effect on the result.
    const Case cases[] = {
        { "bareArray", "[" + entry("A") + "," + entry("B") + "]", { "A", "B" } },
        { "wrappedArray", R"({"total":2,"data":[)" + entry("A") + "]}", { "A" } },
        { "lowerCaseKeys", R"([{"name":"  Nom\t","magnet":")" + Magnet + R"("}])", { "Nom" } },
        { "torrentLink", R"([{"Name":"T","Torrent":"https://index.example/t/1.torrent"}])", { "T" } },
        { "emptyMagnetHidesTorrent", R"([{"Name":"T","Magnet":"","Torrent":"https://index.example/1.torrent"}])", {} },
        { "localFileRefused", R"([{"Name":"T","Torrent":"file:///etc/passwd"}])", {} },
        { "otherSchemeRefused", R"([{"Name":"T","Magnet":"javascript:void"}])", {} },
        { "nameNotText", R"([{"Name":12,"Magnet":")" + Magnet + R"("}])", {} },
        { "arrayOfOtherThings", R"({"data":[1,2]})", {} },
    };
    for (const Case& c : cases) {
        server.route("GET", MainPath, FakeResponse::json(c.body));
        // The second form answers an empty list, so a case expecting no title ends in success with
        // nothing instead of depending on an unregistered path.
        server.route("GET", "/api/torlock/Film", FakeResponse::json("[]"));
        const auto result = search("Film");
        ASSERT_TRUE(result.ok()) << c.name;
        EXPECT_EQ(indexTitles(*result), c.titles) << c.name;
    }
}

TEST_F(PublicIndexClientTest, ReleaseReadsItsCountsTolerantly)
{
    // Gives the seeder count read from a raw JSON value. The value is parsed inside an array, then
    // taken out, so that a bare number, string or null can be written as it stands. A result of -1
    // means the whole item was refused, which keeps that apart from an accepted release without a
    // count.
    const auto counts = [](const char* seeders) {
        const QJsonObject item { { "Name", "A" }, { "Magnet", QString(Magnet) },
            { "Seeders", QJsonDocument::fromJson(QByteArray("[") + seeders + "]").array().first() } };
        const std::optional<ReleaseResult> release = PublicIndexClient::release(item);
        return release ? release->seeders : std::optional<int>(-1);
    };
    EXPECT_EQ(counts("\"1,204\""), 1204);
    EXPECT_EQ(counts("\"12 seeds\""), 12);
    EXPECT_EQ(counts("7"), 7);
    EXPECT_EQ(counts("7.5"), std::nullopt);
    EXPECT_EQ(counts("\"aucun\""), std::nullopt);
    EXPECT_EQ(counts("\"٣\""), std::nullopt);
    // Twenty digits exceed even 64 bits and give no count, while the eleven digits of the next
    // line fit in 64 bits and are capped at the largest int.
    EXPECT_EQ(counts("\"99999999999999999999\""), std::nullopt);
    EXPECT_EQ(counts("\"99999999999\""), 2147483647);
    EXPECT_EQ(counts("null"), std::nullopt);
    const std::optional<ReleaseResult> release = PublicIndexClient::release(
        QJsonObject { { "Name", "A" }, { "Magnet", QString(Magnet) }, { "Size", "2.5 To" } });
    ASSERT_TRUE(release);
    EXPECT_EQ(release->leechers, std::nullopt);
    EXPECT_EQ(release->sizeBytes, 2'500'000'000'000);
    EXPECT_EQ(release->source, "Trackers publics");
    EXPECT_TRUE(release->isPublicSource);
    EXPECT_FALSE(release->date);
}

TEST_F(PublicIndexClientTest, DecimalSizes)
{
    // Comma and point both mark decimals, and units are powers of ten: "1,4 Go" is 1.4 times 10^9.
    // "GiB" is not taken as a unit, so "1.4 GiB" counts as 1.4 bytes and loses its fraction. Text
    // that does not start with a plain ASCII number gives 0, and a size too large for qint64 stops
    // at its maximum.
    const std::pair<std::optional<QString>, qint64> sizes[] = {
        { "700 MB", 700'000'000 },
        { "1,4 Go", 1'400'000'000 },
        { "1.4 GB", 1'400'000'000 },
        // Exact: 2.01 times 10^9 in doubles falls just short of 2010000000.
        { "2,01 Go", 2'010'000'000 },
        { "2.5 To", 2'500'000'000'000 },
        { "12.5 ko", 12'500 },
        { "512", 512 },
        { "1.4 GiB", 1 },
        { " 1 GB", 0 },
        { "GB", 0 },
        { "0 GB", 0 },
        { "1.2.3 GB", 0 },
        { "١٢ GB", 0 },
        { "99999999999999999999 TB", std::numeric_limits<qint64>::max() },
        { std::nullopt, 0 },
    };
    for (const auto& [text, bytes] : sizes)
        EXPECT_EQ(PublicIndexClient::bytes(text), bytes) << text.value_or("(none)").toStdString();
}

TEST_F(PublicIndexClientTest, AllAsksTheResponsiveSitesAndSurvivesADeadOne)
{
    // Each site answers a release named after itself, so the titles found tell which sites
    // contributed.
    server.route("GET", MainPath, [](const RecordedRequest& request) {
        const QString site = request.queryValue("site");
        if (site == "nyaasi")
            return FakeResponse { .dropConnection = true };
        return FakeResponse::json("[" + entry(site.toUtf8()) + "]");
    });

    const auto result = search("Film", "all");

    ASSERT_TRUE(result.ok());
    QStringList found = indexTitles(*result);
    // The sites' answers may come in any order, so only the set of titles is compared.
    found.sort();
    EXPECT_EQ(found, QStringList({ "piratebay", "torlock" }));
    QStringList asked;
    for (const RecordedRequest& request : server.requests(MainPath))
        asked.append(request.queryValue("site"));
    // A dropped connection may be retried once by the network layer.
    asked.removeDuplicates();
    asked.sort();
    EXPECT_EQ(asked, QStringList({ "nyaasi", "piratebay", "torlock" }));
    EXPECT_EQ(PublicIndexClient::knownSites(), QStringList({ "all", "torlock", "nyaasi", "piratebay" }));
}
