// A change of one title (a mark, a watched mark, a progress report) reaching the lists of the
// kept-alive screens: a title that keeps its place changes its own row and nothing else; one that
// enters, leaves or moves leaves each list as a list made afresh would be.
#include "App/AppState.h"
#include "Home/HomeModel.h"
#include "Home/HomeRow.h"
#include "Library/ContinueWatchingModel.h"
#include "Library/FavoritesModel.h"
#include "Library/HistoryModel.h"
#include "Library/LibraryBrowserModel.h"
#include "Library/RecentlyAddedModel.h"
#include "LibraryStoreFixture.h"
#include "Stats/StatisticsPage.h"
#include "Store/LibraryTaste.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// What a list model announced: its structural changes, and the rows of each dataChanged.
class Announcements
{
public:
    // The connections use m_context as their receiver, so they end with this object. m_context is
    // declared last and therefore destroyed first, which cuts the lambdas off before the members
    // they write to are gone. The lambdas hold the address of this object, so it must stay where
    // it was made; the test keeps it behind a unique_ptr.
    explicit Announcements(const QAbstractItemModel& model)
    {
        // One functor serves five signals with different parameters, as Qt lets a slot take fewer
        // arguments than its signal. A total of 0 thus rules out all five kinds of change at once.
        const auto count = [this] { ++structural; };
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, count);
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &m_context, count);
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context, count);
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context, count);
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context, count);
        // Each signal is kept as its inclusive first and last row, so a change of row 3 alone
        // reads { 3, 3 }. The roles it names are not kept.
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
            [this](const QModelIndex& top, const QModelIndex& bottom) { changedRows.append({ top.row(), bottom.row() }); });
    }

    int structural = 0;
    QList<std::pair<int, int>> changedRows;

private:
    QObject m_context;
};

/// Every row's every role of any list model.
QList<QVariantList> rowValues(const QAbstractItemModel& model)
{
    QList<QVariantList> rows;
    // The values are stored without their roles, so comparing two results relies on both models
    // listing their roles in the same order.
    const QList<int> roles = model.roleNames().keys();
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantList values;
        // The column is passed explicitly below because QAbstractItemModel::index has no default
        // for it, unlike the list model call in contents().
        for (int role : roles)
            values << model.data(model.index(row, 0), role);
        rows << values;
    }
    return rows;
}

// Gives the titles in shown order, so that a comparison fails on a title in the wrong place as
// well as on a missing one.
QStringList ids(const PosterModel& model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.idAt(row);
    return shown;
}

/// Every row's every role, so that two models can be compared whole.
QList<QVariantList> contents(const PosterModel& model)
{
    QList<QVariantList> rows;
    const QList<int> roles = model.roleNames().keys();
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantList values;
        for (int role : roles)
            values << model.data(model.index(row), role);
        rows << values;
    }
    return rows;
}

// Five titles are set up for every test: four films of one file each and a series of two episodes.
// Amélie and Léon start as favourites, and Amélie alone has progress.
class TitleChangeTest : public LibraryStoreFixture
{
protected:
    TitleChangeTest()
        : appState(*defaults)
    {
    }

    void SetUp() override
    {
        // The real present is kept first, because the clock is then moved back for each group of
        // titles: 40 days, 3 days, then one hour. It is put back before the files are added and
        // the store is opened.
        const QDateTime now = clock.now();
        clock.setNow(now.addDays(-40));
        amelie = addMedia(u"Amélie"_s);
        lupin = addMedia(u"Lupin"_s, MediaKind::series);
        clock.setNow(now.addDays(-3));
        haine = addMedia(u"La Haine"_s);
        leon = addMedia(u"Léon"_s);
        clock.setNow(now.addSecs(-3600));
        titane = addMedia(u"Titane"_s);
        clock.setNow(now);
        for (const Media& film : { amelie, haine, leon, titane })
            files.insert(film.id, addFile(film, film.title + u".mkv"_s));
        // The hash holds one file a title, so only the first episode of Lupin is reachable through
        // it. Marking files[lupin.id] watched concerns one episode of two, not the series.
        files.insert(lupin.id, addFile(lupin, u"Lupin S01E01.mkv"_s, 1, 1));
        addFile(lupin, u"Lupin S01E02.mkv"_s, 1, 2);
        open();
        store->addToFavorites({ amelie.id, leon.id });
        // 600 of 6000 is a tenth of the film: begun, and far from its end.
        store->recordProgress(files[amelie.id].id, 600, 6000, false);
    }

