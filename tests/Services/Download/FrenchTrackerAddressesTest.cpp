/*
 * Checks which addresses a tracker site is looked for at, and which of them may be followed. The
 * first tests cover the order in which candidate addresses are tried and the host and port check
 * that admits a link. The fixture then drives the base resolver against a local HTTP server: it
 * fetches a base address once and returns either the address a small portal page frames or the
 * base itself. The admitted hosts are passed with each call, so a frame counts only when it points
 * to one of them.
 */
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Services/Download/BaseResolver.h"
#include "Services/Download/MiroirsConnus.h"
#include "Services/Download/SiteHosts.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using TestTasks::finish;

TEST(MiroirsConnus, OrdersRetainedThenConfiguredThenMirrorsEachOnce)
{
    // "Autre" has a list of its own, so that retaining an address for "Site" can be seen to leave
    // it alone.
    MiroirsConnus miroirs(QMap<QString, QStringList> { { "Site", { "B", "C", "A" } }, { "Autre", { "Z" } } });
    EXPECT_EQ(miroirs.ordonner("Site", " \tB "), QStringList({ "B", "C", "A" }));

    miroirs.retenir("A", "Site");

    // The configured " \tB " is trimmed to "B", then the mirrors B, C, A follow without the two
    // already placed, which gives A, B, C.
    EXPECT_EQ(miroirs.ordonner("Site", " \tB "), QStringList({ "A", "B", "C" }));
    // Addresses are compared as text: "B/" and "B" differ by the slash, so both stay.
    EXPECT_EQ(miroirs.ordonner("Site", "B/"), QStringList({ "A", "B/", "B", "C" }));
    EXPECT_EQ(miroirs.ordonner("Autre", ""), QStringList({ "Z" }));
    EXPECT_EQ(miroirs.ordonner("Inconnu", " "), QStringList());
    // The site's name is matched with its case: "site" finds neither the mirrors nor the retained
    // address of "Site", and only the configured one is left.
    EXPECT_EQ(miroirs.ordonner("site", "D"), QStringList({ "D" }));
}

TEST(MiroirsConnus, KnownSitesHaveTheirMirrorsByDefault)
{
    const MiroirsConnus miroirs;

    const QStringList ordered = miroirs.ordonner("Torrent9", "");

    EXPECT_EQ(ordered, FrenchTrackerSource::miroirs().value("Torrent9"));
    EXPECT_FALSE(ordered.isEmpty());
}

TEST(SiteHosts, AdmitsOnlyTheSitesOwnHostsAndPorts)
{
    // The third entry has no host and admits nothing, as the "/detail/1" case below confirms.
    const SiteHosts site({ "https://www.site.example", "http://127.0.0.1:8080/base/", "pas une adresse" });
    struct Case
    {
        const char* address;
        bool admitted;
    };
    const Case cases[] = {
        { "https://www.site.example/detail/1", true },
        { "http://WWW.Site.Example/film/1/a.html", true },
        { "https://www.site.example:443/detail/1", true },
        { "http://127.0.0.1:8080/detail/1", true },
        { "https://site.example/detail/1", false },
        { "https://www.site.example.evil.example/detail/1", false },
        { "https://www.site.example:8443/detail/1", false },
        { "http://127.0.0.1:8081/detail/1", false },
        { "http://127.0.0.1/detail/1", false },
        { "ftp://www.site.example/detail/1", false },
        { "file:///etc/passwd", false },
        { "/detail/1", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(site.admits(QUrl(c.address)), c.admitted) << c.address;
    EXPECT_FALSE(SiteHosts().admits(QUrl("https://www.site.example/")));
}

class BaseResolverTest : public ::testing::Test
{
protected:
    // The base and Mirror are the only admitted hosts, so a frame pointing elsewhere must leave
    // the base as the result.
    QString resolve(const QString& base) { return finish(resolver.resolve(base, SiteHosts({ base, Mirror }))); }
    [[nodiscard]] QString base() const { return server.baseUrl().toString(); }

    // Builds a page of exactly `length` characters: 26 is the length of the html and body tags
    // around the frame and its padding (12 before, 14 after). `length` must be at least the
    // frame's size plus 26 for this to hold.
    static QString portal(int length, const QString& source)
    {
        const QString frame = "<iframe style=\"border:0\"\n src=\"" + source + "\"></iframe>";
        return "<html><body>" + frame + QString(" ").repeated(length - frame.size() - 26) + "</body></html>";
    }

    // No server stands behind this address: the resolver returns the framed address, and the test
    // needs no answer from it.
    static inline const QString Mirror = QStringLiteral("https://miroir.example");
    FakeHttpServer server;
    // Declared before the resolver, which is built on it and must be destroyed first.
    QNetworkAccessManager network;
    BaseResolver resolver { network };
};

TEST_F(BaseResolverTest, SmallPortalResolvesToTheWholeFramedAddress)
{
    server.route("GET", "/", FakeResponse::text(portal(5'000, Mirror + "/site/accueil").toUtf8()));

    EXPECT_EQ(resolve(base() + "/"), Mirror + "/site/accueil");

    // The framed address comes from the page alone, so one request is enough.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().header("User-Agent").left(11), "Mozilla/5.0");
}

TEST_F(BaseResolverTest, PagesThatAreNoPortalResolveToTheBaseOnce)
{
    struct Case
    {
        const char* name;
        FakeResponse response;
    };
    // Each page holds a frame but fails one condition: size, an absolute address, a host, an
    // admitted host, the status, or valid UTF-8.
    const Case cases[] = {
        { "largePage", FakeResponse::text(portal(20'000, Mirror + "/site").toUtf8()) },
        { "relativeFrame", FakeResponse::text(portal(1'000, "/site").toUtf8()) },
        { "hostlessFrame", FakeResponse::text(portal(1'000, "https:///site").toUtf8()) },
        { "foreignHost", FakeResponse::text(portal(1'000, "https://ailleurs.example/site").toUtf8()) },
        { "status503", FakeResponse::text(portal(1'000, Mirror).toUtf8(), 503) },
        { "notUtf8", FakeResponse::text("<iframe src=\"" + Mirror.toUtf8() + "\">\xff\xfe") },
    };
    // Every case has its own path, since a base already resolved is not fetched again and would
    // repeat the earlier case's result.
    for (const Case& c : cases) {
        const QString path = QStringLiteral("/%1").arg(c.name);
        server.route("GET", path, c.response);

        EXPECT_EQ(resolve(base() + path), base() + path) << c.name;
        EXPECT_EQ(resolve(base() + path), base() + path) << c.name;

        // Two calls, one request: the outcome is remembered even when the page was no portal.
        EXPECT_EQ(server.requestCount(path), 1) << c.name;
    }
}

TEST_F(BaseResolverTest, UnreachableBaseIsKeptAsItIs)
{
    const QString dead = base();
    server.close();

    EXPECT_EQ(resolve(dead), dead);
    EXPECT_EQ(resolve(dead), dead);
}

TEST_F(BaseResolverTest, TextThatIsNoAddressIsNeverAsked)
{
    // A request sent by mistake would get an answer and be recorded, so the last check can see it.
    server.fallback([](const RecordedRequest&) { return FakeResponse::text(""); });
    for (const QString& text : { QStringLiteral("pas une adresse"), QStringLiteral("127.0.0.1"),
             QStringLiteral("file:///etc/hosts"), QString() }) {
        EXPECT_EQ(resolve(text), text);
        EXPECT_EQ(resolve(text), text);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}
