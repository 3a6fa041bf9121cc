#include "Services/Download/NyaaClient.h"

#include "IndexClientFixture.h"
#include "Services/Download/MagnetLink.h"

#include <gtest/gtest.h>

namespace {

const QString NyaaHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

QString item(const QString& fields)
{
    return "<item>\n<guid isPermaLink=\"true\">https://nyaa.example/view/1</guid>\n" + fields + "\n</item>\n";
}

QString nyaaFeed(const QString& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss xmlns:atom=\"http://www.w3.org/2005/Atom\" "
           "xmlns:nyaa=\"https://nyaa.example/xmlns/nyaa\" version=\"2.0\">\n<channel>\n<title>Nyaa</title>\n"
        + items + "</channel>\n</rss>";
}

QString fields(const QString& title, const QString& seeders, const QString& hash = NyaaHash)
{
    return "<title>" + title + "</title><nyaa:infoHash>" + hash + "</nyaa:infoHash><nyaa:seeders>" + seeders
        + "</nyaa:seeders>";
}

using NyaaClientTest = IndexClientFixture<NyaaClient>;

} // namespace

TEST_F(NyaaClientTest, RequestAsksForTheRssFeed)
{
    server.route("GET", "/", FakeResponse::text(nyaaFeed("").toUtf8()));
    for (const QString& base : { server.baseUrl().toString(), server.baseUrl().toString() + "/" }) {
        server.clearRequests();
        ASSERT_TRUE(search("\nOne Piece 1080p ", base).ok());

        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().target, "/?page=rss&q=One%20Piece%201080p&c=1_0&f=0");
        EXPECT_TRUE(server.requests().first().header("User-Agent").startsWith("Mozilla/5.0"));
    }
    ASSERT_TRUE(search(" ", server.baseUrl().toString()).ok());
    ASSERT_TRUE(search("Film", "").ok());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(NyaaClientTest, FeedItemsBecomeReleasesInOrder)
{
    server.route("GET", "/",
        FakeResponse::text(nyaaFeed(item(fields("Show &amp; Co - 01 [1080p]", "12")
                                    + "<nyaa:leechers>4</nyaa:leechers><nyaa:size>1.4 GiB</nyaa:size>"
                                      "<pubDate>Mon, 02 Jan 2023 10:00:00 +0000</pubDate>")
            + item(fields("<![CDATA[Film <b>&#39;2&#39;</b>]]>", "3")))
                               .toUtf8()));

    const auto result = search("Show", server.baseUrl().toString());

    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result->size(), 2);
    const ReleaseResult& first = result->at(0);
    EXPECT_EQ(first.title, "Show & Co - 01 [1080p]");
    EXPECT_EQ(first.seeders, 12);
    EXPECT_EQ(first.leechers, 4);
    EXPECT_EQ(first.sizeBytes, 1'503'238'553);
    EXPECT_EQ(first.date, QDateTime(QDate(2023, 1, 2), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(first.source, "Nyaa");
    EXPECT_TRUE(first.isPublicSource);
    EXPECT_EQ(first.link, MagnetLink::composer(NyaaHash, "Show & Co - 01 [1080p]"));
    const ReleaseResult& second = result->at(1);
    EXPECT_EQ(second.title, "Film <b>'2'</b>");
    EXPECT_EQ(second.leechers, 0);
    EXPECT_EQ(second.sizeBytes, 0);
    EXPECT_FALSE(second.date);
}

TEST_F(NyaaClientTest, ItemsWithoutTitleValidHashOrSeedersAreDropped)
{
    struct Case
    {
        const char* name;
        QString item;
        bool kept;
    };
    const Case cases[] = {
        { "complete", fields("A", "1"), true },
        { "signedSeeders", fields("A", "+2"), true },
        { "noSeeders", fields("A", "0"), false },
        { "negativeSeeders", fields("A", "-3"), false },
        { "unreadableSeeders", fields("A", "beaucoup"), false },
        { "missingSeeders", "<title>A</title><nyaa:infoHash>" + NyaaHash + "</nyaa:infoHash>", false },
        { "zeroHash", fields("A", "5", QString(40, u'0')), false },
        { "shortHash", fields("A", "5", NyaaHash.left(39)), false },
        { "emptyTitle", fields("", "5"), false },
        { "titleWithAttributes", "<title lang=\"fr\">A</title>" + fields("", "5").mid(15), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NyaaClient::releases(nyaaFeed(item(c.item))).size(), c.kept ? 1 : 0) << c.name;
}

TEST_F(NyaaClientTest, UnclosedLastItemIsIgnored)
{
    const QString feedText
        = nyaaFeed(item(fields("Un", "1")) + item(fields("Deux", "1"))) + "<item>" + fields("Trois", "1");

    const QList<ReleaseResult> releases = NyaaClient::releases(feedText);

    ASSERT_EQ(releases.size(), 2);
    EXPECT_EQ(releases.at(1).title, "Deux");
}

TEST_F(NyaaClientTest, BinarySizesAndEntities)
{
    const std::pair<QString, qint64> sizes[] = {
        { "512 B", 512 },
        { "1,5 GiB", 1'610'612'736 },
        { " \t1.4 GiB\t", 1'503'238'553 },
        { "2 tib", 2'199'023'255'552 },
        { "700 MB", 0 },
        { "700", 0 },
        { "1.4  KiB", 1'433 },
        { "1.4 GiB x", 0 },
        { "un GiB", 0 },
        { "99999999999 TiB", std::numeric_limits<qint64>::max() },
    };
    for (const auto& [text, bytes] : sizes)
        EXPECT_EQ(NyaaClient::octets(text), bytes) << text.toStdString();
    EXPECT_EQ(NyaaClient::sansEntitesXML("&amp;lt;&quot;a&quot; &apos;b&#39; &gt;"), "<\"a\" 'b' >");
}

TEST_F(NyaaClientTest, ErrorsGiveNothingAndNoAnswerFails)
{
    const QByteArray good = nyaaFeed(item(fields("A", "1"))).toUtf8();
    for (const FakeResponse& response : { FakeResponse::text(good, 502), FakeResponse::text(good + "\xc3") }) {
        server.route("GET", "/", response);
        const auto result = search("A", server.baseUrl().toString());
        ASSERT_TRUE(result.ok());
        EXPECT_TRUE(result->isEmpty());
    }
    const QString dead = server.baseUrl().toString();
    server.close();

    EXPECT_FALSE(search("A", dead).ok());
}
