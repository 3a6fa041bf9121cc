/*
 * Runs the tracker client against three local servers: the configured site, a mirror known for it,
 * and a foreign host that must not be contacted. A search resolves the base address, reads the
 * rows of the search page, tries the site's form when those rows do not answer the query, and
 * fetches the detail pages of the first rows for their magnets. When an address gives nothing, the
 * next one is tried, and the one that gave results comes first in the next search. Browsing reads
 * the home page of the configured address only. Mirrors, resolver and network belong to the
 * fixture, so what one search learns is there for the next client.
 */
#include "Services/Download/FrenchTrackerClient.h"

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "FrenchTrackerFixtures.h"
#include "HeldPool.h"
#include "Platform/OutsideReading.h"
#include "Services/Download/BaseResolver.h"
#include "Services/Download/MiroirsConnus.h"
#include "TestWait.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using FrenchTrackerFixtures::detail;
using FrenchTrackerFixtures::row;
using FrenchTrackerFixtures::table;
using TestTasks::finish;

namespace {

const QString TrackerHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString FormPath = QStringLiteral("/index.php");

// A magnet as it stands in HTML, with "&amp;" between its fields; the client must hand it out
// decoded. All of them share one hash, so releases are told apart by title.
QString magnet(const QString& name)
{
    return "magnet:?xt=urn:btih:" + TrackerHash + "&amp;dn=" + name + "&amp;tr=udp%3A%2F%2Ftracker.example%3A1337";
}

// Sorted, so that the checks do not depend on the order in which the releases are listed.
QStringList trackerTitles(const QList<ReleaseResult>& releases)
{
    QStringList found;
    for (const ReleaseResult& release : releases)
        found.append(release.title);
    found.sort();
    return found;
}

class FrenchTrackerClientTest : public ::testing::Test
{
protected:
    // Every call makes a new client over the fixture's shared mirrors and resolver. The name
    // "Site" is the key under which the mirror is listed.
    FrenchTrackerClient client(const QString& baseURL, int magnetLimit = FrenchTrackerClient::DefaultMagnetLimit)
    {
        return FrenchTrackerClient("Site", baseURL, miroirs, resolver, network, magnetLimit);
    }
    /// The releases of a search that some address answered.
    QList<ReleaseResult> search(const QString& query, const QString& baseURL)
    {
        // The temporary client lives until the end of this full expression, thus for the whole
        // time `finish` drives its task.
        const Result<QList<ReleaseResult>, NetworkFailure> answer = finish(client(baseURL).search(query));
        EXPECT_TRUE(answer) << "no address answered";
        // A failed search gives an empty list besides the failed expectation, so a test that
        // expects failure has to call the client itself.
        return answer ? *answer : QList<ReleaseResult>();
    }
    static QString base(const FakeHttpServer& server) { return server.baseUrl().toString(); }
    static QString portal(const QString& framed)
    {
        return "<html><body><iframe src=\"" + framed + "\" width=\"100%\"></iframe></body></html>";
    }

    /// A search page for `query` on `server` with one row per detail path, each detail page
    /// carrying a magnet named after its row.
    static void publish(FakeHttpServer& server, const QString& query, const QStringList& paths)
    {
        QString rows;
        for (const QString& path : paths) {
            // The name is the last path segment up to its first dot: "/film-hd/2/le-film.html"
            // gives "Film.le-film.FRENCH".
            const QString name = "Film." + path.section('/', -1).section('.', 0, 0) + ".FRENCH";
            rows += row("<a href=\"" + path + "\" title=\"" + name + "\">x</a>");
            // Only the path of an absolute link is routed here, on `server`. A link to another
            // host still needs that host to publish the page itself.
            server.route("GET", QUrl(path).path(), FakeResponse::text(detail(magnet(name)).toUtf8()));
        }
        server.route("GET", "/recherche/" + query, FakeResponse::text(table(rows).toUtf8()));
    }

