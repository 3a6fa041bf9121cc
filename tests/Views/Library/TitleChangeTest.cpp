// A change of one title (a mark, a watched mark, a progress report) reaching the lists of the
// kept-alive screens: a title that keeps its place changes its own row and nothing else; one that
// enters, leaves or moves leaves each list as a list made afresh would be.
#include "App/AppState.h"
#include "Home/HomeModel.h"
#include "Home/HomeRow.h"
#include "Library/ContinueWatchingModel.h"
#include "Library/FavoritesModel.h"
#include "Library/LibraryBrowserModel.h"
#include "Library/RecentlyAddedModel.h"
#include "LibraryStoreFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// What a list model announced: its structural changes, and the rows of each dataChanged.
class Announcements
{
public:
    explicit Announcements(const QAbstractItemModel& model)
    {
        const auto count = [this] { ++structural; };
        for (auto signal : { &QAbstractItemModel::modelReset, &QAbstractItemModel::layoutChanged })
            QObject::connect(&model, signal, &m_context, count);
        for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
            QObject::connect(&model, signal, &m_context, count);
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context, count);
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
            [this](const QModelIndex& top, const QModelIndex& bottom) { changedRows.append({ top.row(), bottom.row() }); });
    }

    int structural = 0;
    QList<std::pair<int, int>> changedRows;

private:
    QObject m_context;
};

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

class TitleChangeTest : public LibraryStoreFixture
{
protected:
    TitleChangeTest()
        : appState(*defaults)
    {
    }

    void SetUp() override
    {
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
        files.insert(lupin.id, addFile(lupin, u"Lupin S01E01.mkv"_s, 1, 1));
        addFile(lupin, u"Lupin S01E02.mkv"_s, 1, 2);
        open();
        store->addToFavorites({ amelie.id, leon.id });
        store->recordProgress(files[amelie.id].id, 600, 6000, false);
    }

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

    void make(Screens& screens)
    {
        attachBrowser(screens.films, MediaKind::movie);
        attachBrowser(screens.series, MediaKind::series);
        attach(screens.favourites);
        attach(screens.continuing);
        attach(screens.recent);
        configureHome(screens.home);
    }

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
        std::function<void(TitleChangeTest&)> change;
        QString mediaID;
    };
    const auto rate = [](TitleChangeTest& test) {
        UserData marks = test.item(test.haine).userData;
        marks.mediaID = test.haine.id;
        marks.rating = 8;
        ASSERT_TRUE(test.store->persist(marks));
    };
    const auto watch = [](TitleChangeTest& test) {
        test.store->setWatched(true, test.item(test.leon), test.files[test.leon.id]);
    };
    const auto play = [](TitleChangeTest& test) {
        test.clock.advance(LibraryStore::ProgressPublishInterval);
        test.store->recordProgress(test.files[test.amelie.id].id, 900, 6000, false);
    };
    const auto seriesMark = [](TitleChangeTest& test) {
        test.store->toggleDisliked(test.item(test.lupin));
    };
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
        QList<std::unique_ptr<QAbstractItemModelTester>> testers;
        QList<std::pair<QString, std::unique_ptr<Announcements>>> heard;
        QList<std::pair<QString, int>> rows;
        for (const auto& [name, list] : screens.lists()) {
            testers.append(std::make_unique<QAbstractItemModelTester>(
                list, QAbstractItemModelTester::FailureReportingMode::Fatal));
            heard.append({ name, std::make_unique<Announcements>(*list) });
            rows.append({ name, list->indexOf(test.mediaID) });
        }
        QSignalSpy replaced(store.get(), &LibraryStore::itemsChanged);
        QSignalSpy changed(store.get(), &LibraryStore::itemChanged);
        QSignalSpy groups(&screens.recent, &RecentlyAddedModel::groupsChanged);

        test.change(*this);

        EXPECT_EQ(replaced.count(), 0) << "the library as a whole is not republished";
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(groups.count(), 0) << "the recent groups stay made";
        for (qsizetype index = 0; index < heard.size(); ++index) {
            const auto& [name, announced] = heard[index];
            const int row = rows[index].second;
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(announced->structural, 0);
            const QList<std::pair<int, int>> expected
                = row < 0 ? QList<std::pair<int, int>> {} : QList<std::pair<int, int>> { { row, row } };
            EXPECT_EQ(announced->changedRows, expected);
        }
    }
}

TEST_F(TitleChangeTest, ATitleThatEntersLeavesOrMovesLeavesEachListAsMadeAfresh)
{
    struct Step
    {
        const char* name;
        std::function<void(TitleChangeTest&)> change;
    };
    const Step steps[] = {
        { "a favourite added", [](TitleChangeTest& test) { test.store->toggleFavorite(test.item(test.haine)); } },
        { "a favourite removed", [](TitleChangeTest& test) { test.store->toggleFavorite(test.item(test.amelie)); } },
        { "a title started",
            [](TitleChangeTest& test) {
                test.clock.advance(1min);
                test.store->recordProgress(test.files[test.titane.id].id, 700, 6000, false);
            } },
        { "sorted by last play",
            [](TitleChangeTest& test) { test.appState.setSort(AppSettings::LibrarySort::lastPlayedDescending); } },
        { "the least recently played title played again",
            [](TitleChangeTest& test) {
                test.clock.advance(1min);
                test.store->recordProgress(test.files[test.amelie.id].id, 1200, 6000, false);
            } },
        { "only unwatched titles",
            [](TitleChangeTest& test) { test.appState.setWatchedFilter(AppState::WatchedFilter::unwatched); } },
        { "a shown title marked watched",
            [](TitleChangeTest& test) {
                test.store->setWatched(true, test.item(test.haine), test.files[test.haine.id]);
            } },
        { "a favourite searched for",
            [](TitleChangeTest& test) {
                test.appState.setWatchedFilter(AppState::WatchedFilter::all);
                test.appState.setSearchText(u"a"_s);
            } },
        { "the search's ranking changed by a favourite",
            [](TitleChangeTest& test) { test.store->toggleFavorite(test.item(test.titane)); } },
        { "a title finished", [](TitleChangeTest& test) { test.store->setWatchedAll(true, test.item(test.titane)); } },
    };
    Screens screens;
    make(screens);
    QList<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (const auto& [name, list] : screens.lists())
        testers.append(
            std::make_unique<QAbstractItemModelTester>(list, QAbstractItemModelTester::FailureReportingMode::Fatal));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*this);
        Screens fresh;
        make(fresh);
        const auto patched = screens.lists();
        const auto made = fresh.lists();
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
