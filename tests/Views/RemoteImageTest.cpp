/*
 * Checks how the RemoteImage component moves between its empty, loading, ready and failed states.
 * Each test routes pictures on a local HTTP server, makes the item in a scene whose artwork
 * providers read the fixture's image cache, then reads status and child items back through QML
 * properties. Filling the cache before making the item is what separates the immediate case from
 * the loading ones.
 */
#include "ArtworkFixtures.h"
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "QmlScene.h"
#include "Services/Network/ImageCache.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Image.status values.
constexpr int Null = 0;
constexpr int Ready = 1;
constexpr int Loading = 2;
constexpr int Error = 3;

// Member order matters: the scene takes the cache's address, so it is declared after the cache and
// destroyed before it.
class RemoteImageTest : public ::testing::Test
{
protected:
    QString address(const QString& path) const { return m_server.baseUrl().toString() + path; }

    QQuickItem* remoteImage(const QString& url, int maxPixel = 600)
    {
        // Both values go through a single arg() call, which replaces them in one pass. With
        // chained calls, an escape such as "%20" inside the address could be taken for a place
        // marker.
        return m_scene.show(QStringLiteral("RemoteImage { width: 200; height: 300; url: \"%1\"; maxPixel: %2; "
                                           "symbol: \"film\"; title: \"Les Misérables\" }")
                                .arg(url, QString::number(maxPixel))
                                .toUtf8());
    }
    static int status(QQuickItem* item) { return item->property("status").toInt(); }
    static QQuickItem* picture(QQuickItem* item) { return item->findChild<QQuickItem*>(QStringLiteral("picture")); }
    static QQuickItem* placeholder(QQuickItem* item)
    {
        // The placeholder sits in a loader that has no item while inactive, so null here means
        // that no placeholder is shown.
        auto* loader = item->findChild<QQuickItem*>(QStringLiteral("placeholder"));
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    bool settles(QQuickItem* item, int expected)
    {
        // Returns at the first moment the status matches, or false after ten seconds; it does not
        // show that the status stays there.
        return QTest::qWaitFor([&] { return status(item) == expected; }, 10000);
    }

    TestSandbox m_sandbox;
    FakeHttpServer m_server;
    ImageCache m_cache;
    QmlScene m_scene { &m_cache };
};

TEST_F(RemoteImageTest, APictureInMemoryShowsOnTheFirstFrame)
{
    m_server.route("GET", "/affiche.png", pngResponse(QSize(400, 600), Qt::darkRed));
    // Fills the cache at 600, the default `maxPixel` of remoteImage(), so the item below asks for
    // exactly what is in memory.
    ASSERT_TRUE(QCoro::waitFor(m_cache.image(address("/affiche.png"), 600)));

    QQuickItem* item = remoteImage(address("/affiche.png"));
    EXPECT_EQ(status(item), Ready) << "no loading state at all";
    EXPECT_DOUBLE_EQ(picture(item)->opacity(), 1);
    // The one request is the one that filled the cache; the item added none.
    EXPECT_EQ(m_server.requestCount("/affiche.png"), 1);
}

TEST_F(RemoteImageTest, AnotherSizeIsNotInMemoryAndLoads)
{
    m_server.route("GET", "/affiche.png", pngResponse(QSize(400, 600), Qt::darkRed));
    ASSERT_TRUE(QCoro::waitFor(m_cache.image(address("/affiche.png"), 600)));

    // The cache holds this address at 600 only. Asked at 300, the 400 by 600 picture is scaled to
    // 200 by 300, its longer side meeting the bound.
    QQuickItem* item = remoteImage(address("/affiche.png"), 300);
    EXPECT_EQ(status(item), Loading);
    ASSERT_TRUE(settles(item, Ready));
    EXPECT_EQ(picture(item)->property("sourceSize").toSize(), QSize(200, 300)) << "decoded at the size asked";
}

TEST_F(RemoteImageTest, LoadsFromTheNetworkBehindTheLoadingBlock)
{
    // The 150 ms delay keeps the answer away long enough for the loading state to be seen.
    m_server.route(
        "GET", "/t/p/w500/dune.png", pngResponse(QSize(500, 750), Qt::darkYellow, std::chrono::milliseconds(150)));
    QQuickItem* item = remoteImage(address("/t/p/w500/dune.png"));
    EXPECT_EQ(status(item), Loading);
    EXPECT_EQ(placeholder(item), nullptr);
    ASSERT_TRUE(settles(item, Ready));
    // 750 is brought down to 600, and 500 in the same ratio to 400.
    EXPECT_EQ(picture(item)->property("sourceSize").toSize(), QSize(400, 600));
    EXPECT_TRUE(m_cache.cached(address("/t/p/w500/dune.png"), 600).has_value());
}

TEST_F(RemoteImageTest, NoPictureShowsThePlaceholderWithoutAWarning)
{
    m_server.route("GET", "/absente.png", FakeResponse::text("introuvable", 404));
    // Starts before any item is made, so warnings given while creating or loading them are caught
    // as well.
    const LogCapture log;
    const struct
    {
        QString url;
        int status;
        int requests;
    } cases[] = {
        { address("/absente.png"), Error, 1 },
        { QString(), Null, 0 },
        { QStringLiteral("pas une adresse"), Error, 0 },
    };
    for (const auto& c : cases) {
        QQuickItem* item = remoteImage(c.url);
        ASSERT_TRUE(settles(item, c.status)) << c.url.toStdString();
        QQuickItem* fallback = placeholder(item);
        ASSERT_NE(fallback, nullptr) << c.url.toStdString();
        EXPECT_EQ(fallback->property("symbol").toString(), "film");
        EXPECT_EQ(fallback->property("title").toString(), "Les Misérables");
    }
    // Only the missing picture reaches the server; an empty address and a text that is no address
    // are settled without a request.
    EXPECT_EQ(m_server.requests().size(), 1);
    const auto lines = log.lines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const LogCapture::Line& line) {
        return line.type == QtWarningMsg;
    })) << log.text();
}