    // Serves any model with these four setters. The browser models go through attachBrowser
    // instead, which sets a kind and passes no clock.
    template <typename Model> void attach(Model& model)
    {
        model.setClock(clock);
        model.setStore(store.get());
        model.setAppState(&appState);
        model.setSettings(settings.get());
    }

    void attachBrowser(LibraryBrowserModel& browser, MediaKind kind)
    {
        browser.setKind(kind);
        browser.setStore(store.get());
        browser.setAppState(&appState);
        browser.setSettings(settings.get());
    }

    void configureHome(HomeModel& home) { home.configure({ store.get(), &appState, settings.get(), {}, &clock }); }

    /// The poster lists of every kept-alive screen, by name.
    struct Screens
    {
        LibraryBrowserModel films;
        LibraryBrowserModel series;
        FavoritesModel favourites;
        ContinueWatchingModel continuing;
        RecentlyAddedModel recent;
        HomeModel home;

        // The pointers belong to the models of this struct and must not outlive it. The number of
        // recent groups is read at the time of the call, so the list is taken again after a change
        // that may add or drop a group. The order is fixed otherwise, which lets two Screens be
        // compared index by index.
        [[nodiscard]] QList<std::pair<QString, PosterModel*>> lists()
        {
            QList<std::pair<QString, PosterModel*>> all { { u"films"_s, films.titles() },
                { u"séries"_s, series.titles() }, { u"favoris"_s, favourites.titles() },
                { u"en cours"_s, continuing.titles() } };
            for (const QVariant& group : recent.groups())
                all.append({ u"récents "_s + group.toMap()[u"title"_s].toString(),
                    group.toMap()[u"titles"_s].value<PosterModel*>() });
            for (const QString& key : { u"movies"_s, u"series"_s, u"recentlyAdded"_s, u"favorites"_s,
                     u"continueWatching"_s })
                all.append({ u"accueil "_s + key, home.row(key)->posters() });
            return all;
        }
    };

    // Fills a struct made by the caller, since the models inside are Qt objects and cannot be
    // copied. Every Screens of a test shares one store, one appState and one settings object, so a
    // sort or filter set there applies to old and new screens alike.
    void make(Screens& screens)
    {
        attachBrowser(screens.films, MediaKind::movie);
        attachBrowser(screens.series, MediaKind::series);
        attach(screens.favourites);
        attach(screens.continuing);
        attach(screens.recent);
        configureHome(screens.home);
    }

    // Copies the title as it stands at the call, so a change run later starts from the current
    // marks. The result is dereferenced unchecked: the title must be in the library.
    LibraryItem item(const Media& media) { return *store->item(media.id); }

    AppState appState;
    Media amelie, lupin, haine, leon, titane;
    QHash<QString, VideoFile> files;
};

TEST_F(TitleChangeTest, ATitleThatKeepsItsPlaceChangesItsOwnRowAlone)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        QString mediaID;
    };
    const auto rate = [this] {
        // Starting from the present marks leaves the others as they were, so the rating alone
        // changes. The mediaID is set by hand so that the marks name their title even if it had
        // none before.
        UserData marks = item(haine).userData;
        marks.mediaID = haine.id;
        marks.rating = 8;
        ASSERT_TRUE(store->persist(marks));
    };
    const auto watch = [this] {
        store->setWatched(true, item(leon), files[leon.id]);
    };
    const auto play = [this] {
        // A whole publish interval passes before the report, which the count of exactly one
        // itemChanged below relies on. The position goes from 600 to 900 of 6000, from 10 to 15
        // percent, so the film is still in progress.
        clock.advance(LibraryStore::ProgressPublishInterval);
        store->recordProgress(files[amelie.id].id, 900, 6000, false);
    };
    const auto seriesMark = [this] {
        store->toggleDisliked(item(lupin));
    };
    // The cases share one store, so each starts from the marks left by those before it. The
    // screens, however, are made again for each case.
    const Case cases[] = {
        { "a rating", rate, haine.id },
        { "a favourite marked watched", watch, leon.id },
        { "a progress report of the title played last", play, amelie.id },
        { "a series disliked", seriesMark, lupin.id },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Screens screens;
        make(screens);
        // Declared after the screens, so the testers and listeners are destroyed before the models
        // they watch.
        std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
        std::vector<std::unique_ptr<Announcements>> heard;
        QList<std::pair<QString, int>> rows;
        for (const auto& [name, list] : screens.lists()) {
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                list, QAbstractItemModelTester::FailureReportingMode::Fatal));
            heard.push_back(std::make_unique<Announcements>(*list));
            // The row is noted before the change; a negative one means that this list does not
            // show the title.
            rows.append({ name, list->indexOf(test.mediaID) });
        }
        // The spies start once the screens are made, so only the signals of the change itself are
        // counted.
        QSignalSpy replaced(store.get(), &LibraryStore::itemsChanged);
        QSignalSpy changed(store.get(), &LibraryStore::itemChanged);
        QSignalSpy groups(&screens.recent, &RecentlyAddedModel::groupsChanged);

        test.change();

        EXPECT_EQ(replaced.count(), 0) << "the library as a whole is not republished";
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(groups.count(), 0) << "the recent groups stay made";
        for (size_t index = 0; index < heard.size(); ++index) {
            // heard and rows were filled in the same loop, so one index names the same list in
            // both.
            const auto& [name, row] = rows[qsizetype(index)];
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(heard[index]->structural, 0);
            // A title at row 2 must give exactly { { 2, 2 } }: one signal, covering that row only.
            // A list without the title must announce nothing, not even a needless refresh.
            const QList<std::pair<int, int>> expected
                = row < 0 ? QList<std::pair<int, int>> {} : QList<std::pair<int, int>> { { row, row } };
            EXPECT_EQ(heard[index]->changedRows, expected);
        }
    }
}

