// The first-run home: its steps by the settings, its one load of the trending rows and featured
// title, and the featured title's wish-list button.
#include "Home/GettingStarted.h"

#include "Home/FirstRunModel.h"
#include "HomeFixture.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(GettingStartedTest, FoldersStepByPaths)
{
    struct Case
    {
        std::optional<QString> movies;
        std::optional<QString> series;
        bool done;
    };
    // One usable folder is enough. A path made of spaces, tabs or line breaks counts as no folder,
    // but does not cancel the other one.
    const Case cases[] = {
        { QStringLiteral("/Volumes/Films"), std::nullopt, true },
        { std::nullopt, QStringLiteral("/media/Séries"), true },
        { QStringLiteral("  \n "), QStringLiteral("/media/Séries"), true },
        { std::nullopt, std::nullopt, false },
        { QStringLiteral(""), QStringLiteral(" \t\n"), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GettingStarted::foldersChosen(c.movies, c.series), c.done) << c.movies.value_or("—").toStdString();
}

TEST(GettingStartedTest, StepsAsTheSettingsMakeThem)
{
    FrenchTrackerSource off;
    off.isEnabled = false;
    // A source is enabled unless told otherwise, so this one is left as built.
    FrenchTrackerSource on;
    EXPECT_FALSE(GettingStarted::sourcesActive({}));
    EXPECT_FALSE(GettingStarted::sourcesActive({ off, off }));
    // One enabled source is enough, wherever it stands in the list.
    EXPECT_TRUE(GettingStarted::sourcesActive({ off, on }));

    // The arguments say whether the folders are chosen and whether a source is active. Without a
    // key step the list is folders, sources, first film.
    const QList<GettingStarted::Step> todo = GettingStarted::steps(false, false);
    ASSERT_EQ(todo.size(), 3);
    EXPECT_EQ(todo[1].explanation, "Activez au moins une source pour pouvoir télécharger.");
    EXPECT_FALSE(todo[1].done);
    const QList<GettingStarted::Step> done = GettingStarted::steps(true, true);
    EXPECT_TRUE(done[0].done);
    EXPECT_EQ(done[1].explanation, "Quatre sites francophones sont déjà branchés.");
    EXPECT_FALSE(done[2].done) << "the first film is never done";
    EXPECT_EQ(done[2].buttonTitle, "Découvrir");
    EXPECT_EQ(done[2].action, GettingStarted::Action::discover);
}

// While no backend relays TMDB, the user's own key is the second step, with the page where one is got.
TEST(GettingStartedTest, TheKeyStepComesSecondWhileNoRelayServesTMDB)
{
    struct Case
    {
        GettingStarted::KeyStep key;
        qsizetype count;
        QString heading;
    };
    // Done or not, the key step stays in the list, so saving a key does not renumber the steps
    // under the user's eyes.
    const Case cases[] = {
        { GettingStarted::KeyStep::none, 3, "Trois étapes pour démarrer" },
        { GettingStarted::KeyStep::toDo, 4, "Quatre étapes pour démarrer" },
        { GettingStarted::KeyStep::done, 4, "Quatre étapes pour démarrer" },
    };
    for (const Case& c : cases) {
        const QList<GettingStarted::Step> all = GettingStarted::steps(true, false, c.key);
        ASSERT_EQ(all.size(), c.count);
        EXPECT_EQ(GettingStarted::heading(all.size()), c.heading);
        // Numbers follow the position in the list: the sources are step 2 without the key step and
        // step 3 with it.
        for (qsizetype index = 0; index < all.size(); ++index)
            EXPECT_EQ(all[index].number, index + 1);
        EXPECT_EQ(all[0].title, "Vos dossiers");
        EXPECT_EQ(all.last().title, "Votre premier film");
        if (c.key == GettingStarted::KeyStep::none) {
            // Only the key step has a link, so none may appear when it is absent.
            EXPECT_TRUE(std::none_of(all.cbegin(), all.cend(), [](const auto& step) { return !step.link.isEmpty(); }));
            continue;
        }
        const GettingStarted::Step& key = all[1];
        EXPECT_EQ(key.title, "Votre clé TMDB");
        EXPECT_TRUE(key.explanation.startsWith("Aucun serveur n'est configuré"));
        EXPECT_EQ(key.done, c.key == GettingStarted::KeyStep::done);
        EXPECT_EQ(key.action, GettingStarted::Action::openKeySettings);
        EXPECT_EQ(key.link, "https://www.themoviedb.org/settings/api");
        EXPECT_EQ(all[2].title, "Vos sources");
    }
}

// open() comes before configure(), which is handed the store and the settings as plain pointers.
// The fake catalogue answers on the test clock, so nothing loads until a test advances it.
class FirstRunModelTest : public HomeFixture
{
protected:
    FirstRunModelTest()
    {
        open();
        model.configure({ store.get(), &appState, settings.get(), fake.catalogue() });
    }

    FirstRunModel model;
};

TEST_F(FirstRunModelTest, StepsFollowTheSettingsAndLeadWhereTheyDo)
{
    QSignalSpy steps(&model, &FirstRunModel::stepsChanged);
    QSignalSpy settingsWanted(&model, &FirstRunModel::settingsRequested);
    EXPECT_FALSE(model.stepList()[0].done);

    settings->setMoviesFolder(QUrl::fromLocalFile(sandbox.path(QStringLiteral("Films"))));
    // One change of setting may be announced more than once, so only a minimum is required.
    EXPECT_GE(steps.count(), 1);
    EXPECT_TRUE(model.stepList()[0].done);

    // runStep() takes the number shown to the user, counted from 1, while stepList() is indexed
    // from 0: step 2 is stepList()[1], the sources.
    model.runStep(2);
    ASSERT_EQ(settingsWanted.count(), 1);
    EXPECT_EQ(settingsWanted.first().first().toString(), "") << "the window's first page";
    model.runStep(3);
    EXPECT_EQ(appState.selection(), SidebarSelection::ofSection(SidebarSection::discover));
}

TEST_F(FirstRunModelTest, WithoutARelayTheKeyStepLeadsToTheMetadataPageAndIsDoneOnceAKeyIsSaved)
{
    MetadataEndpoints alone;
    // Only the address of TMDB itself is set and no relay, which is what brings in the key step.
    alone.tmdbApiBase = QStringLiteral("http://127.0.0.1:9");
    LibraryStore unrelayed(*database, *settings, clock, alone);
    // The store loads in the background, so the test waits for it before giving it to the model.
    run(unrelayed.waitForLoad());
    model.configure({ &unrelayed, &appState, settings.get(), fake.catalogue() });
    QSignalSpy steps(&model, &FirstRunModel::stepsChanged);
    QSignalSpy settingsWanted(&model, &FirstRunModel::settingsRequested);
    ASSERT_EQ(model.stepList().size(), 4);
    EXPECT_EQ(model.stepsHeading(), "Quatre étapes pour démarrer");
    EXPECT_FALSE(model.stepList()[1].done);
    EXPECT_EQ(model.steps()[1].toMap().value("link").toString(), "https://www.themoviedb.org/settings/api");

    // The same number as in the previous test now leads elsewhere, because the key step has taken
    // second place.
    model.runStep(2);
    ASSERT_EQ(settingsWanted.count(), 1);
    EXPECT_EQ(settingsWanted.first().first().toString(), "metadonnees");

    settings->setTmdbKey(QStringLiteral("cle-tmdb"));
    EXPECT_GE(steps.count(), 1);
    EXPECT_TRUE(model.stepList()[1].done);
    // The model belongs to the fixture and outlives `unrelayed`, which is destroyed at the end of
    // this test. Pointing it back to the fixture's store keeps it from holding a dangling pointer.
    model.configure({ store.get(), &appState, settings.get(), fake.catalogue() });
}

TEST_F(FirstRunModelTest, LoadsTheRowsThenTheFirstFilmAsFeaturedOnce)
{
    // Two more than the 18 a row keeps, so the cut is visible below.
    for (int id = 1; id <= 20; ++id)
        fake.trending[MediaKind::movie].append(candidate(id, QStringLiteral("Film %1").arg(id)));
    fake.trending[MediaKind::series] = { candidate(50, QStringLiteral("Série")) };
    Media featured;
    featured.kind = MediaKind::movie;
    featured.title = QStringLiteral("Film 1");
    featured.tmdbID = 1;
    featured.year = 2024;
    featured.genres = { "Drame", "Comédie", "Romance", "Histoire" };
    fake.detail = featured;

    EXPECT_TRUE(model.isLoading()) << "loading from the start";
    model.appear();
    // An answer takes one second on this clock. The featured title's details are asked for only
    // after the rows have come, so they need the further advance made below.
    clock.advance(2s);
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.films()->count(), 18);
    EXPECT_EQ(model.series()->entries().first().kind, MediaKind::series);
    EXPECT_FALSE(model.hasFeature()) << "the featured title comes after the rows";
    clock.advance(1s);
    ASSERT_TRUE(model.hasFeature());
    // Four genres were given and the first three are kept.
    EXPECT_EQ(model.featureMeta(), (QStringList { "2024", "Drame, Comédie, Romance" }));

    model.appear();
    clock.advance(3s);
    // One call for films and one for series, both from the first visit: appearing again after a
    // complete load asks for nothing.
    EXPECT_EQ(fake.trendingCalls, 2);
    EXPECT_EQ(fake.detailCalls, 1);

    EXPECT_EQ(model.wishLabel(), "À regarder plus tard");
    model.toggleFeatureWish();
    EXPECT_EQ(model.wishLabel(), "Dans ma liste");
    EXPECT_EQ(model.wishSymbol(), "bookmark.fill");
    model.toggleFeatureWish();
    EXPECT_EQ(model.wishLabel(), "À regarder plus tard");

    model.openFeature();
    ASSERT_EQ(appState.path().size(), 1);
    // The film is not in the library, so its TMDB page opens.
    EXPECT_EQ(appState.path().first(), AppRoute::remote(1, MediaKind::movie));
}

TEST_F(FirstRunModelTest, AnEmptyFilmListKeepsTheWelcomeAndIsTriedAgain)
{
    fake.trending[MediaKind::series] = { candidate(50, QStringLiteral("Série")) };
    model.appear();
    clock.advance(2s);
    EXPECT_EQ(model.films()->count(), 0);
    EXPECT_EQ(model.series()->count(), 1);
    EXPECT_FALSE(model.hasFeature());
    // The featured title is the first film, so without films there is nothing to ask details for.
    EXPECT_EQ(fake.detailCalls, 0);
    model.appear();
    // Two calls from the first visit and one more. The clock has not moved since, so the new
    // attempt starts within appear() itself.
    EXPECT_EQ(fake.trendingCalls, 3);
}
