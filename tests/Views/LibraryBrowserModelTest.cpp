// The films and series screens' view model over a real store and navigation state: what the
// header says, what the filter bar is offered, which titles show in which order, the empty states
// and the order the screen opens with.
#include "Library/LibraryBrowserModel.h"

#include "Components/PosterModel.h"
#include "ServicesFixture.h"
#include "TitleFixtures.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using Sort = AppSettings::LibrarySort;
using namespace Qt::StringLiterals;

namespace {

// Reads every row through data() and TitleRole, as a view would, so the list gives both which
// titles show and their order. An empty model gives an empty list.
QStringList shownTitles(const PosterModel& model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << model.data(model.index(row), PosterModel::TitleRole).toString();
    return titles;
}

// Works on its own copy of the item, so a fixture passed in stays as it was. The files are
// numbered from 1 and the first `watched` of them get finished progress: withFiles(item, 10, 9)
// leaves only the tenth unseen. Each file has the same `size`, so the total is files × size.
LibraryItem withFiles(LibraryItem item, int files, int watched, qint64 size = 1'000'000)
{
    for (int index = 0; index < files; ++index) {
        VideoFile file = TitleFixtures::addFile(item, 1, index + 1);
        file.size = size;
        // `file` is a local copy, so a size set on it does not reach the item until it is written
        // back. This relies on addFile() having put the new file last.
        item.files.last() = file;
        if (index < watched)
            TitleFixtures::setProgress(item, file, 100, 100, true);
    }
    return item;
}

} // namespace