TEST_F(TitleChangeTest, ATitleThatEntersLeavesOrMovesLeavesEachListAsMadeAfresh)
{
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    // The order matters, as each step builds on the state left by the others. The sort by last
    // play stays on to the end, the unwatched filter lasts until the search step lifts it, and the
    // search for "a" covers the last two changes.
    const Step steps[] = {
        { "a favourite added", [this] { store->toggleFavorite(item(haine)); } },
        { "a favourite removed", [this] { store->toggleFavorite(item(amelie)); } },
        { "a title started",
            [this] {
                // The minute makes this play later than the one of Amélie in SetUp, so the two
                // have a definite order.
                clock.advance(1min);
                store->recordProgress(files[titane.id].id, 700, 6000, false);
            } },
        { "sorted by last play",
            [this] { appState.setSort(AppSettings::LibrarySort::lastPlayedDescending); } },
        { "the least recently played title played again",
            [this] {
                // Titane was played last, a minute after Amélie. Another minute puts Amélie ahead
                // again, so under the sort now in force it has to move rather than stay in place.
                clock.advance(1min);
                store->recordProgress(files[amelie.id].id, 1200, 6000, false);
            } },
        { "only unwatched titles",
            [this] { appState.setWatchedFilter(AppState::WatchedFilter::unwatched); } },
        { "a shown title marked watched",
            [this] {
                // The unwatched filter is still on, so this mark must take La Haine out of the
                // filtered lists.
                store->setWatched(true, item(haine), files[haine.id]);
            } },
        { "a favourite searched for",
            [this] {
                // The filter is lifted first, so the search also covers the titles that were begun
                // or watched in earlier steps.
                appState.setWatchedFilter(AppState::WatchedFilter::all);
                appState.setSearchText(u"a"_s);
            } },
        { "the search's ranking changed by a favourite",
            [this] { store->toggleFavorite(item(titane)); } },
        { "a title finished", [this] { store->setWatchedAll(true, item(titane)); } },
    };
    // This one set of screens lives through every step and so gathers all the patches; an error
    // left by an early step would still show later.
    Screens screens;
    make(screens);
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (const auto& [name, list] : screens.lists())
        testers.push_back(
            std::make_unique<QAbstractItemModelTester>(list, QAbstractItemModelTester::FailureReportingMode::Fatal));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Screens fresh;
        make(fresh);
        // Both are taken after the change, because the recent groups may no longer be the ones the
        // screens started with.
        const auto patched = screens.lists();
        const auto made = fresh.lists();
        // The loop pairs the lists by index, so a differing number must stop the test before it
        // reads past the shorter one.
        ASSERT_EQ(patched.size(), made.size());
        for (qsizetype index = 0; index < patched.size(); ++index) {
            SCOPED_TRACE(patched[index].first.toStdString());
            EXPECT_EQ(ids(*patched[index].second), ids(*made[index].second));
            EXPECT_EQ(contents(*patched[index].second), contents(*made[index].second));
        }
        EXPECT_EQ(screens.films.summary(), fresh.films.summary());
    }
}

} // namespace

