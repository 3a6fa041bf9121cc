/*
 * Runs the Torrents-CSV client against a fake HTTP server and checks both the request it sends and
 * the releases it makes from the JSON reply. Most tests set one route, search, and look at the
 * resulting list. The client tells two outcomes apart: an odd reply gives an empty list, while no
 * reply at all is a failure.
 */
#include "Services/Download/TorrentsCsvClient.h"

#include "IndexClientFixture.h"
#include "Services/Download/MagnetLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

const QByteArray CsvHash = "0123456789abcdef0123456789abcdef01234567";

class TorrentsCsvClientTest : public IndexClientFixture<TorrentsCsvClient>
{
protected:
    // This method hides the base class's answer(), so the call below has to name the base
    // explicitly.
    QList<ReleaseResult> answer(const QByteArray& body, int status = 200)
    {
        return IndexClientFixture::answer("/service/search", FakeResponse::json(body, status));
    }
};

} // namespace

TEST_F(TorrentsCsvClientTest, RequestAsksForFiftyResults)
{
    server.route("GET", "/service/search", FakeResponse::json(R"({"torrents":[]})"));
    // A base address with or without a trailing slash must give the same target. The blanks around
    // the query are trimmed, and the inner ones become %20.
    for (const QString& base : { server.baseUrl().toString(), server.baseUrl().toString() + "/" }) {
        server.clearRequests();
        ASSERT_TRUE(search(" Le Film 2020\t", base).ok());

        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().target, "/service/search?q=Le%20Film%202020&size=50");
        EXPECT_TRUE(server.requests().first().header("User-Agent").startsWith("Mozilla/5.0"));
    }
    // A blank query or an empty base address succeeds without sending anything, so the count stays
    // at the 1 left by the last round of the loop.
    ASSERT_TRUE(search("  ", server.baseUrl().toString()).ok());
    ASSERT_TRUE(search("Film", "").ok());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(TorrentsCsvClientTest, TorrentsWithSeedersBecomeReleases)
{
    // Two of the six entries survive; the others lack seeders, a name or a usable hash. Seeders
    // may arrive as a string ("12") or as a number.
    const QList<ReleaseResult> releases = answer(R"({"torrents":[
        {"name":" Film.2020 ","infohash":")"
        + CsvHash + R"(","seeders":"12","leechers":3,"size_bytes":734003200,
         "created_unix":1700000000},
        {"name":"Sans.Pairs","infohash":")"
        + CsvHash + R"(","seeders":0},
        {"name":"Minimal","infohash":"	)"
        + CsvHash + R"( ","seeders":1,"created_unix":0},
        {"name":"","infohash":")"
        + CsvHash + R"(","seeders":5},
        {"name":"Mauvais.Hash","infohash":"0123","seeders":5},
        {"name":"Hash.Nul","infohash":"0000000000000000000000000000000000000000","seeders":5}
    ]})");

    ASSERT_EQ(releases.size(), 2);
    const ReleaseResult& full = releases.at(0);
    // The title keeps its blanks, and the link is built from that same untrimmed title.
    EXPECT_EQ(full.title, " Film.2020 ");
    EXPECT_EQ(full.seeders, 12);
    EXPECT_EQ(full.leechers, 3);
    EXPECT_EQ(full.sizeBytes, 734'003'200);
    EXPECT_EQ(full.date, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    EXPECT_EQ(full.source, "Torrents-CSV");
    EXPECT_TRUE(full.isPublicSource);
    EXPECT_EQ(full.link, MagnetLink::composer(CsvHash, " Film.2020 "));
    const ReleaseResult& minimal = releases.at(1);
    EXPECT_EQ(minimal.leechers, 0);
    EXPECT_EQ(minimal.sizeBytes, 0);
    // A creation time of 0 means no date, not 1970.
    EXPECT_FALSE(minimal.date);
    // The blanks around the hash do not reach the link.
    EXPECT_EQ(minimal.link, MagnetLink::composer(CsvHash, "Minimal"));
}

TEST_F(TorrentsCsvClientTest, AnswersOfAnotherShapeGiveNothing)
{
    const QByteArray torrent = R"({"name":"A","infohash":")" + CsvHash + R"(","seeders":1})";
    // One element that isn't an object voids the whole list, even with a good torrent beside it. A
    // good body sent with status 500 gives nothing either.
    const std::pair<QByteArray, int> answers[] = {
        { "{}", 200 },
        { R"({"torrents":{"a":1}})", 200 },
        { R"({"torrents":[)" + torrent + ",\"x\"]}", 200 },
        { "[" + torrent + "]", 200 },
        { "pas du JSON", 200 },
        { R"({"torrents":[)" + torrent + "]}", 500 },
    };
    for (const auto& [body, status] : answers)
        EXPECT_TRUE(answer(body, status).isEmpty()) << body.toStdString() << " " << status;
    // The same torrent in the right shape gives one release, which proves that the empty lists
    // above come from the shape or the status.
    EXPECT_EQ(answer(R"({"torrents":[)" + torrent + "]}").size(), 1);
}

TEST_F(TorrentsCsvClientTest, NoAnswerIsAFailure)
{
    const QString dead = server.baseUrl().toString();
    server.close();

    EXPECT_FALSE(search("Film", dead).ok());
}
