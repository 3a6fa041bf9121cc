// The download pages' view model over real settings in a sandboxed home.
#include "Settings/DownloadSettings.h"

#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DownloadSettingsTest : public ::testing::Test
{
protected:
    DownloadSettingsTest() { page.setSettings(&settings); }

    [[nodiscard]] QStringList names() const
    {
        QStringList list;
        for (const FrenchTrackerSource& site : settings.frenchTrackers())
            list.append(site.name);
        return list;
    }

    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings { defaults };
    DownloadSettings page;
};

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
            { u"Index publics"_s, u"Sites francophones"_s, u"Indexeurs"_s, u"Prowlarr"_s, QString(),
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
    EXPECT_EQ(DownloadSettings::sectionsFor(QString(), true).size(), 13);
    EXPECT_EQ(DownloadSettings::sectionsFor(QString(), false).size(), 4);
}

TEST(DownloadSettingsSections, TheSwitchOfOnePageLeavesTheOthersHidden)
{
    DownloadSettings moteur;
    DownloadSettings simultane;
    moteur.setRubrique(u"moteur"_s);
    simultane.setRubrique(u"simultane"_s);
    QSignalSpy changes(&moteur, &DownloadSettings::sectionsChanged);
    moteur.setShowAdvanced(true);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(moteur.sections().size(), 5);
    EXPECT_EQ(simultane.sections(), QStringList { QString() });
}

TEST_F(DownloadSettingsTest, DestinationShowsTheConfiguredFoldersAndNamesAMissingOne)
{
    settings.setMoviesFolderPath(u"/media/Films d'été"_s);
    settings.setSeriesFolderPath(u""_s);
    EXPECT_EQ(page.moviesFolder(), u"/media/Films d'été"_s);
    EXPECT_EQ(page.seriesFolder(), u"Dossier non configuré"_s);
    QSignalSpy folders(&page, &DownloadSettings::foldersChanged);
    settings.setSeriesFolderPath(u"/media/Séries"_s);
    EXPECT_EQ(folders.size(), 1);
    EXPECT_EQ(page.seriesFolder(), u"/media/Séries"_s);
}

TEST_F(DownloadSettingsTest, PublicIndexSwitchesRestoreTheServiceAddress)
{
    const QString stock = settings.torrentsCsvURL();
    ASSERT_FALSE(stock.isEmpty());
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
    page.setSiteEnabled(added[1].id, false);
    ASSERT_EQ(settings.frenchTrackers().size(), 1);
    EXPECT_EQ(settings.frenchTrackers()[0],
        (FrenchTrackerSource { added[1].id, u"Cpasbien"_s, u"https://cpasbien.example"_s, false }));

    const QList<FrenchTrackerSource> before = settings.frenchTrackers();
    QSignalSpy saved(&settings, &AppSettings::frenchTrackersChanged);
    page.setSiteName(added[0].id, u"Fantôme"_s);
    EXPECT_EQ(saved.size(), 0);
    EXPECT_EQ(settings.frenchTrackers(), before);
    EXPECT_EQ(page.sites().size(), 1);
    EXPECT_EQ(page.sites()[0].toMap().value(u"name"_s).toString(), u"Cpasbien"_s);
}

TEST_F(DownloadSettingsTest, KnownSitesAddOnlyMissingNamesUnderFreshIds)
{
    const QList<FrenchTrackerSource> known = FrenchTrackerSource::known();
    ASSERT_EQ(known.size(), 2);
    settings.setFrenchTrackers({ FrenchTrackerSource::make(u"torrent9"_s, u"https://a.example"_s),
        FrenchTrackerSource::make(known[1].name, u"https://ailleurs.example"_s) });
    page.addKnownSites();
    EXPECT_EQ(names(), (QStringList { u"torrent9"_s, known[1].name, known[0].name }));
    EXPECT_EQ(settings.frenchTrackers()[1].baseURL, u"https://ailleurs.example"_s);

    // The copy renamed by the user keeps its id; pressing again must not list that id twice.
    QList<FrenchTrackerSource> sites = settings.frenchTrackers();
    sites[2].name = u"Torrent9 ancien"_s;
    settings.setFrenchTrackers(sites);
    page.addKnownSites();
    QSet<QUuid> ids;
    for (const FrenchTrackerSource& site : settings.frenchTrackers())
        ids.insert(site.id);
    EXPECT_EQ(names().size(), 4);
    EXPECT_EQ(ids.size(), 4);
}

} // namespace