// The statistics' sums, the history's rows and the taste are moved by one title's change rather
// than computed again: after each change they equal what a fresh count over the library gives, and
// a new event enters the history as one row on top.
TEST_F(TitleChangeTest, FiguresHistoryAndTasteFollowedTitleByTitleMatchAFreshCount)
{
    struct Step
    {
        const char* name;
        std::function<void()> change;
        bool addsEvent = false;
    };
    // The ASSERT inside leaves only this lambda, not the test; the step's comparisons still run
    // after a failed save.
    const auto rate = [this](const Media& media, qint64 stars) {
        UserData marks = item(media).userData;
        marks.mediaID = media.id;
        marks.rating = stars;
        ASSERT_TRUE(store->persist(marks));
    };
    // A step without addsEvent has no check of its own on inserted rows, but its history is still
    // compared with a fresh one. Taking a watched mark back counts as an event too: it adds a row
    // instead of removing the earlier one.
    const Step steps[] = {
        { "a favourite added", [this] { store->toggleFavorite(item(haine)); } },
        { "a rating given", [&] { rate(titane, 9); } },
        { "a title marked watched", [this] { store->setWatched(true, item(leon), files[leon.id]); }, true },
        { "a rating changed", [&] { rate(titane, 4); } },
        { "a title started",
            [this] {
                clock.advance(LibraryStore::ProgressPublishInterval);
                // The start and the first progress report together must give a single history row,
                // as the step allows just one insertion.
                store->markPlaybackStart(item(titane), files[titane.id]);
                store->recordProgress(files[titane.id].id, 700, 6000, false);
            },
            true },
        { "an episode watched", [this] { store->setWatched(true, item(lupin), files[lupin.id]); }, true },
        { "a favourite disliked", [this] { store->toggleDisliked(item(amelie)); } },
        { "a watched mark taken back", [this] { store->setWatched(false, item(leon), files[leon.id]); }, true },
    };
    // Drame and Crime each belong to two titles, so a change to one title must leave the other's
    // share in the genre figures.
    const std::pair<const Media*, const char*> genres[] = { { &amelie, R"(["Comédie"])" },
        { &haine, R"(["Drame","Crime"])" }, { &leon, R"(["Action","Drame"])" }, { &titane, R"(["Horreur"])" },
        { &lupin, R"(["Crime"])" } };
    for (const auto& [media, list] : genres)
        exec(u"UPDATE media SET genres = ?, year = 1994 WHERE id = ?;"_s,
            { SQLValue::text(QString::fromUtf8(list)), SQLValue::text(media->id) });
    // The genres and years were written straight to the database, so the store has to read them
    // back before any page counts them.
    QCoro::waitFor(store->reloadFromDatabase());
    StatisticsPage statistics;
    statistics.setStore(store.get());
    HistoryModel history;
    attach(history);
    QAbstractItemModelTester tester(history.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    (void)store->taste(); // cached, so that the changes patch it
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int rowsBefore = history.rows()->rowCount();
        // The spies are made anew in each step, so their counts cover that step alone.
        QSignalSpy resets(history.rows(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(history.rows(), &QAbstractItemModel::rowsInserted);
        clock.advance(1min); // each event later than the ones shown

        step.change();

        // Built after the change, this page has only the current library to count from and gives
        // the reference for the one kept since the start.
        StatisticsPage freshStatistics;
        freshStatistics.setStore(store.get());
        EXPECT_EQ(statistics.tiles(), freshStatistics.tiles());
        EXPECT_EQ(statistics.genreBars(), freshStatistics.genreBars());
        EXPECT_EQ(statistics.decadeBars(), freshStatistics.decadeBars());
        EXPECT_EQ(statistics.topRated(), freshStatistics.topRated());
        HistoryModel freshHistory;
        attach(freshHistory);
        EXPECT_EQ(rowValues(*history.rows()), rowValues(*freshHistory.rows()));
        EXPECT_EQ(resets.count(), 0) << "the rows already shown keep their delegates";
        if (step.addsEvent) {
            ASSERT_EQ(inserted.count(), 1);
            // Argument 1 of rowsInserted is the first row inserted. One signal may cover several
            // rows, so the row count below is what shows that a single one was added.
            EXPECT_EQ(inserted[0][1].toInt(), 0) << "a new event goes on top";
            EXPECT_EQ(history.rows()->rowCount(), rowsBefore + 1);
        }
        EXPECT_EQ(store->taste().ranked, LibraryTaste::build(store->items()).ranked);
        // Two empty rankings would also be equal, so this keeps the comparison above from passing
        // on nothing.
        EXPECT_FALSE(store->taste().ranked.isEmpty());
    }
}
