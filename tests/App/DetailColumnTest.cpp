/*
 * Checks what the detail column shows for a selection, a search text and a path of pushed pages.
 * The first tests call the static functions of DetailScreens, which turn a selection into a QML
 * file, its arguments and an identity, without a library. The later ones change AppState or delete
 * from the LibraryStore, then read the result back from a DetailColumn connected to both. The
 * column keeps some section screens alive and shows them by index, describes the others as a
 * screen, and holds the pushed pages in a row model.
 */
#include "DetailColumn.h"

#include "App/AppState.h"
#include "ShellLibraryFixture.h"
#include "Store/LibraryStore.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using S = SidebarSection;

namespace {

// Strips the module's resource prefix so that tables can name files by their short path; a source
// outside that module keeps its full address and so matches no short path.
QString fileOf(const DetailScreen& screen)
{
    return screen.source.toString().remove(u"qrc:/qt-project.org/imports/Vimbo/"_s);
}

TEST(DetailScreensTest, EachSelectionHasItsScreen)
{
    // Movies and series share one file, so the file alone does not tell them apart; the kind
    // argument checked after the loop does.
    const std::pair<S, const char*> table[] = {
        { S::home, "Home/HomeView.qml" },
        { S::movies, "Library/LibraryBrowserView.qml" },
        { S::series, "Library/LibraryBrowserView.qml" },
        { S::continueWatching, "Library/ContinueWatchingView.qml" },
        { S::recentlyAdded, "Library/RecentlyAddedView.qml" },
        { S::favorites, "Library/FavoritesView.qml" },
        { S::history, "Library/HistoryView.qml" },
        { S::statistics, "Stats/StatisticsView.qml" },
        { S::discover, "Downloads/DiscoverView.qml" },
        { S::downloads, "Downloads/DownloadsView.qml" },
        { S::categories, "Library/CategoriesView.qml" },
        { S::reviews, "Library/ReviewsView.qml" },
        { S::friends, "Friends/FriendsView.qml" },
        { S::seance, "Together/SeanceView.qml" },
        { S::envies, "TV/OnRegardeQuoiView.qml" },
    };
    for (const auto& [section, file] : table)
        EXPECT_EQ(fileOf(DetailScreens::screenFor(SidebarSelection::ofSection(section), nullptr)), QLatin1String(file))
            << file;
    EXPECT_EQ(DetailScreens::screenFor(SidebarSelection::ofSection(S::series), nullptr).arguments.value(u"kind"_s),
        u"series"_s);
    // Comparing with false also proves that the argument is present, since a missing one gives an
    // invalid QVariant, which is not equal to false.
    EXPECT_EQ(
        DetailScreens::screenFor(SidebarSelection::ofSection(S::envies), nullptr).arguments.value(u"salon"_s), false);
}

TEST(DetailScreensTest, EightSectionsStayAliveAndNothingElse)
{
    // The order of the list is compared too, not just its content.
    EXPECT_EQ(DetailScreens::keptAliveSections(),
        QList<S>({ S::home, S::movies, S::series, S::continueWatching, S::recentlyAdded, S::favorites, S::history,
            S::statistics }));
    EXPECT_EQ(DetailScreens::keptAliveSection(SidebarSelection::ofSection(S::history)), S::history);
    // The result is empty for a section outside the list and for a genre, which is no section at
    // all.
    EXPECT_FALSE(DetailScreens::keptAliveSection(SidebarSelection::ofSection(S::discover)));
    EXPECT_FALSE(DetailScreens::keptAliveSection(SidebarSelection::ofGenre(18, u"Drame"_s)));
}

TEST(DetailScreensTest, AnotherGenreIsAnotherScreen)
{
    const DetailScreen drama = DetailScreens::screenFor(SidebarSelection::ofGenre(18, u"Drame"_s), nullptr);
    const DetailScreen comedy = DetailScreens::screenFor(SidebarSelection::ofGenre(35, u"Comédie"_s), nullptr);
    EXPECT_EQ(fileOf(drama), u"Library/CategorieView.qml"_s);
    // The identity is what separates two screens of the same kind; if it were equal for both
    // genres, going from one to the other would not count as a change of screen.
    EXPECT_NE(drama.identity, comedy.identity);
    EXPECT_EQ(comedy.arguments.value(u"genreName"_s), u"Comédie"_s);
}

TEST(DetailScreensTest, OnlyBlankSearchTextKeepsTheSections)
{
    // Blank means spaces and tabs. A lone newline counts as typed text, so replacing the check
    // with QString::trimmed(), which strips newlines as well, would break the last case below.
    for (const QString& blank : { u""_s, u"   "_s, u"\t \t"_s })
        EXPECT_FALSE(DetailScreens::showsSearchResults(blank));
    for (const QString& typed : { u"a"_s, u"  dune "_s, u"\n"_s })
        EXPECT_TRUE(DetailScreens::showsSearchResults(typed));
}

TEST(DetailScreensTest, AScreenTheProgramLacksGivesAPlaceholderUnderItsName)
{
    // The source names a file that the resources do not hold, which is what triggers the fallback.
    // The identity and the message survive it, while the handle is dropped.
    const DetailScreen missing { QUrl(u"qrc:/qt-project.org/imports/Vimbo/Together/SeanceView-absent.qml"_s),
        { { u"handle"_s, u"margot"_s }, { u"message"_s, u"Bientôt."_s } }, u"seance"_s };
    const DetailScreen drawn = DetailScreens::drawn(missing);
    EXPECT_EQ(fileOf(drawn), u"PlaceholderScreen.qml"_s);
    EXPECT_EQ(drawn.identity, u"seance"_s);
    EXPECT_EQ(drawn.arguments.value(u"message"_s), u"Bientôt."_s);
    EXPECT_FALSE(drawn.arguments.contains(u"handle"_s)); // the placeholder has no such property

    // A screen whose file exists comes back unchanged, identity and arguments included.
    const DetailScreen present { QUrl(u"qrc:/qt-project.org/imports/Vimbo/PlaceholderScreen.qml"_s), {}, u"p"_s };
    EXPECT_EQ(DetailScreens::drawn(present), present);
}

class DetailColumnTest : public ShellLibraryFixture
{
protected:
    void SetUp() override
    {
        // The container must exist before the library is filled and before the column is given its
        // state and store.
        make();
        films = fillLibrary();
        column.setAppState(container->appState());
        column.setStore(container->store());
    }

