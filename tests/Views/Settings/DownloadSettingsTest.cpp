// The download pages' view model over real settings in a sandboxed home; site tests against a
// fake French tracker site on loopback.
#include "Settings/DownloadSettings.h"

#include "FakeHttpServer.h"
#include "FrenchTrackerFixtures.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/BaseResolver.h"
#include "Services/Download/MiroirsConnus.h"
#include "TestClock.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QAbstractItemModelTester>
#include <QNetworkAccessManager>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Edits go through the page, and most checks read the settings behind it or the rows it publishes.
// Site tests send real requests through the clients to the fake server, so their results arrive
// later and have to be waited for.
class DownloadSettingsTest : public ::testing::Test
{
protected:
    DownloadSettingsTest()
    {
        page.setSettings(&settings);
        page.setProber(&clients);
    }

    // Reads the saved sites and not the page's rows, in their saved order.
    [[nodiscard]] QStringList names() const
    {
        QStringList list;
        for (const FrenchTrackerSource& site : settings.frenchTrackers())
            list.append(site.name);
        return list;
    }

    /// The row the page shows for a site, by id.
    [[nodiscard]] const TrackerSiteRow* rowOf(const QUuid& id)
    {
        // Null when the page has no row for the id. The tests look the row up again at each use,
        // including inside their wait conditions, since a change to the list may replace it.
        for (const TrackerSiteRow& row : page.sites()->rows())
            if (row.site.id == id)
                return &row;
        return nullptr;
    }

    /// A site on the fake server whose search for the probe's title lists these releases, each
    /// detail page carrying one magnet link.
    FrenchTrackerSource answeringSite(const QStringList& titles, FakeHttpServer::Handler hold = {})
    {
        using namespace FrenchTrackerFixtures;
        QString html;
        // The loop stops at the first empty title. A list holding one empty string thus gives a
        // results page without any row, which differs from an empty list, used by one test to mean
        // a site without an address.
        for (qsizetype i = 0; i < titles.size() && !titles[i].isEmpty(); ++i) {
            const QString path = u"/detail/%1"_s.arg(i);
            // Both values are passed to one arg() call, which replaces the markers in a single
            // pass; a percent sign inside a title cannot be taken for a marker.
            html += row(u"<a href=\"%1\" title=\"%2\">%2</a>"_s.arg(path, titles[i]));
            site.route("GET", path, FakeResponse::text(detail(Magnet).toUtf8()));
        }
        const FakeResponse results = FakeResponse::text(table(html).toUtf8());
        // A handler replaces the results page entirely, so the titles are then not listed unless
        // the handler lists them itself.
        if (hold)
            site.route("GET", u"/recherche/matrix"_s, hold);
        else
            site.route("GET", u"/recherche/matrix"_s, results);
        return FrenchTrackerSource::make(u"Site"_s, site.baseUrl().toString());
    }

    static inline const QString Magnet = u"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"_s;

    // Declared first so that the defaults and settings below are created when the sandbox is
    // already in place, and destroyed before it.
    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings { defaults };
    FakeHttpServer site;
    TestClock clock;
    QNetworkAccessManager network;
    MiroirsConnus miroirs { QMap<QString, QStringList> {} }; // no built-in mirror: loopback only
    BaseResolver resolver { network };
    // Built from five members declared above it. Members are initialised in declaration order, so
    // it has to stay below them, and above the page that is given its address.
    ReleaseSourceClients clients { settings, network, miroirs, resolver, clock };
    DownloadSettings page;
    QAbstractItemModelTester tester { page.sites(), QAbstractItemModelTester::FailureReportingMode::Fatal };
};