    FakeHttpServer site;
    FakeHttpServer mirror;
    FakeHttpServer foreign;
    // Needs the mirror's address, so the server must be declared above it. The foreign server is
    // left out of the list, and so is not an admitted host.
    MiroirsConnus miroirs { QMap<QString, QStringList> { { "Site", { base(mirror) } } } };
    QNetworkAccessManager network;
    BaseResolver resolver { network };
};

} // namespace

TEST_F(FrenchTrackerClientTest, SearchPageRowsBecomeReleasesWithTheirDetailPagesMagnets)
{
    // One relative link and one absolute link to the site's own host: both are followed.
    publish(site, "Le Film", { "/detail/1", base(site) + "/film-hd/2/le-film.html" });

    // The spaces around the query and the slash at the end of the base must not reach the request:
    // the path below is "/recherche/Le Film".
    const QList<ReleaseResult> releases = search("  Le Film\n", base(site) + "/");

    ASSERT_EQ(trackerTitles(releases), QStringList({ "Film.1.FRENCH", "Film.le-film.FRENCH" }));
    for (const ReleaseResult& release : releases) {
        EXPECT_EQ(release.link,
            "magnet:?xt=urn:btih:" + TrackerHash + "&dn=" + release.title + "&tr=udp%3A%2F%2Ftracker.example%3A1337");
        // "1,4 Go" is read with a decimal comma and decimal units: 1.4 × 10^9 bytes.
        EXPECT_EQ(release.sizeBytes, 1'400'000'000);
        EXPECT_EQ(release.seeders, 35);
        EXPECT_EQ(release.leechers, 4);
        EXPECT_FALSE(release.date);
        EXPECT_EQ(release.source, "Site");
        EXPECT_TRUE(release.isPublicSource);
    }
    for (const QString& path : { QStringLiteral("/recherche/Le Film"), QStringLiteral("/detail/1") }) {
        ASSERT_EQ(site.requestCount(path), 1) << path.toStdString();
        const RecordedRequest request = site.requests(path).first();
        EXPECT_EQ(request.header("Accept-Language"), "fr-FR,fr;q=0.9");
        EXPECT_TRUE(request.header("User-Agent").startsWith("Mozilla/5.0 (Macintosh;"));
    }
    // The titles contain "Film", so the page answers the query and the form is not needed.
    EXPECT_EQ(site.requestCount(FormPath), 0);
}

TEST_F(FrenchTrackerClientTest, QueryIsEncodedAsOnePathPiece)
{
    // Characters that would end or alter the path are escaped: "?" becomes %3F, "#" %23 and "%"
    // %25. The slash goes through as it is.
    search("Amélie Poulain/2001 ?#%", base(site));

    // Recorded requests are looked up by decoded path; the encoding itself shows in `target`.
    ASSERT_EQ(site.requestCount("/recherche/Amélie Poulain/2001 ?#%"), 1);
    EXPECT_EQ(site.requests("/recherche/Amélie Poulain/2001 ?#%").first().target,
        "/recherche/Am%C3%A9lie%20Poulain/2001%20%3F%23%25");
}

TEST_F(FrenchTrackerClientTest, BlankQuerySendsNothing)
{
    // A blank query is a successful search without releases, not a failure: the helper expects an
    // answer.
    EXPECT_TRUE(search(" \t\n", base(site)).isEmpty());

    EXPECT_TRUE(site.requests().isEmpty());
    EXPECT_TRUE(mirror.requests().isEmpty());
}

TEST_F(FrenchTrackerClientTest, FormSearchReplacesRowsThatDoNotAnswerTheQuery)
{
    // This title shares no longer word with "L'Été meurtrier", which is what makes the client turn
    // to the form.
    const QByteArray unrelated = table(row(R"(<a href="/detail/9" title="Autre.Chose.2019">x</a>)")).toUtf8();
    site.route("GET", "/detail/9", FakeResponse::text(detail(magnet("Autre")).toUtf8()));
    site.route("GET", "/detail/5", FakeResponse::text(detail(magnet("Ete")).toUtf8()));
    const QByteArray formRows = table(row(R"(<a href="/detail/5" title="L.Ete.Meurtrier.1983">x</a>)")).toUtf8();
    struct Case
    {
        const char* name;
        FakeResponse page;
        FakeResponse form;
        QStringList expected;
    };
    // Form rows win only when there are some. An empty form or a status of 500 leaves the search
    // page's rows in place, unrelated as they are, and a missing search page does not keep the
    // form from being asked.
    const Case cases[] = {
        { "formRowsWin", FakeResponse::text(unrelated), FakeResponse::text(formRows), { "L.Ete.Meurtrier.1983" } },
        { "emptyFormKeepsPageRows", FakeResponse::text(unrelated), FakeResponse::text(table("").toUtf8()),
            { "Autre.Chose.2019" } },
        { "missingSearchPage", FakeResponse::text("", 404), FakeResponse::text(formRows), { "L.Ete.Meurtrier.1983" } },
        { "formErrorStatus", FakeResponse::text(unrelated), FakeResponse::text(formRows, 500), { "Autre.Chose.2019" } },
    };
    for (const Case& c : cases) {
        site.clearRequests();
        site.route("GET", "/recherche/L'Été meurtrier", c.page);
        site.route("POST", FormPath, c.form);

        // The expected titles are those of the rows; the names inside the magnets differ and play
        // no part.
        EXPECT_EQ(trackerTitles(search("L'Été meurtrier", base(site))), c.expected) << c.name;

        ASSERT_EQ(site.requestCount(FormPath), 1) << c.name;
        const RecordedRequest form = site.requests(FormPath).first();
        EXPECT_EQ(form.method, "POST");
        // Both values travel in the address and again in the body.
        EXPECT_EQ(form.queryValue("do"), "search");
        EXPECT_EQ(form.queryValue("subaction"), "search");
        EXPECT_EQ(form.header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(form.header("Accept-Language"), "fr-FR,fr;q=0.9");
        // The order of the fields is free, so they are sorted before the comparison.
        QList<QByteArray> fields = form.body.split('&');
        std::sort(fields.begin(), fields.end());
        // The apostrophe and the space are percent-encoded while the accented letters go out as
        // plain UTF-8 bytes. The query keeps its case and accents.
        EXPECT_EQ(fields,
            QList<QByteArray>({ "do=search", "full_search=0", "result_from=1", "search_start=0",
                "story=L%27" + QString("Été").toUtf8() + "%20meurtrier", "subaction=search" }));
    }
}

// With the default limit, 40 rows lead to 15 detail requests, for the first 15 rows of the page.
TEST_F(FrenchTrackerClientTest, OnlyTheFirstRowsDetailPagesAreFetched)
{
    QStringList paths;
    for (int i = 1; i <= 40; ++i)
        paths.append(QStringLiteral("/detail/%1").arg(i));
    publish(site, "Film", paths);

    const QList<ReleaseResult> releases = search("Film", base(site));

    EXPECT_EQ(releases.size(), 15);
    int fetched = 0;
    for (const QString& path : paths)
        fetched += site.requestCount(path);
    // Together with the two checks below, this shows that the limit saves requests and does not
    // merely shorten the result.
    EXPECT_EQ(fetched, 15);
    EXPECT_EQ(site.requestCount("/detail/15"), 1);
    EXPECT_EQ(site.requestCount("/detail/16"), 0);
}

TEST_F(FrenchTrackerClientTest, HostilePageStillGivesItsFirstRowsReleases)
{
    // About 1 MB of rows, opened by a trap row and a row with broken markup.
    const QString broken = "<tr><td><a href=\"/detail/500\">Film cassé<td>2 Go<td><b>9";
    QString page = FrenchTrackerFixtures::largePage();
    // The 7 is the length of "<tbody>", so both rows land ahead of the page's own first row.
    page.insert(page.indexOf("<tbody>") + 7, FrenchTrackerFixtures::adversarialRow() + broken);
    site.route("GET", "/recherche/Film", FakeResponse::text(page.toUtf8()));
    // Answers every path without a route, the base's home page included; that answer holds no
    // frame, so the base stays as it is.
    site.fallback([](const RecordedRequest& request) {
        const QString name = "Film." + request.path.section('/', -1);
        return FakeResponse::text(detail(magnet(name)).toUtf8());
    });

    const QList<ReleaseResult> releases = search("Film", base(site));

    // The trap row gives nothing and takes no place among the 15. The broken row is the first and
    // rows 0 to 13 are the other 14, so "Film.13" is in and "Film.14" is out.
    ASSERT_EQ(releases.size(), 15);
    EXPECT_TRUE(trackerTitles(releases).contains("Film cassé"));
    EXPECT_TRUE(trackerTitles(releases).contains("Film.13.FRENCH.1080p"));
    EXPECT_FALSE(trackerTitles(releases).contains("Film.14.FRENCH.1080p"));
}

TEST_F(FrenchTrackerClientTest, PageTooCostlyToReadFailsLikeAnOversizedOne)
{
    // Read row by row, this page held a thread for seconds; a page of the 4 MiB cap, for minutes.
    const QString hostile = table(FrenchTrackerFixtures::hostilePage(200'000));
    // Browsing reads the home page and searching the search page, so both must be costly to cover
    // the two paths.
    site.route("GET", "/", FakeResponse::text(hostile.toUtf8()));
    site.route("GET", "/recherche/Film", FakeResponse::text(hostile.toUtf8()));
    publish(mirror, "Film", { "/detail/7" });

    // Browsing has no further address to turn to and reports the failure; the search below goes on
    // to the mirror.
    const auto browsed = finish(client(base(site)).browse(10));
    const QList<ReleaseResult> searched = search("Film", base(site));

    ASSERT_FALSE(browsed.ok());
    EXPECT_EQ(browsed.error(), NetworkFailure::oversized());
    EXPECT_EQ(browsed.error().description(), "la réponse du serveur est trop volumineuse.");
    EXPECT_EQ(trackerTitles(searched), QStringList({ "Film.7.FRENCH" })) << "the next address answers";
    EXPECT_EQ(site.requestCount(FormPath), 0) << "a page that failed is not answered by the form";
}

TEST_F(FrenchTrackerClientTest, PagesAreReadOnThePoolNotOnTheInterfaceThread)
{
    // A home page without rows: once it is read, the browse ends without another request.
    site.route("GET", "/", FakeResponse::text(table("").toUtf8()));
    const FrenchTrackerClient home = client(base(site));
    // Without this first run, the resolver's own request would be the one counted below, and the
    // check would come before the home page had arrived.
    ASSERT_TRUE(finish(home.browse(5)).ok()); // the base is resolved once for the run
    int answered = 0;
    // Declared after the counter, so it is destroyed first and ends the connection before the
    // captured reference dangles.
    const QObject counting;
    QObject::connect(&network, &QNetworkAccessManager::finished, &counting, [&answered] { ++answered; });
    std::optional<Result<QList<ReleaseResult>, NetworkFailure>> browsed;
    // While the pool is held, a page handed to it cannot be read, so the browse must stay
    // unfinished although its answer has come.
    HeldPool held(OutsideReading::pool(OutsideReading::Lane::sources));

    auto browsing = TestTasks::store(home.browse(5), browsed);
    ASSERT_TRUE(TestWait::until([&answered] { return answered == 1; }));
    // Lets whatever the reply has queued on this thread run, so that a page read here would
    // already have filled `browsed`.
    QCoreApplication::processEvents();

    EXPECT_FALSE(browsed) << "the page was read as its answer came, on this thread";
    held.release();
    ASSERT_TRUE(TestWait::until([&browsed] { return browsed.has_value(); }));
    EXPECT_TRUE(browsed->ok() && (*browsed)->isEmpty());
}

TEST_F(FrenchTrackerClientTest, RowsWithoutAUsableMagnetAreLeftOut)
{
    // Publishes six good pages first; the routes below then replace five of them, leaving the
    // first as the only usable one.
    publish(site, "Film", { "/detail/1", "/detail/2", "/detail/3", "/detail/4", "/detail/5", "/detail/6" });
    // In order: a page with no magnet link, a good magnet under status 404, a magnet whose hash is
    // malformed, a page that is not valid UTF-8, and a connection dropped without an answer. Each
    // costs its own row, not the search.
    site.route("GET", "/detail/2", FakeResponse::text(detail("/torrent/2.torrent").toUtf8()));
    site.route("GET", "/detail/3", FakeResponse::text(detail(magnet("x")).toUtf8(), 404));
    site.route("GET", "/detail/4", FakeResponse::text(detail("magnet:?xt=urn:btih:pas-un-hash&amp;dn=x").toUtf8()));
    site.route("GET", "/detail/5", FakeResponse::text(detail(magnet("x")).toUtf8() + "\xff"));
    site.route("GET", "/detail/6", FakeResponse { .dropConnection = true });

    const QList<ReleaseResult> releases = search("Film", base(site));

    EXPECT_EQ(trackerTitles(releases), QStringList({ "Film.1.FRENCH" }));
}

TEST_F(FrenchTrackerClientTest, DetailLinksToAnotherHostAreNeverFollowed)
{
    // The mirror is one of the site's known addresses, so a link to it is followed; the foreign
    // host is on no list.
    publish(site, "Film", { "/detail/1", base(foreign) + "/detail/2", base(mirror) + "/detail/3" });
    // The foreign page exists and would give a release, so the missing title shows that the link
    // was refused and not merely broken.
    publish(foreign, "Film", { "/detail/2" });
    publish(mirror, "Film", { "/detail/3" });

    const QList<ReleaseResult> releases = search("Film", base(site));

    EXPECT_EQ(trackerTitles(releases), QStringList({ "Film.1.FRENCH", "Film.3.FRENCH" }));
    EXPECT_TRUE(foreign.requests().isEmpty());
}

TEST_F(FrenchTrackerClientTest, MirrorThatAnswersIsTriedFirstNextTime)
{
    // The configured address has nothing: no search page, an empty form.
    site.route("POST", FormPath, FakeResponse::text(table("").toUtf8()));
    publish(mirror, "Film", { "/detail/1" });

    const QList<ReleaseResult> first = search("Film", base(site));
    site.clearRequests();
    mirror.clearRequests();
    // A new client, but the same `miroirs`, which now holds the mirror as the address that gave
    // results.
    const QList<ReleaseResult> second = search("Film", base(site));

    EXPECT_EQ(trackerTitles(first), QStringList({ "Film.1.FRENCH" }));
    EXPECT_EQ(trackerTitles(second), QStringList({ "Film.1.FRENCH" }));
    // Relative detail links were joined to the mirror that listed them.
    EXPECT_EQ(mirror.requestCount("/detail/1"), 1);
    // The mirror gives results first, so the configured address is not even contacted.
    EXPECT_TRUE(site.requests().isEmpty());
}

TEST_F(FrenchTrackerClientTest, UnreachableConfiguredAddressMovesOnToTheMirror)
{
    // The address is taken while the server still listens; afterwards it stands for a port that
    // refuses connections.
    const QString dead = base(site);
    site.close();
    publish(mirror, "Film", { "/detail/1" });

    EXPECT_EQ(trackerTitles(search("Film", dead)), QStringList({ "Film.1.FRENCH" }));
}

TEST_F(FrenchTrackerClientTest, NoAddressGivingResultsGivesNothing)
{
    mirror.close();

    EXPECT_TRUE(search("Film", base(site)).isEmpty()) << "the configured address answered, without results";
    // Neither a configured address nor a known mirror: there is nothing to ask, and that counts as
    // an empty success.
    const auto blank = finish(FrenchTrackerClient("Inconnu", " ", miroirs, resolver, network).search("Film"));
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->isEmpty());
    // The one form request belongs to the first search; the second had no address to send it to.
    EXPECT_EQ(site.requestCount(FormPath), 1);
}

// Nothing answered is not "no results": the search fails and says why.
TEST_F(FrenchTrackerClientTest, NoAddressAnsweringFailsTheSearch)
{
    // One address that answers, even with nothing, makes a search succeed, so both servers must be
    // closed for it to fail.
    const QString dead = base(site);
    site.close();
    mirror.close();

    const Result<QList<ReleaseResult>, NetworkFailure> answer = finish(client(dead).search("Film"));

    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, QNetworkReply::ConnectionRefusedError);
}

TEST_F(FrenchTrackerClientTest, PortalLeadsToTheMirrorItFrames)
{
    publish(mirror, "Film", { "/detail/1" });
    // The portal is followed because the mirror is on the site's list; the search then runs at the
    // framed address instead of the configured one.
    site.route("GET", "/", FakeResponse::text(portal(base(mirror) + "/").toUtf8()));

    EXPECT_EQ(trackerTitles(search("Film", base(site))), QStringList({ "Film.1.FRENCH" }));

    EXPECT_EQ(mirror.requestCount("/recherche/Film"), 1);
    EXPECT_EQ(site.requestCount("/recherche/Film"), 0);
}

TEST_F(FrenchTrackerClientTest, PortalFramingAnotherHostIsNotFollowed)
{
    publish(foreign, "Film", { "/detail/2" });
    publish(mirror, "Film", { "/detail/1" });
    site.route("GET", "/", FakeResponse::text(portal(base(foreign)).toUtf8()));

    // The portal's own address is searched, finds nothing, and the known mirror answers.
    EXPECT_EQ(trackerTitles(search("Film", base(site))), QStringList({ "Film.1.FRENCH" }));

    EXPECT_EQ(site.requestCount("/recherche/Film"), 1);
    // Not one request went out: the frame's host is checked before anything is asked of it.
    EXPECT_TRUE(foreign.requests().isEmpty());
}

TEST_F(FrenchTrackerClientTest, BrowseFollowsTheHomePagesFirstRows)
{
    QString rows;
    for (int i = 1; i <= 5; ++i) {
        // Without a title attribute, the link's text becomes the release's title.
        rows += row(QStringLiteral("<a href=\"/detail/%1\">Nouveau %1</a>").arg(i));
        site.route("GET", QStringLiteral("/detail/%1").arg(i), FakeResponse::text(detail(magnet("n")).toUtf8()));
    }
    site.route("GET", "/", FakeResponse::text(table(rows).toUtf8()));

    // The argument caps the rows followed, so rows 4 and 5 are left unfetched.
    const auto browsed = finish(client(base(site) + "/").browse(3));

    ASSERT_TRUE(browsed.ok());
    // The three magnets are identical, yet all three releases stay: they are not merged by magnet.
    EXPECT_EQ(trackerTitles(*browsed), QStringList({ "Nouveau 1", "Nouveau 2", "Nouveau 3" }));
    EXPECT_EQ(site.requestCount("/detail/4"), 0);
    EXPECT_TRUE(mirror.requests().isEmpty());
}

TEST_F(FrenchTrackerClientTest, BrowseFailsOnlyWhenTheHomePageGetsNoAnswer)
{
    // No address at all is an empty success, and so is the error status below: a server that
    // replies with 500 has still answered.
    const auto blank = finish(client("").browse(10));
    ASSERT_TRUE(blank.ok());
    EXPECT_TRUE(blank->isEmpty());
    site.route("GET", "/", FakeResponse::text("", 500));
    const auto failing = finish(client(base(site)).browse(10));
    ASSERT_TRUE(failing.ok());
    EXPECT_TRUE(failing->isEmpty());

    const QString dead = base(site);
    site.close();
    const auto unreachable = finish(client(dead).browse(10));

    EXPECT_FALSE(unreachable.ok());
    // Unlike a search, a browse does not fall back on the mirrors, even when its address is dead.
    EXPECT_TRUE(mirror.requests().isEmpty());
}