    AppState& state() { return *container->appState(); }
    // Gives the arguments of the pushed page at a row, counted from 0 for the first one pushed. A
    // row that does not exist gives an empty map, so a comparison with an expected text fails
    // instead of crashing.
    QVariantMap page(int row) const
    {
        const QModelIndex index = column.routes()->index(row);
        return index.data(RouteStack::ScreenRole).toMap().value(u"arguments"_s).toMap();
    }

    // Identifiers of the films in the library, in the form AppRoute::media takes; the tests use
    // the first three.
    QStringList films;
    DetailColumn column;
};

TEST_F(DetailColumnTest, KeptAliveSectionsShowByIndexOthersByScreen)
{
    state().selectSection(S::history);
    // The two ways of showing exclude each other: a kept-alive section gives its index and an
    // empty source, another one gives -1 and a source to load.
    EXPECT_EQ(column.currentSection(), int(S::history));
    EXPECT_TRUE(column.screen().value(u"source"_s).toUrl().isEmpty());

    state().selectSection(S::downloads);
    EXPECT_EQ(column.currentSection(), -1);
    EXPECT_FALSE(column.screen().value(u"source"_s).toUrl().isEmpty());
}

// A kept-alive screen is made when its section is first shown, and a search gives the sections back
// with only the shown one made.
TEST_F(DetailColumnTest, KeptScreensAreMadeAsTheirSectionsAreShown)
{
    const auto made = [&](std::initializer_list<S> sections) {
        QList<int> expected;
        for (S section : sections)
            expected.append(int(section));
        return expected;
    };
    state().selectSection(S::history);
    state().selectSection(S::downloads);
    state().selectSection(S::movies);
    // Home is there without being selected here because it is the section shown at the start.
    // Downloads adds nothing, as it is not kept alive.
    EXPECT_EQ(column.madeSections(), made({ S::home, S::history, S::movies }));

    state().setSearchText(u"chute"_s);
    state().selectSection(S::favorites); // the selection clears the search
    // The search dropped home, history and movies; leaving it through a selection makes the newly
    // selected section alone.
    EXPECT_EQ(column.madeSections(), made({ S::favorites }));

    state().selectSection(S::reviews);
    state().setSearchText(u"chute"_s);
    state().setSearchText(QString());
    EXPECT_TRUE(column.madeSections().isEmpty()) << "no kept-alive section is shown";
    state().selectSection(S::statistics);
    EXPECT_EQ(column.madeSections(), made({ S::statistics }));
}

TEST_F(DetailColumnTest, SelectedCollectionFollowsTheLibrary)
{
    state().setSelection(SidebarSelection::ofCollection(dumas->id));
    EXPECT_EQ(column.screen().value(u"identity"_s), u"CollectionDetailView/"_s + dumas->id);
    // Created after the selection, so that it counts just the change caused by the deletion.
    QSignalSpy changes(&column, &DetailColumn::selectionScreenChanged);

    container->store()->deleteCollection(*dumas);

    EXPECT_EQ(changes.size(), 1);
    const QVariantMap arguments = column.screen().value(u"arguments"_s).toMap();
    EXPECT_EQ(arguments.value(u"title"_s), u"Collection introuvable"_s);
    // A deleted collection that was selected gets no message, unlike one opened as a page, which
    // explains that it may have been deleted.
    EXPECT_EQ(arguments.value(u"message"_s).toString(), QString());
}

TEST_F(DetailColumnTest, PagesUnderAChangeOfPathKeepTheirRows)
{
    // Checks the model's signals against its rows at each change and aborts on the first
    // inconsistency.
    QAbstractItemModelTester tester(column.routes(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    state().push(AppRoute::media(films[0]));
    state().push(AppRoute::person(1136406, u"Pierre Niney"_s));
    QSignalSpy removed(column.routes(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(column.routes(), &QAbstractItemModel::rowsInserted);

    state().popRoute();
    state().push(AppRoute::friendProfile(u"margot"_s));

    ASSERT_EQ(removed.size(), 1);
    // Argument 1 of both signals is the first row touched. The path goes from film and person to
    // film and friend, so row 1 is removed and inserted again while row 0 stays; a full reset
    // would rebuild the film's page as well.
    EXPECT_EQ(removed[0][1].toInt(), 1);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(column.routes()->rowCount(), 2);
}

TEST_F(DetailColumnTest, APageWhoseTitleOrCollectionWentAwayShowsItsEmptyState)
{
    state().push(AppRoute::collection(dumas->id));
    state().push(AppRoute::media(u"0000-absent"_s));

    // An unknown identifier is still pushed and keeps its row; its page shows the empty state.
    EXPECT_EQ(page(1).value(u"title"_s), u"Introuvable"_s);
    EXPECT_EQ(page(1).value(u"message"_s), u"Cette œuvre n'est plus dans la médiathèque."_s);
    QSignalSpy changed(column.routes(), &QAbstractItemModel::dataChanged);

    container->store()->deleteCollection(*dumas);

    // The deletion refreshes the existing row in place, with a single signal, so the path keeps
    // its length.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(page(0).value(u"title"_s), u"Collection introuvable"_s);
    EXPECT_EQ(page(0).value(u"message"_s), u"Elle a peut‑être été supprimée."_s);
}

// A search typed over a page hides it as it hides the sections, and gives it back once cleared; a
// result opened from it shows over it until the text changes again.
TEST_F(DetailColumnTest, SearchHidesThePagesUnderItUntilCleared)
{
    state().push(AppRoute::media(films[1]));
    state().setSearchText(u"  "_s);
    EXPECT_FALSE(column.showsSearch());
    EXPECT_EQ(column.pagesUnderSearch(), 0);

    state().setSearchText(u"chute"_s);
    EXPECT_TRUE(column.showsSearch());
    EXPECT_EQ(column.routes()->rowCount(), 1) << "the page is kept";
    // The count is the number of rows, from the bottom, that the search covers. It is taken when
    // the text changes: 1 here, still 1 once a result is pushed on top, then 2 when new text
    // covers that result too.
    EXPECT_EQ(column.pagesUnderSearch(), 1);

    state().push(AppRoute::media(films[2])); // a result opened
    EXPECT_EQ(column.pagesUnderSearch(), 1);
    state().setSearchText(u"chimère"_s);
    EXPECT_EQ(column.pagesUnderSearch(), 2);
    state().popRoute();
    // Popping the covered result leaves one row, and the count has to come down with it, or it
    // would exceed the number of pages.
    EXPECT_EQ(column.pagesUnderSearch(), 1);

    state().setSearchText(QString());
    EXPECT_EQ(column.pagesUnderSearch(), 0);
    EXPECT_EQ(column.routes()->rowCount(), 1);
}

} // namespace