TEST(LibraryBrowserRules, SummaryCountsTheWholeKind)
{
    struct Case
    {
        const char* name;
        MediaKind kind;
        QList<LibraryItem> source;
        QString expected;
    };
    // French takes the singular for zero as for one, hence "0 film" and "0 terminée", and the
    // plural from two. Sizes use decimal units, a comma and a no-break space before the unit:
    // 1'400'000'000 bytes read "1,4 Go", and twenty episodes of 350'000'000 bytes add up to "7
    // Go".
    const QList<Case> cases {
        { "empty films", MediaKind::movie, {}, u"0 film · 0 vu · 0\u00a0octet"_s },
        { "empty series", MediaKind::series, {}, u"0 série · 0 épisode · 0 terminée · 0\u00a0octet"_s },
        { "one film seen is singular", MediaKind::movie, { withFiles(TitleFixtures::film(u"Seul"_s), 1, 1) },
            u"1 film · 1 vu · 1\u00a0Mo"_s },
        { "one series of one finished episode is singular", MediaKind::series,
            { withFiles(TitleFixtures::series(u"Courte"_s), 1, 1) },
            u"1 série · 1 épisode · 1 terminée · 1\u00a0Mo"_s },
        { "two films, one seen", MediaKind::movie,
            { withFiles(TitleFixtures::film(u"Vu"_s), 1, 1), withFiles(TitleFixtures::film(u"Pas vu"_s), 1, 0) },
            u"2 films · 1 vu · 2\u00a0Mo"_s },
        { "a film without files counts but is never seen", MediaKind::movie,
            { TitleFixtures::film(u"Sans fichier"_s), withFiles(TitleFixtures::film(u"Vu"_s), 1, 1, 1'400'000'000) },
            u"2 films · 1 vu · 1,4\u00a0Go"_s },
        { "nine of ten episodes is not finished", MediaKind::series,
            { withFiles(TitleFixtures::series(u"Presque"_s), 10, 9, 350'000'000),
                withFiles(TitleFixtures::series(u"Finie"_s), 10, 10, 350'000'000) },
            u"2 séries · 20 épisodes · 1 terminée · 7\u00a0Go"_s },
    };
    // EXPECT_EQ carries on after a failure, so one run reports each wrong row, told apart by its
    // name. Both sides become std::string so that a failure prints readable text.
    for (const Case& test : cases)
        EXPECT_EQ(LibraryBrowserModel::summaryText(test.kind, test.source).toStdString(), test.expected.toStdString())
            << test.name;
}

TEST(LibraryBrowserRules, GenresInCodePointOrderAndDecadesNewestFirst)
{
    LibraryItem a = TitleFixtures::film(u"A"_s, 1994);
    a.media.genres = { u"Drame"_s, u"Émotion"_s, u"action"_s };
    LibraryItem b = TitleFixtures::film(u"B"_s, 2001);
    b.media.genres = { u"Drame"_s, u"Comédie"_s, u"Zombies"_s };
    LibraryItem c = TitleFixtures::film(u"C"_s, 1999);
    const LibraryItem undated = TitleFixtures::film(u"D"_s);

    // "Drame" belongs to two films but is listed once. Code point order puts capitals before small
    // letters and accented letters after both: Z is U+005A, a is U+0061 and É is U+00C9, so
    // "action" follows "Zombies" and "Émotion" closes the list.
    EXPECT_EQ(LibraryBrowserModel::genreList({ a, b, c, undated }),
        (QStringList { u"Comédie"_s, u"Drame"_s, u"Zombies"_s, u"action"_s, u"Émotion"_s }));
    // 1994 and 1999 both fall in 1990 and 2001 falls in 2000, so three dated films give two
    // decades. The film made without a year adds none.
    EXPECT_EQ(LibraryBrowserModel::decadeList({ a, b, c, undated }), (QList<int> { 2000, 1990 }));
}

TEST(LibraryBrowserRules, TileWidthFollowsDensityAndTVMode)
{
    using Density = AppSettings::PosterDensity;
    EXPECT_EQ(LibraryBrowserModel::tileWidthFor(Density::compact, false), 148);
    EXPECT_EQ(LibraryBrowserModel::tileWidthFor(Density::comfortable, false), 186);
    EXPECT_EQ(LibraryBrowserModel::tileWidthFor(Density::large, false), 232);
    // TV mode scales the density's width by 1.45, here 232 to 336.4, which is not a whole number
    // and so is compared as a double.
    EXPECT_DOUBLE_EQ(LibraryBrowserModel::tileWidthFor(Density::large, true), 232 * 1.45);
}

class LibraryBrowserModelTest : public ServicesFixture
{
protected:
    // The rows are written before open(), and the browser gets its store, navigation state and
    // settings only after it. A test body therefore starts with a browser already connected to
    // three films and one series.
    void SetUp() override
    {
        for (const auto& [title, year, genre] : { std::tuple { u"Amélie"_s, 2001, u"Comédie"_s },
                 { u"La Haine"_s, 1995, u"Drame"_s }, { u"Intouchables"_s, 2011, u"Comédie"_s } }) {
            Media media = addMedia(title);
            media.year = year;
            media.genres = { genre };
            // The year and genre are set on the Media that addMedia() returned, so they need this
            // second write to reach the database.
            EXPECT_TRUE(database->upsert(media));
            addFile(media, title + u".mkv"_s);
        }
        // The one series has a genre that no film has, so a leak between the two kinds would show
        // in the titles or in the offered genres.
        Media series = addMedia(u"Lupin"_s, MediaKind::series);
        series.genres = { u"Policier"_s };
        EXPECT_TRUE(database->upsert(series));
        open();
        browser.setStore(store.get());
        browser.setAppState(&appState);
        browser.setSettings(settings.get());
    }

    LibraryBrowserModel browser;
    // Declared after `browser`, so it is built once the model exists and destroyed before it. In
    // Fatal mode, a model change that breaks the item model's contract stops the program instead
    // of failing one expectation.
    QAbstractItemModelTester tester { browser.titles(), QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(LibraryBrowserModelTest, ShowsItsKindThroughTheNavigationStateFilters)
{
    EXPECT_EQ(shownTitles(*browser.titles()), (QStringList { u"Amélie"_s, u"La Haine"_s, u"Intouchables"_s }));
    EXPECT_EQ(browser.genres(), (QStringList { u"Comédie"_s, u"Drame"_s }));

    appState.setSelectedGenre(u"Comédie"_s);
    EXPECT_EQ(shownTitles(*browser.titles()), (QStringList { u"Amélie"_s, u"Intouchables"_s }));
    appState.setSort(Sort::yearDescending);
    // Intouchables (2011) now comes before Amélie (2001), the reverse of the order above, with the
    // genre filter still applied.
    EXPECT_EQ(shownTitles(*browser.titles()), (QStringList { u"Intouchables"_s, u"Amélie"_s }));
    EXPECT_EQ(browser.genres().size(), 2) << "the offered genres come from the whole kind";

    browser.setKind(MediaKind::series);
    // The only series is a "Policier", so the "Comédie" kept from the films leaves nothing to
    // show. As the kind itself is not empty, the message speaks of filters and offers to reset
    // them.
    EXPECT_TRUE(browser.showsEmptyState()) << "the genre stays selected on the series screen";
    EXPECT_EQ(browser.emptyTitle(), u"Aucun résultat avec ces filtres"_s);
    EXPECT_EQ(browser.emptyActionTitle(), u"Réinitialiser les filtres"_s);
    EXPECT_EQ(browser.genres(), QStringList { u"Policier"_s });
}

TEST_F(LibraryBrowserModelTest, ResetClearsFiltersButNotTheSearchOrTheOrder)
{
    // No title contains "zzz", so the screen is empty before and after the reset. The filters and
    // the search have to be checked separately for that reason.
    appState.setSearchText(u"zzz"_s);
    appState.setSelectedDecade(1990);
    appState.setWatchedFilter(AppState::WatchedFilter::watched);
    appState.setSort(Sort::runtimeDescending);
    ASSERT_TRUE(browser.showsEmptyState());

    browser.resetFilters();

    EXPECT_FALSE(appState.hasActiveFilters());
    EXPECT_EQ(appState.searchText(), u"zzz"_s);
    EXPECT_EQ(appState.sort(), Sort::runtimeDescending);
    EXPECT_TRUE(browser.showsEmptyState()) << "a search that matches nothing still matches nothing";

    appState.setSearchText(QString());
    // No film here has been watched, so a watched filter that survived the reset would keep the
    // screen empty even without the search.
    EXPECT_FALSE(browser.showsEmptyState());
}

// An empty half points to a folder that exists: without one, it offers to choose it.
TEST_F(LibraryBrowserModelTest, AnEmptyHalfInvitesToAddFilesOrToChooseItsFolder)
{
    const QString present = sandbox.path(u"Séries"_s);
    // The folder has to exist on disk for the first case. The last case sets a path that is never
    // created, which gives a different message from having no path at all.
    ASSERT_TRUE(QDir().mkpath(present));
    const struct
    {
        const char* name;
        std::optional<QString> folder;
        QString title;
        QString message;
        QString action;
        QString folderToChoose;
    } cases[] = {
        { "a folder set", present, u"Aucune série pour le moment"_s,
            u"Ajoutez des fichiers dans le dossier Séries configuré dans les Réglages, puis relancez une analyse."_s,
            QString(), QString() },
        { "no folder set", std::nullopt, u"Aucun dossier de séries"_s,
            u"Vimbo ne sait pas encore où sont vos séries. Choisissez le dossier qui les contient, un sous‑dossier "
            "par série."_s,
            u"Choisir le dossier des séries…"_s, u"series"_s },
        { "a folder gone", sandbox.path(u"Disque/Séries"_s), u"Dossier des séries introuvable"_s,
            u"Le dossier « "_s + sandbox.path(u"Disque/Séries"_s)
                + u" » n'existe plus ou n'est pas branché. Rebranchez son disque, ou choisissez‑en un autre."_s,
            u"Choisir le dossier des séries…"_s, u"series"_s },
    };
    // The row is deleted by SQL, behind the store's back, so reload() must follow before the
    // browser can see a half without series.
    exec(u"DELETE FROM media WHERE kind = 'series'"_s);
    reload();
    browser.setKind(MediaKind::series);
    for (const auto& c : cases) {
        // A new spy for each case, created before the setting changes, counts only the signals
        // that this case causes.
        QSignalSpy changed(&browser, &LibraryBrowserModel::emptyStateChanged);
        settings->setSeriesFolderPath(c.folder);

        EXPECT_TRUE(browser.showsEmptyState()) << c.name;
        EXPECT_EQ(browser.emptyTitle(), c.title) << c.name;
        EXPECT_EQ(browser.emptyMessage(), c.message) << c.name;
        EXPECT_EQ(browser.emptyActionTitle(), c.action) << c.name;
        EXPECT_EQ(browser.folderToChoose(), c.folderToChoose) << c.name;
        EXPECT_EQ(browser.emptySymbol(), u"tv"_s);
        EXPECT_FALSE(changed.isEmpty()) << c.name << ": the screen follows the folder setting";
    }
}

TEST_F(LibraryBrowserModelTest, TitleAToZGivesWayToTheDefaultOrderWhenShownAgain)
{
    // shown() replaces titleAscending with the default order and leaves another order alone.
    // Picking A to Z in the menu thus lasts only until the screen is shown again.
    settings->setDefaultSort(Sort::yearDescending);
    browser.shown();
    EXPECT_EQ(appState.sort(), Sort::yearDescending) << "the first order gives way to the default";

    appState.setSort(Sort::titleAscending); // "Titre (A → Z)" picked in the menu
    EXPECT_EQ(shownTitles(*browser.titles()).first(), u"Amélie"_s) << "the pick applies while shown";
    browser.shown();
    EXPECT_EQ(appState.sort(), Sort::yearDescending);

    appState.setSort(Sort::ratingDescending);
    browser.shown();
    EXPECT_EQ(appState.sort(), Sort::ratingDescending) << "any other pick stays";
}

TEST_F(LibraryBrowserModelTest, FollowsTheStoreAndTheDensity)
{
    Media added = addMedia(u"Les Misérables"_s);
    added.year = 2019;
    EXPECT_TRUE(database->upsert(added));
    // The upsert writes to the database only; the browser sees the fourth film once the store has
    // reloaded.
    reload();
    EXPECT_TRUE(shownTitles(*browser.titles()).contains(u"Les Misérables"_s));
    // The first eight characters hold the count, the word and the space after it, so the check
    // does not depend on the seen count or the size.
    EXPECT_EQ(browser.summary().left(8), u"4 films "_s);

    // The density and TV mode need no reload: the width follows each setter at once.
    settings->setPosterDensity(AppSettings::PosterDensity::large);
    EXPECT_EQ(browser.tileWidth(), 232);
    appState.setForceTVMode(true);
    EXPECT_DOUBLE_EQ(browser.tileWidth(), 232 * 1.45);
}