// The section without a header is the one that holds the switch. Advanced sections come after it,
// so turning the switch on does not move what was already shown.
TEST(DownloadSettingsSections, EachPageShowsItsSectionsAroundTheSwitch)
{
    struct Case
    {
        QString rubrique;
        bool advanced;
        QStringList headers;
    };
    const QList<Case> cases {
        { u"destination"_s, false, { u"Destination"_s, QString() } },
        { u"destination"_s, true, { u"Destination"_s, QString(), u"Démarrage"_s } },
        { u"sources"_s, false, { u"Index publics"_s, u"Sites francophones"_s, QString() } },
        { u"sources"_s, true,
            { u"Index publics"_s, u"Sites francophones"_s, QString(), u"Indexeurs"_s, u"Prowlarr"_s,
                u"Trackers publics"_s } },
        { u"moteur"_s, false, { QString() } },
        { u"moteur"_s, true,
            { QString(), u"Moteur"_s, u"Filtres de résultats"_s, u"Débit et partage"_s, u"Accessibilité"_s } },
        { u"simultane"_s, false, { QString() } },
        { u"simultane"_s, true, { QString(), u"Téléchargements simultanés"_s } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadSettings::sectionsFor(c.rubrique, c.advanced), c.headers)
            << c.rubrique.toStdString() << " " << c.advanced;
    // The four pages list 3 + 6 + 5 + 2 = 16 advanced sections, but the switch is shared when all
    // are shown together: 16 minus its three repeats leaves 13. Without the advanced ones, three
    // named sections and the switch make 4.
    EXPECT_EQ(DownloadSettings::sectionsFor(QString(), true).size(), 13);
    EXPECT_EQ(DownloadSettings::sectionsFor(QString(), false).size(), 4);
}

// Moteur and À plusieurs hold the switch alone until it is on: its note says what it adds there.
TEST(DownloadSettingsSections, TheSwitchsNoteSaysWhatItAddsToItsOwnPage)
{
    const struct
    {
        QString rubrique;
        // A fragment the page's note has to contain, so the rest of the sentence may change
        // freely.
        QString adds;
    } pages[] = {
        { u"destination"_s, u"le délai avant le démarrage"_s },
        { u"sources"_s, u"vos indexeurs Torznab, Prowlarr"_s },
        { u"moteur"_s, u"le port d'écoute des pairs"_s },
        { u"simultane"_s, u"vos réseaux habituels"_s },
    };
    // Collecting the notes in a set reveals two pages sharing the same one: the size would drop
    // below four.
    QSet<QString> notes;
    for (const auto& page : pages) {
        const QString note = DownloadSettings::advancedNoteFor(page.rubrique);
        EXPECT_TRUE(note.startsWith(u"Ajoute à cette page "_s)) << note.toStdString();
        EXPECT_TRUE(note.contains(page.adds)) << page.rubrique.toStdString() << ": " << note.toStdString();
        notes.insert(note);
    }
    EXPECT_EQ(notes.size(), 4) << "one note per page";
    EXPECT_TRUE(DownloadSettings::advancedNoteFor(QString()).startsWith(u"Moteur de téléchargement, port d'écoute"_s))
        << "every section at once";

    // No settings object is given here: the sections and the note depend on the page's name and
    // its switch alone.
    DownloadSettings simultane;
    QSignalSpy changes(&simultane, &DownloadSettings::sectionsChanged);
    simultane.setRubrique(u"simultane"_s);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(simultane.advancedNote(), DownloadSettings::advancedNoteFor(u"simultane"_s));
}

TEST(DownloadSettingsSections, TheSwitchOfOnePageLeavesTheOthersHidden)
{
    DownloadSettings moteur;
    DownloadSettings simultane;
    moteur.setRubrique(u"moteur"_s);
    simultane.setRubrique(u"simultane"_s);
    // The spy comes after setRubrique, which emits the same signal and would otherwise be counted.
    QSignalSpy changes(&moteur, &DownloadSettings::sectionsChanged);
    moteur.setShowAdvanced(true);
    EXPECT_EQ(changes.size(), 1);
    // The switch's own section and the four advanced ones.
    EXPECT_EQ(moteur.sections().size(), 5);
    EXPECT_EQ(simultane.sections(), QStringList { QString() });
}

TEST_F(DownloadSettingsTest, DestinationShowsTheConfiguredFoldersAndNamesAMissingOne)
{
    // Written straight to the settings: the page has no copy to refresh by hand, it shows what
    // they hold.
    settings.setMoviesFolderPath(u"/media/Films d'été"_s);
    settings.setSeriesFolderPath(u""_s);
    EXPECT_EQ(page.moviesFolder(), u"/media/Films d'été"_s);
    EXPECT_EQ(page.seriesFolder(), u"Dossier non configuré"_s);
    // Created after the two writes above, so the single signal expected is the one for the series
    // folder.
    QSignalSpy folders(&page, &DownloadSettings::foldersChanged);
    settings.setSeriesFolderPath(u"/media/Séries"_s);
    EXPECT_EQ(folders.size(), 1);
    EXPECT_EQ(page.seriesFolder(), u"/media/Séries"_s);
}

TEST_F(DownloadSettingsTest, PublicIndexSwitchesRestoreTheServiceAddress)
{
    // The stock address is read before any change, since switching an index off overwrites it in
    // the settings.
    const QString stock = settings.torrentsCsvURL();
    ASSERT_FALSE(stock.isEmpty());
    // An index counts as enabled as long as its address is not empty, so a custom mirror is
    // enabled too. Switching off empties the address and switching on writes the stock one: the
    // custom mirror is not remembered.
    settings.setTorrentsCsvURL(u"https://miroir.example"_s);
    EXPECT_TRUE(page.torrentsCsvEnabled());
    page.setTorrentsCsvEnabled(false);
    EXPECT_EQ(settings.torrentsCsvURL(), QString());
    EXPECT_FALSE(page.torrentsCsvEnabled());
    page.setTorrentsCsvEnabled(true);
    EXPECT_EQ(settings.torrentsCsvURL(), stock);

    const QString nyaa = settings.nyaaURL();
    page.setNyaaEnabled(false);
    EXPECT_FALSE(page.nyaaEnabled());
    page.setNyaaEnabled(true);
    EXPECT_EQ(settings.nyaaURL(), nyaa);
}

TEST_F(DownloadSettingsTest, SiteEditsFollowTheIdAndDropWritesToARemovedSite)
{
    // Clears the list first, so the two sites added next are the whole of it.
    settings.setFrenchTrackers({});
    page.addSite();
    page.addSite();
    const QList<FrenchTrackerSource> added = settings.frenchTrackers();
    ASSERT_EQ(added.size(), 2);
    EXPECT_NE(added[0].id, added[1].id);
    EXPECT_TRUE(added[1].isEnabled);
    EXPECT_TRUE(added[1].name.isEmpty() && added[1].baseURL.isEmpty());

    page.setSiteName(added[1].id, u"Cpasbien"_s);
    page.setSiteAddress(added[1].id, u"https://cpasbien.example"_s);
    page.removeSite(added[0].id);
    // By now the removal has moved this site from position 1 to 0. The edit still reaches it
    // because sites are addressed by id; a position kept from before would miss.
    page.setSiteEnabled(added[1].id, false);
    ASSERT_EQ(settings.frenchTrackers().size(), 1);
    EXPECT_EQ(settings.frenchTrackers()[0],
        (FrenchTrackerSource { added[1].id, u"Cpasbien"_s, u"https://cpasbien.example"_s, false }));

    const QList<FrenchTrackerSource> before = settings.frenchTrackers();
    // A late edit, such as a field losing the focus after its row was removed, has to be dropped
    // without a save and must not bring the site back.
    QSignalSpy saved(&settings, &AppSettings::frenchTrackersChanged);
    page.setSiteName(added[0].id, u"Fantôme"_s);
    EXPECT_EQ(saved.size(), 0);
    EXPECT_EQ(settings.frenchTrackers(), before);
    ASSERT_EQ(page.sites()->rowCount(), 1);
    EXPECT_EQ(page.sites()->data(page.sites()->index(0), TrackerSiteRows::NameRole).toString(), u"Cpasbien"_s);
}

TEST_F(DownloadSettingsTest, KnownSitesAddOnlyMissingNamesUnderFreshIds)
{
    const QList<FrenchTrackerSource> known = FrenchTrackerSource::known();
    ASSERT_EQ(known.size(), 2);
    // Names alone are compared. The second entry has a known name with another address, so that
    // known site is not added and the address is kept. The lower-case first entry does not stand
    // in for the other known site, which is appended.
    settings.setFrenchTrackers({ FrenchTrackerSource::make(u"torrent9"_s, u"https://a.example"_s),
        FrenchTrackerSource::make(known[1].name, u"https://ailleurs.example"_s) });
    page.addKnownSites();
    EXPECT_EQ(names(), (QStringList { u"torrent9"_s, known[1].name, known[0].name }));
    EXPECT_EQ(settings.frenchTrackers()[1].baseURL, u"https://ailleurs.example"_s);

    // The copy renamed by the user keeps its id; pressing again must not list that id twice.
    QList<FrenchTrackerSource> sites = settings.frenchTrackers();
    // Once renamed, the copy no longer matches its known name, so the next press adds that site
    // again: three sites become four. Reusing an id fixed in the known list would then give two
    // rows the same id, and edits by id could not tell them apart.
    sites[2].name = u"Torrent9 ancien"_s;
    settings.setFrenchTrackers(sites);
    page.addKnownSites();
    QSet<QUuid> ids;
    for (const FrenchTrackerSource& site : settings.frenchTrackers())
        ids.insert(site.id);
    EXPECT_EQ(names().size(), 4);
    EXPECT_EQ(ids.size(), 4);
}

TEST_F(DownloadSettingsTest, TypingInARowUpdatesItInPlace)
{
    settings.setFrenchTrackers({});
    page.addSite();
    page.addSite();
    const QUuid second = settings.frenchTrackers()[1].id;
    // Both spies start once the two rows exist, so the insertions do not count.
    QSignalSpy resets(page.sites(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(page.sites(), &QAbstractItemModel::dataChanged);

    page.setSiteAddress(second, u"h"_s);
    page.setSiteAddress(second, u"ht"_s);

    EXPECT_EQ(resets.size(), 0) << "a reset would rebuild the field being typed in";
    // One signal per edit, two in all: each keystroke is saved and shown at once.
    ASSERT_EQ(changed.size(), 2);
    // The first argument of dataChanged is the top left index of the change; row 1 is the second
    // site, the one being edited.
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(rowOf(second)->site.baseURL, u"ht"_s);
}

TEST_F(DownloadSettingsTest, ATestShowsItsVerdictUnderTheSite)
{
    struct Case
    {
        const char* name;
        QStringList titles; ///< the releases listed ("": a page without any); none: no address
        QString kind;
        QString summary; ///< the start of it: a healthy summary ends with the time taken
    };
    const QList<Case> cases {
        { "no address", {}, u"unreachable"_s, u"Injoignable — aucune adresse"_s },
        { "one release", { u"The.Matrix.1999.MULTi.1080p"_s }, u"healthy"_s, u"1 publication en "_s },
        { "two releases", { u"The.Matrix.1999"_s, u"Matrix.Reloaded.2003"_s }, u"healthy"_s, u"2 publications en "_s },
        { "no release", { u""_s }, u"empty"_s, u"Joignable, mais aucune publication pour ce titre."_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The address made of a space and a tab counts as no address, so that case is settled
        // without any request to the server.
        FrenchTrackerSource tested
            = c.titles.isEmpty() ? FrenchTrackerSource::make(u"Vide"_s, u" \t"_s) : answeringSite(c.titles);
        settings.setFrenchTrackers({ tested });

        page.probe(tested.id);
        // The wait ends when the row stops probing, since the verdict is set when the answer comes
        // and not when probe() returns.
        ASSERT_TRUE(TestWait::until([&] { return !rowOf(tested.id)->probing; }));

        EXPECT_EQ(rowOf(tested.id)->verdictKind, c.kind);
        // Compared by its start, because a healthy summary ends with a duration that varies from
        // run to run.
        EXPECT_TRUE(rowOf(tested.id)->verdictSummary.startsWith(c.summary))
            << rowOf(tested.id)->verdictSummary.toStdString();
    }
}

TEST_F(DownloadSettingsTest, WhileASiteIsTestedItsButtonAndTestAllWait)
{
    // The held page is an empty table, so this site ends with the verdict "empty" although a title
    // was passed. The 300 ms delay leaves time to check the page while the test is still running.
    const FrenchTrackerSource slow = answeringSite({ u"The.Matrix.1999"_s }, [](const RecordedRequest&) {
        FakeResponse held = FakeResponse::text(FrenchTrackerFixtures::table(QString()).toUtf8());
        held.delay = std::chrono::milliseconds(300);
        return held;
    });
    const FrenchTrackerSource blank = FrenchTrackerSource::make(u"Sans adresse"_s, QString());
    settings.setFrenchTrackers({ slow, blank });
    page.probe(blank.id);
    // No wait is needed: a site without an address gets its verdict before probe() returns.
    ASSERT_EQ(rowOf(blank.id)->verdictKind, u"unreachable"_s);
    EXPECT_TRUE(page.canProbeAll());

    page.probe(slow.id);
    EXPECT_TRUE(rowOf(slow.id)->probing);
    // One running test is enough to hold back the whole "test all" action, even with another site
    // idle.
    EXPECT_FALSE(page.canProbeAll());
    EXPECT_EQ(rowOf(blank.id)->verdictKind, u"unreachable"_s) << "an earlier verdict stays while others run";

    page.probe(slow.id); // the disabled button: no second test of the same site
    page.probeAll();
    ASSERT_TRUE(TestWait::until([&] { return !rowOf(slow.id)->probing; }));
    const QList<RecordedRequest> requests = site.requests();
    // Counts the searches alone, so requests for other paths cannot disturb the total. Three calls
    // asked for a test, and one request has to come out of them.
    const auto searches = std::count_if(requests.cbegin(), requests.cend(),
        [](const RecordedRequest& request) { return request.path == u"/recherche/matrix"_s; });
    EXPECT_EQ(searches, 1) << "one test of the site, not three";
    EXPECT_EQ(rowOf(slow.id)->verdictKind, u"empty"_s);
    EXPECT_TRUE(page.canProbeAll());
}

TEST_F(DownloadSettingsTest, TestAllCoversDisabledSitesAndAnEmptyListOffersNothing)
{
    settings.setFrenchTrackers({});
    // With nothing to test, the action is not offered, and calling it anyway has to do nothing.
    EXPECT_FALSE(page.canProbeAll());
    page.probeAll();

    FrenchTrackerSource off = answeringSite({ u"Matrix.1999"_s });
    // The switch of a site decides whether it is used in searches, not whether it can be tested:
    // probeAll has to give this one a verdict as well.
    off.isEnabled = false;
    const FrenchTrackerSource blank = FrenchTrackerSource::make(u"Sans adresse"_s, QString());
    settings.setFrenchTrackers({ off, blank });
    page.probeAll();
    // canProbeAll is false while a test runs, so its return to true marks the end of them all.
    ASSERT_TRUE(TestWait::until([&] { return page.canProbeAll(); }));
    EXPECT_EQ(rowOf(off.id)->verdictKind, u"healthy"_s);
    EXPECT_EQ(rowOf(blank.id)->verdictKind, u"unreachable"_s);
}

TEST_F(DownloadSettingsTest, ARemovedSiteLosesItsVerdictAndAComebackStartsAfresh)
{
    const FrenchTrackerSource blank = FrenchTrackerSource::make(u"Sans adresse"_s, QString());
    settings.setFrenchTrackers({ blank });
    page.probe(blank.id);
    ASSERT_EQ(rowOf(blank.id)->verdictKind, u"unreachable"_s);

    page.removeSite(blank.id);
    EXPECT_EQ(page.sites()->rowCount(), 0);
    // The same value is put back, id included. The verdict was filed under that id, so it would
    // show again here if removal merely hid it.
    settings.setFrenchTrackers({ blank });
    EXPECT_EQ(rowOf(blank.id)->verdictKind, QString()) << "no verdict once the site was removed";
}

TEST_F(DownloadSettingsTest, ATestOutlivingItsRowIsShownOnlyIfTheSiteComesBack)
{
    const FrenchTrackerSource slow = answeringSite({ u"The.Matrix.1999"_s }, [](const RecordedRequest&) {
        FakeResponse held = FakeResponse::text(FrenchTrackerFixtures::table(QString()).toUtf8());
        held.delay = std::chrono::milliseconds(300);
        return held;
    });
    settings.setFrenchTrackers({ slow });
    page.probe(slow.id);
    // The site leaves while its answer is still held. The running test is not cancelled: its row
    // goes, and its result has nowhere to show for now.
    page.removeSite(slow.id);
    EXPECT_EQ(page.sites()->rowCount(), 0);
    EXPECT_FALSE(page.canProbeAll());

    // Put back before the 300 ms are over, the row has to return as still probing. Otherwise the
    // wait below would end at once and the verdict would not be there yet.
    settings.setFrenchTrackers({ slow });
    ASSERT_TRUE(TestWait::until([&] { return !rowOf(slow.id)->probing; }));
    EXPECT_EQ(rowOf(slow.id)->verdictKind, u"empty"_s);
}

// These are the strings the rows carry as verdictKind. "irrelevant" is checked here alone, as none
// of the site tests above leads to it.
TEST(TrackerSiteRowsKinds, EachVerdictNamesItsOwnSymbol)
{
    using namespace SourceProbe;
    EXPECT_EQ(TrackerSiteRows::kindOf({ Healthy { 1, 10 } }), u"healthy"_s);
    EXPECT_EQ(TrackerSiteRows::kindOf({ Unreachable { u"délai dépassé"_s } }), u"unreachable"_s);
    EXPECT_EQ(TrackerSiteRows::kindOf({ Irrelevant {} }), u"irrelevant"_s);
    EXPECT_EQ(TrackerSiteRows::kindOf({ Empty {} }), u"empty"_s);
}

} // namespace
