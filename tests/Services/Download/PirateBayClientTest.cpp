#include "Services/Download/PirateBayClient.h"

#include "IndexClientFixture.h"
#include "Services/Download/MagnetLink.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

const QString BayHash = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

class PirateBayClientTest : public IndexClientFixture<PirateBayClient>
{
protected:
    QList<ReleaseResult> answer(const QByteArray& body)
    {
        return IndexClientFixture::answer("/q.php", FakeResponse::json(body));
    }
};

} // namespace

TEST_F(PirateBayClientTest, RequestCarriesTheQueryThenTheCategory)
{
    server.route("GET", "/q.php", FakeResponse::json("[]"));
    for (const QString& base : { server.baseUrl().toString(), server.baseUrl().toString() + "/",
             server.baseUrl().toString() + "/?ancienne=1#haut" }) {
        server.clearRequests();
        ASSERT_TRUE(search("  Amélie & co + 1 \n", base).ok());

        ASSERT_EQ(server.requests().size(), 1) << base.toStdString();
        const RecordedRequest request = server.requests().first();
        EXPECT_EQ(request.path, "/q.php") << base.toStdString();
        EXPECT_EQ(request.target, "/q.php?q=Am%C3%A9lie%20%26%20co%20%2B%201&cat=0") << base.toStdString();
        EXPECT_TRUE(request.header("User-Agent").startsWith("Mozilla/5.0"));
    }
}

TEST_F(PirateBayClientTest, NothingIsSentForABlankQueryOrAddress)
{
    for (const auto& [query, base] : { std::pair<QString, QString> { " \t\n", server.baseUrl().toString() },
             { "Film", "" }, { "Film", "pas une adresse" }, { "Film", "file:///etc" } }) {
        const auto result = search(query, base);
        ASSERT_TRUE(result.ok());
        EXPECT_TRUE(result->isEmpty());
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PirateBayClientTest, EntryBecomesAReleaseWithAComposedMagnet)
{
    const QList<ReleaseResult> releases = answer(R"([{"id":"123","name":"Film.2020.1080p","info_hash":")"
        + BayHash.toUtf8() + R"(","leechers":3,"seeders":"12","size":"1400000000","added":"1700000000"}])");

    ASSERT_EQ(releases.size(), 1);
    const ReleaseResult& release = releases.first();
    EXPECT_EQ(release.title, "Film.2020.1080p");
    EXPECT_EQ(release.seeders, 12);
    EXPECT_EQ(release.leechers, 3);
    EXPECT_EQ(release.sizeBytes, 1'400'000'000);
    EXPECT_EQ(release.date, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    EXPECT_EQ(release.source, "The Pirate Bay");
    EXPECT_TRUE(release.isPublicSource);
    // The hash stays as written, upper case included.
    EXPECT_EQ(release.link, MagnetLink::composer(BayHash, "Film.2020.1080p"));
    EXPECT_TRUE(release.link.startsWith("magnet:?xt=urn:btih:" + BayHash + "&dn="));
}

TEST_F(PirateBayClientTest, UnusableEntriesAreSkippedOneByOne)
{
    struct Case
    {
        const char* name;
        QByteArray entry;
        bool kept;
    };
    const QByteArray hash = BayHash.toUtf8();
    const Case cases[] = {
        { "placeholder",
            R"({"id":"0","name":"No results returned","info_hash":"0000000000000000000000000000000000000000"})",
            false },
        { "emptyName", R"({"id":1,"name":"","info_hash":")" + hash + "\"}", false },
        { "nameNotText", R"({"id":1,"name":5,"info_hash":")" + hash + "\"}", false },
        { "hashNotText", R"({"id":1,"name":"A","info_hash":12})", false },
        { "missingId", R"({"name":"A","info_hash":")" + hash + "\"}", false },
        { "zeroHash", R"({"id":1,"name":"A","info_hash":"000"})", false },
        { "hashThatMakesNoLink", R"({"id":1,"name":"A","info_hash":"pas-un-hash&tr=udp://ailleurs"})", false },
        { "idAsNumber", R"({"id":7,"name":"A","info_hash":")" + hash + "\"}", true },
        { "idAsFraction", R"({"id":0.5,"name":"A","info_hash":")" + hash + "\"}", false },
    };
    for (const Case& c : cases) {
        const QByteArray body = "[" + c.entry + R"(,{"id":"9","name":"Suivant","info_hash":")" + hash + "\"}]";
        const QList<ReleaseResult> releases = answer(body);
        ASSERT_EQ(releases.size(), c.kept ? 2 : 1) << c.name;
        EXPECT_EQ(releases.last().title, "Suivant") << c.name;
    }
}

TEST_F(PirateBayClientTest, CountsAndDatesAreReadTolerantly)
{
    struct Case
    {
        const char* name;
        QByteArray fields;
        int seeders;
        qint64 size;
        std::optional<QDateTime> date;
    };
    const Case cases[] = {
        { "absent", "", 0, 0, std::nullopt },
        { "addedZero", R"("added":"0","seeders":0)", 0, 0, std::nullopt },
        { "fractions", R"("seeders":4.9,"size":1.5e3,"added":86400.7)", 4, 1500,
            QDateTime::fromSecsSinceEpoch(86'400, Qt::UTC) },
        { "signedTexts", R"("seeders":"+5","size":"-3")", 5, 0, std::nullopt },
        { "unreadableTexts", R"("seeders":"12 ","size":"1e3","added":"demain")", 0, 0, std::nullopt },
        { "negativeCount", R"("seeders":-4)", 0, 0, std::nullopt },
        { "beyondRange", R"("seeders":"99999999999","size":1e30,"added":1e30)", 2147483647,
            std::numeric_limits<qint64>::max(), std::nullopt },
        { "otherTypes", R"("seeders":[1],"size":{"a":1},"added":true)", 0, 0, std::nullopt },
    };
    for (const Case& c : cases) {
        const QByteArray comma = c.fields.isEmpty() ? "" : ",";
        const QList<ReleaseResult> releases
            = answer(R"([{"id":1,"name":"A","info_hash":")" + BayHash.toUtf8() + "\"" + comma + c.fields + "}]");
        ASSERT_EQ(releases.size(), 1) << c.name;
        EXPECT_EQ(releases.first().seeders, c.seeders) << c.name;
        EXPECT_EQ(releases.first().leechers, 0) << c.name;
        EXPECT_EQ(releases.first().sizeBytes, c.size) << c.name;
        EXPECT_EQ(releases.first().date, c.date) << c.name;
    }
}

TEST_F(PirateBayClientTest, AnswersThatAreNoListOfEntriesGiveNothing)
{
    const QByteArray entry = R"({"id":1,"name":"A","info_hash":")" + BayHash.toUtf8() + "\"}";
    for (const QByteArray& body : { QByteArray(R"({"results":[)" + entry + "]}"), QByteArray("[" + entry + ",3]"),
             QByteArray("<html>Cloudflare</html>"), QByteArray("[" + entry) }) {
        EXPECT_TRUE(answer(body).isEmpty()) << body.toStdString();
    }
}

TEST_F(PirateBayClientTest, ErrorStatusIsAnEmptyListAndNoAnswerAFailure)
{
    server.route("GET", "/q.php", FakeResponse::json("[]", 503));
    const auto unavailable = search("Film", server.baseUrl().toString());
    ASSERT_TRUE(unavailable.ok());
    EXPECT_TRUE(unavailable->isEmpty());

    const QString dead = server.baseUrl().toString();
    server.close();

    EXPECT_FALSE(search("Film", dead).ok());
}
