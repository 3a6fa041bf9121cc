/*
 * Checks the sidebar's rows and actions against a real store, app state and settings, over the
 * library that fillLibrary() makes. Each test acts through the model or changes the state behind
 * it, then reads the result back from the model's rows, its properties or the container's
 * AppState. Rows are found by their French title, so a changed label fails the lookup as well as
 * the order test. Genres arrive from a fake metadata server and are waited for; the other
 * expectations are read straight after the call.
 */
#include "SidebarModel.h"

#include "App/AppState.h"
#include "Persistence/AppSettings.h"
#include "Services/Download/DownloadEngine.h"
#include "ShellLibraryFixture.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QAbstractItemModelTester>

using namespace Qt::StringLiterals;

namespace {

class SidebarModelTest : public ShellLibraryFixture
{
protected:
    void SetUp() override
    {
        // Set before make(), so the key is already among the settings when the container is made.
        prefer([](AppSettings& settings, UserDefaults&) { settings.setTmdbKey(u"cle-de-test"_s); });
        make();
        // Needs the container from make(), which it dereferences at once. The model is given its
        // sources only afterwards, so it meets a library already filled.
        films = fillLibrary();
        model.setStore(container->store());
        model.setAppState(container->appState());
        model.setSettings(container->settings());
        model.setDownloads(container->downloads());
    }

    /// The row whose title is `title`; -1 when none.
    int rowOf(const QString& title) const
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.rows()[row].title == title)
                return row;
        }
        return -1;
    }
    // The title must be listed: for an absent one rowOf() gives -1, which is no row. Tests unsure
    // of a title check rowOf() first.
    const SidebarEntry& entry(const QString& title) const { return model.rows()[rowOf(title)]; }
    QStringList titles() const
    {
        QStringList all;
        for (const SidebarEntry& each : model.rows())
            all.append(each.title);
        return all;
    }

    // Identifiers in the order fillLibrary() adds them: 0 and 4 are in "Alexandre Dumas", 1 and 2
    // are favourites, 3 is in neither.
    QStringList films;
    SidebarModel model;
    // Declared after the model it watches, so it is built later and destroyed earlier. In Fatal
    // mode a broken model signal or index aborts the run rather than failing one expectation.
    QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(SidebarModelTest, ListsSectionsHeadingsCollectionsInOrderWithTheirCounts)
{
    // "Catégories" is absent because no genres have been loaded yet.
    EXPECT_EQ(titles(),
        QStringList({ u"Accueil"_s, u"Films"_s, u"Séries"_s, u"Découvrir"_s, u"Téléchargements"_s,
            u"On regarde quoi ?"_s, u"Regarder à deux"_s, u"Ma médiathèque"_s, u"Continuer à regarder"_s,
            u"Récemment ajoutés"_s, u"Mes favoris"_s, u"Historique"_s, u"Statistiques"_s, u"Collections"_s,
            u"Alexandre Dumas"_s, u"Soirées d'hiver"_s, u"Nouvelle collection"_s }));
    EXPECT_EQ(entry(u"Films"_s).badge, 5);
    EXPECT_EQ(entry(u"Séries"_s).badge, 3);
    EXPECT_EQ(entry(u"Mes favoris"_s).badge, 2);
    EXPECT_EQ(entry(u"Alexandre Dumas"_s).badge, 2);
    // A badge of 0 stands both for entries that carry no count and for a collection that is empty,
    // as "Soirées d'hiver" is.
    for (const QString& uncounted : { u"Accueil"_s, u"Téléchargements"_s, u"Récemment ajoutés"_s, u"Historique"_s,
             u"Soirées d'hiver"_s, u"Nouvelle collection"_s })
        EXPECT_EQ(entry(uncounted).badge, 0) << uncounted.toStdString();
    EXPECT_TRUE(entry(u"Nouvelle collection"_s).dimmed);
    // The same count must come through the item model's role, not only through rows().
    EXPECT_EQ(model.index(rowOf(u"Films"_s)).data(SidebarModel::BadgeRole).toInt(), 5);
}

TEST_F(SidebarModelTest, ChoosingAnEntrySelectsItAndOnlyThatEntryReadsSelected)
{
    model.activate(rowOf(u"Alexandre Dumas"_s));

    EXPECT_EQ(container->appState()->selection(), SidebarSelection::ofCollection(dumas->id));
    EXPECT_TRUE(entry(u"Alexandre Dumas"_s).selected);
    EXPECT_FALSE(entry(u"Accueil"_s).selected);

    // The collection chosen above must stay selected.
    model.activate(rowOf(u"Collections"_s)); // a heading selects nothing
    EXPECT_EQ(container->appState()->selection(), SidebarSelection::ofCollection(dumas->id));
}