TEST_F(RemoteImageTest, AChangedAddressDropsTheEarlierLoad)
{
    m_server.route("GET", "/lente.png", pngResponse(QSize(300, 100), Qt::red, std::chrono::milliseconds(400)));
    m_server.route("GET", "/rapide.png", pngResponse(QSize(100, 300), Qt::blue));
    QQuickItem* item = remoteImage(address("/lente.png"));
    // Without this wait the address could change before the first request leaves, and there would
    // be no earlier load to drop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requests().size() == 1; }, 10000))
        << "the slow load is under way";
    item->setProperty("url", address("/rapide.png"));
    ASSERT_TRUE(settles(item, Ready));
    QTest::qWait(600); // the slow answer has come by now
    EXPECT_EQ(status(item), Ready);
    // The slow picture is 300 by 100 and the quick one 100 by 300, so the size tells which is
    // shown.
    EXPECT_EQ(picture(item)->property("sourceSize").toSize(), QSize(100, 300));
}

TEST_F(RemoteImageTest, AddressesKeepTheirQueryAndEscapes)
{
    // The route is written decoded while the address below carries "%20", which must reach the
    // server as one space and not be escaped twice.
    m_server.route("GET", "/img/poster 1.png", pngResponse(QSize(20, 30), Qt::green));
    const QString url = address("/img/poster%201.png?size=w500&lang=fr%2Dfr");
    QQuickItem* item = remoteImage(url);
    ASSERT_TRUE(settles(item, Ready));
    const auto requests = m_server.requests("/img/poster 1.png");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().queryValue("size"), "w500");
    // "%2D" is an escaped hyphen, so the value reads "fr-fr" once decoded.
    EXPECT_EQ(requests.first().queryValue("lang"), "fr-fr");
}

} // namespace
