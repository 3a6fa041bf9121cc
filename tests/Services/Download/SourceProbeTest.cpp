/*
 * Checks the verdict SourceProbe gives on a release site and the French sentence shown for it. The
 * fixture stands up a fake site on loopback: answer() installs a search page with its detail
 * pages, then probe() runs the real check against an address and waits for the verdict. Pages must
 * therefore be installed before probing. The summary test builds its verdicts by hand and sends
 * nothing.
 */
#include "Services/Download/SourceProbe.h"

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "FrenchTrackerFixtures.h"
#include "Services/Download/BaseResolver.h"
#include "Services/Download/MiroirsConnus.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace FrenchTrackerFixtures;

namespace {

class SourceProbeTest : public ::testing::Test
{
protected:
    SourceProbe::Verdict probe(const QString& baseURL)
    {
        return TestTasks::finish(SourceProbe::test(
            FrenchTrackerSource { QUuid::createUuid(), "Site", baseURL, true }, miroirs, resolver, network, clock));
    }
    /// The search page for the probe's title lists these (detail path, name) rows, each detail page
    /// carrying `link`.
    void answer(const QList<std::pair<QString, QString>>& rows, const QString& link)
    {
        QString html;
        // The path serves as both link and route, so following a row always reaches its detail
        // page.
        for (const auto& [path, name] : rows) {
            html += row("<a href=\"" + path + "\" title=\"" + name + "\">" + name + "</a>");
            site.route("GET", path, FakeResponse::text(detail(link).toUtf8()));
        }
        site.route("GET", "/recherche/matrix", FakeResponse::text(table(html).toUtf8()));
    }

    FakeHttpServer site;
    TestClock clock;
    QNetworkAccessManager network;
    MiroirsConnus miroirs { QMap<QString, QStringList> {} }; // no built-in mirror: loopback only
    // Built from `network`, so it must stay declared after it.
    BaseResolver resolver { network };
};

// The ampersand is escaped because the link is placed in a page's HTML.
const QString ProbeMagnet = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&amp;dn=x";

} // namespace

TEST_F(SourceProbeTest, SummariesReadAsTheSettingsShowThem)
{
    using namespace SourceProbe;
    // Counts of 1 and 2 pin the singular and the plural.
    EXPECT_EQ((Verdict { Healthy { 1, 412 } }.summary()), "1 publication en 412 ms");
    EXPECT_EQ((Verdict { Healthy { 2, 7 } }.summary()), "2 publications en 7 ms");
    EXPECT_EQ((Verdict { Unreachable { "aucune adresse" } }.summary()), "Injoignable — aucune adresse");
    EXPECT_EQ((Verdict { Empty {} }.summary()), "Joignable, mais aucune publication pour ce titre.");
    EXPECT_EQ((Verdict { Irrelevant {} }.summary()),
        "Répond, mais rend autre chose que ce qu'on demande — adresse probablement périmée.");
}

TEST_F(SourceProbeTest, BlankAddressIsUnreachableWithoutARequest)
{
    EXPECT_EQ(probe(" \t "), (SourceProbe::Verdict { SourceProbe::Unreachable { "aucune adresse" } }));
    EXPECT_TRUE(site.requests().isEmpty());
}

TEST_F(SourceProbeTest, SiteThatCannotBeReachedIsUnreachableNotEmpty)
{
    // Read while the server still listens; once it is closed, connections to that port are
    // refused.
    const QString dead = site.baseUrl().toString();
    site.close();

    EXPECT_EQ(probe(dead).summary(), "Injoignable — impossible de se connecter au serveur.");
}

TEST_F(SourceProbeTest, EveryMagnetResultCountsOnceTheTitleIsFound)
{
    // Only the first name holds the title, and in capitals. One match, whatever its case, makes
    // the site relevant, and then both magnets count.
    answer({ { "/detail/1", "The.MATRIX.Reloaded.2003.1080p" }, { "/detail/2", "Autre.Film.2003" } }, ProbeMagnet);
    const SourceProbe::Verdict healthy = probe(site.baseUrl().toString());
    // Stops here on another verdict, as std::get would throw.
    ASSERT_TRUE(std::holds_alternative<SourceProbe::Healthy>(healthy.value)) << healthy.summary().toStdString();
    EXPECT_EQ(std::get<SourceProbe::Healthy>(healthy.value).results, 2) << "every magnet counts";
}