// On a title page opened from a list, that list's own entry goes back to it, as another's goes to
// that one.
TEST_F(SidebarModelTest, AnEntryGoesBackToItsListFromAPageOpenedThere)
{
    const struct
    {
        const char* entry;
        SidebarSelection selection;
    } lists[] = {
        { "Films", SidebarSelection::ofSection(SidebarSection::movies) },
        { "Accueil", SidebarSelection::ofSection(SidebarSection::home) },
        { "Alexandre Dumas", SidebarSelection::ofCollection(dumas->id) },
    };
    AppState& state = *container->appState();
    for (const auto& list : lists) {
        // From itself, the selection already matches and only the path has to empty; from the
        // series, which is none of the three lists, both must change.
        for (const bool fromItself : { true, false }) {
            state.setSelection(fromItself ? list.selection : SidebarSelection::ofSection(SidebarSection::series));
            state.push(AppRoute::media(films.first()));
            // Without a page on the path, the check that it is empty afterwards would prove
            // nothing.
            ASSERT_FALSE(state.path().isEmpty());

            model.activate(rowOf(QString::fromUtf8(list.entry)));

            EXPECT_EQ(state.selection(), list.selection) << list.entry;
            EXPECT_TRUE(state.path().isEmpty()) << list.entry << (fromItself ? " from itself" : " from elsewhere");
        }
    }
}

TEST_F(SidebarModelTest, CollectionNamesAreTrimmedToCreateAndKeptAsTypedToRename)
{
    EXPECT_FALSE(model.createCollection(u" \n\t "_s));
    EXPECT_TRUE(model.createCollection(u"  Nouvelle Vague \n"_s));
    ASSERT_GE(rowOf(u"Nouvelle Vague"_s), 0);
    // A collection's row carries its identifier as key, which the rename and delete calls below
    // take.
    const QString created = entry(u"Nouvelle Vague"_s).key;
    EXPECT_EQ(container->appState()->selection(), SidebarSelection::ofCollection(created));

    // A blank name leaves the old one in place.
    model.renameCollection(created, u" \t "_s);
    EXPECT_GE(rowOf(u"Nouvelle Vague"_s), 0);
    model.renameCollection(created, u" Godard "_s);
    EXPECT_GE(rowOf(u" Godard "_s), 0);

    model.deleteCollection(created);
    EXPECT_EQ(rowOf(u" Godard "_s), -1);
}

// The account keeps a collection's name of 200 characters: the field stops there, and a longer
// name from elsewhere is cut to it, created or renamed.
TEST_F(SidebarModelTest, CollectionNamesStopAtTheAccountsBound)
{
    const QString longest(200, u'n');
    EXPECT_EQ(model.property("nameLength").toInt(), 200);

    // 201 characters: the final "x" is cut, leaving the 200 of `longest`.
    ASSERT_TRUE(model.createCollection(longest + u"x"_s));
    ASSERT_GE(rowOf(longest), 0);
    const QString created = entry(longest).key;
    // Again 201 characters, so the last "n" goes: "r" and 199 "n" remain.
    model.renameCollection(created, u"r"_s + longest);
    EXPECT_GE(rowOf(u"r"_s + longest.chopped(1)), 0);
}

TEST_F(SidebarModelTest, DroppedTitlesGoToFavouritesOrTheCollection)
{
    // Neither film is yet where it is dropped, so both counts go from 2 to 3.
    model.dropTitles(u"favorites"_s, { films[3] });
    model.dropTitles(dumas->id, { films[1] });

    EXPECT_EQ(entry(u"Mes favoris"_s).badge, 3);
    EXPECT_EQ(entry(u"Alexandre Dumas"_s).badge, 3);
}

TEST_F(SidebarModelTest, CategoriesAppearWithGenresAndReadSelectedForAGenre)
{
    // The answers must be in place before loadGenres() asks for them.
    metadata.route("GET", u"/3/genre/movie/list"_s,
        FakeResponse::json(R"({"genres":[{"id":18,"name":"Drame"},{"id":35,"name":"Comédie"}]})"));
    metadata.route("GET", u"/3/genre/tv/list"_s, FakeResponse::json(R"({"genres":[{"id":18,"name":"Drame"}]})"));
    EXPECT_EQ(rowOf(u"Catégories"_s), -1);

    model.loadGenres();

    ASSERT_TRUE(TestWait::until([&] { return rowOf(u"Catégories"_s) >= 0; }));
    EXPECT_EQ(rowOf(u"Catégories"_s), rowOf(u"Collections"_s) - 1);

    // Genre 35 has no row looked up here: "Catégories" stands for whichever genre is selected.
    container->appState()->setSelection(SidebarSelection::ofGenre(35, u"Comédie"_s));

    EXPECT_TRUE(entry(u"Catégories"_s).selected);
}

TEST_F(SidebarModelTest, FooterSaysWhenTheLibraryWasScannedAndWhichFoldersItWatches)
{
    container->settings()->setMoviesFolderPath(u"/srv/videos/Films"_s);
    container->settings()->setSeriesFolderPath(std::nullopt);

    EXPECT_EQ(model.folderSummary(), u"Films : /srv/videos/Films\nSéries : aucun dossier"_s);
    EXPECT_EQ(model.profileTitle(), u"Mon profil"_s);
    EXPECT_EQ(model.betaLabel(), u"Bêta 1.05"_s);
    // Either wording passes, as the test does not settle whether a scan has run.
    EXPECT_TRUE(model.scanStatus() == u"Jamais analysé"_s || model.scanStatus().startsWith(u"Analysé "_s));
}

} // namespace
