// The view models of the library's section screens over a real store: what each header says, when
// the empty states show, which titles each screen lists, and what their commands do to the store.
#include "App/AppState.h"
#include "HeldPool.h"
#include "Library/CollectionDetailModel.h"
#include "Library/ContinueWatchingModel.h"
#include "Library/FavoritesModel.h"
#include "Library/HistoryModel.h"
#include "Library/LibraryBrowserModel.h"
#include "Library/RecentlyAddedModel.h"
#include "Library/ReviewsModel.h"
#include "LibraryStoreFixture.h"
#include "Services/Download/DownloadEngine.h" // the sidebar's badge of downloads
#include "SidebarModel.h"
#include "Stats/StatisticsPage.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Reads the top-level rows through the model's own data(), as a view would, and keeps their order,
// so a comparison with a list checks the order of the titles as well as which ones are there.
QStringList shownTitles(const QAbstractItemModel& model, int role)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << model.data(model.index(row, 0), role).toString();
    return titles;
}

// Adds to the store fixture an AppState built on the fixture's settings storage, which the base
// class has made by the time this constructor runs. The models are locals of the tests, so they
// are gone before the services they point to.
class SectionModelsTest : public LibraryStoreFixture
{
protected:
    SectionModelsTest()
        : appState(*defaults)
    {
    }

    /// Connects a screen's model to the services, with the test clock as its "now".
    template <typename Model> void attach(Model& model)
    {
        // The clock goes in first, so that anything a model works out when the store, the state or
        // the settings arrive is already dated by the test's time.
        model.setClock(clock);
        model.setStore(store.get());
        model.setAppState(&appState);
        model.setSettings(settings.get());
    }

    // Gives the title as the store holds it at the time of the call. The result is dereferenced
    // unchecked, so the title must already be loaded: call it after open(), and again after a
    // change to see its effect.
    LibraryItem item(const Media& media) { return *store->item(media.id); }

    // Starts from the title's present user data, so the fields not set here keep their values. The
    // three opinion fields are overwritten even when left out: a call without a comment clears the
    // comment. A failed assertion leaves this helper, not the test that called it.
    void setOpinion(const Media& media, std::optional<qint64> rating, std::optional<QString> comment = std::nullopt,
        std::optional<QDateTime> updatedAt = std::nullopt)
    {
        UserData data = item(media).userData;
        data.mediaID = media.id;
        data.rating = rating;
        data.comment = comment;
        data.updatedAt = updatedAt;
        ASSERT_TRUE(store->persist(data));
    }

    AppState appState;
};

// Until the first load is published a section cannot tell an empty library from a full one: it
// says it loads, once; then it shows its lists or its empty state, and a later load of an empty
// library keeps the empty state.
TEST_F(SectionModelsTest, EachSectionSaysTheLibraryLoadsUntilTheFirstLoadIsPublished)
{
    using Make = std::function<std::unique_ptr<LibrarySectionModel>()>;
    // Factories rather than models, because a section must be new, with no load behind it, in both
    // passes: six sections, first over an empty library and then over one title, make twelve
    // cases.
    const std::pair<const char*, Make> sections[] = {
        { "reprendre", [] { return std::make_unique<ContinueWatchingModel>(); } },
        { "récents", [] { return std::make_unique<RecentlyAddedModel>(); } },
        { "favoris", [] { return std::make_unique<FavoritesModel>(); } },
        { "historique", [] { return std::make_unique<HistoryModel>(); } },
        { "critiques", [] { return std::make_unique<ReviewsModel>(); } },
        { "collection", [] { return std::make_unique<CollectionDetailModel>(); } },
    };
    // The empty pass has to come first: the title added for the second pass stays in the database
    // for the rest of the test.
    for (const bool withTitle : { false, true }) {
        if (withTitle)
            addFile(addMedia(u"Amélie"_s), u"amelie.mkv"_s);
        for (const auto& [name, make] : sections) {
            SCOPED_TRACE(std::string(name) + (withTitle ? ", une œuvre" : ", vide"));
            std::unique_ptr<LibrarySectionModel> model = make();
            // Held, so that the first read cannot end before the section is looked at: a read
            // already done when the load waits for it is taken at once.
            HeldPool held;
            start();
            attach(*model);
            ASSERT_TRUE(store->isLoading());
            EXPECT_TRUE(model->isLoadingLibrary());
            // The spy is made once the services are connected, so it counts the change from
            // loading to loaded and nothing that attach() sets off.
            QSignalSpy faces(model.get(), &LibrarySectionModel::loadingLibraryChanged);

            // The pool is released before the wait, since the load cannot end while its read is
            // held.
            held.release();
            run(store->waitForLoad());
            EXPECT_FALSE(model->isLoadingLibrary());
            EXPECT_EQ(faces.size(), 1);

            // The spy still counts one change after this second load: going back to the loading
            // face and out again would make it three.
            reload();
            EXPECT_FALSE(model->isLoadingLibrary()) << "a later load keeps the lists and empty states";
            EXPECT_EQ(faces.size(), 1);
            // The model is destroyed here, ahead of the spy and the held pool. Both are declared
            // after it, so at the end of the scope they would go first.
            model.reset();
        }
    }
}

// The films screen, the statistics and the sidebar's status line say so too, then show the empty library.
TEST_F(SectionModelsTest, FilmsStatisticsAndTheSidebarSayTheLibraryLoadsUntilTheFirstLoadIsPublished)
{
    // The pool must be held before start(), or the read could be over by the time the three models
    // are asked what they show. These models are connected by hand, the statistics and the sidebar
    // needing nothing but the store here.
    HeldPool held;
    start();
    LibraryBrowserModel films;
    films.setStore(store.get());
    films.setAppState(&appState);
    StatisticsPage statistics;
    statistics.setStore(store.get());
    SidebarModel sidebar;
    sidebar.setStore(store.get());
    ASSERT_TRUE(store->isLoading());
    EXPECT_TRUE(films.isLoadingLibrary());
    EXPECT_TRUE(statistics.isLoadingLibrary());
    EXPECT_EQ(sidebar.scanStatus(), u"Chargement de la médiathèque…"_s);
    // Watches for the signal that tells the sidebar's status line to be read again; without it the
    // line would stay on the loading text although scanStatus() had changed.
    QSignalSpy footer(&sidebar, &SidebarModel::footerChanged);

    held.release();
    run(store->waitForLoad());

    EXPECT_FALSE(films.isLoadingLibrary());
    EXPECT_TRUE(films.showsEmptyState());
    EXPECT_FALSE(statistics.isLoadingLibrary());
    // At least one signal, not exactly one: the footer may change for several reasons during a
    // load, and what counts is that the new status is announced.
    EXPECT_GE(footer.size(), 1);
    // No scan date was put in the database, so the line goes from loading to never scanned.
    EXPECT_EQ(sidebar.scanStatus(), u"Jamais analysé"_s);
}

// The model is connected once and then follows the store: both calls to recordProgress change its
// header and its list with no reload. The two counts also cover the French singular and plural.
TEST_F(SectionModelsTest, ContinueWatchingCountsTheTitlesInProgress)
{
    const Media amelie = addMedia(u"Amélie"_s);
    const Media haine = addMedia(u"La Haine"_s);
    const VideoFile amelieFile = addFile(amelie, u"amelie.mkv"_s);
    const VideoFile haineFile = addFile(haine, u"haine.mkv"_s);
    open();
    ContinueWatchingModel model;
    attach(model);
    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(model.subtitle(), u""_s) << "no subtitle with nothing in progress";

    store->recordProgress(amelieFile.id, 600, 6000, false);
    EXPECT_EQ(model.subtitle(), u"1 titre commencé"_s);
    // Gives the second title a later time than the first. With the clock standing still both would
    // be recorded at the same instant and the order checked below would have nothing to rest on.
    clock.advance(60s);
    store->recordProgress(haineFile.id, 900, 5400, false);
    EXPECT_EQ(model.subtitle(), u"2 titres commencés"_s);
    EXPECT_EQ(shownTitles(*model.titles(), PosterModel::TitleRole), QStringList({ u"La Haine"_s, u"Amélie"_s }))
        << "most recently played first";
}

TEST_F(SectionModelsTest, RecentlyAddedGroupsTheWholeLibraryAndKeepsItsWidthInTVMode)
{
    // The titles are dated by moving the clock before they are added: 40 days, 3 days and one hour
    // ago fall into three different groups. The clock is put back before the library opens, so
    // that ages are counted from the present.
    const QDateTime now = clock.now();
    clock.setNow(now.addDays(-40));
    addMedia(u"Le Samouraï"_s);
    clock.setNow(now.addDays(-3));
    addMedia(u"Lupin"_s, MediaKind::series);
    clock.setNow(now.addSecs(-3600));
    addMedia(u"Titane"_s);
    clock.setNow(now);
    open();
    RecentlyAddedModel model;
    attach(model);

    // An age with no title makes no group: nothing here lies between this week and the oldest
    // titles, so there are three groups, the newest first.
    ASSERT_EQ(model.groups().size(), 3);
    // A group reaches QML as a map, with its heading, its count and a pointer to the poster model
    // of its titles, which is why the titles are taken out as a PosterModel.
    const QVariantMap today = model.groups()[0].toMap();
    EXPECT_EQ(today[u"title"_s], u"Aujourd'hui"_s);
    EXPECT_EQ(today[u"subtitle"_s], u"1 titre"_s);
    EXPECT_EQ(
        shownTitles(*today[u"titles"_s].value<PosterModel*>(), PosterModel::TitleRole), QStringList { u"Titane"_s });
    EXPECT_EQ(model.groups()[1].toMap()[u"title"_s], u"Cette semaine"_s);
    EXPECT_EQ(model.groups()[2].toMap()[u"title"_s], u"Plus ancien"_s);
    EXPECT_FALSE(model.libraryEmpty());
    EXPECT_EQ(model.subtitle(), u""_s) << "no scan recorded yet";

    const std::pair<AppSettings::PosterDensity, qreal> widths[] = { { AppSettings::PosterDensity::compact, 148 },
        { AppSettings::PosterDensity::comfortable, 186 }, { AppSettings::PosterDensity::large, 232 } };
    // TV mode is turned on before the densities are tried. Favourites and collections multiply
    // their width by 1.45 in that mode, which would make the compact 148 a 214.6; this screen must
    // stay at 148.
    appState.setForceTVMode(true);
    for (const auto& [density, width] : widths) {
        settings->setPosterDensity(density);
        EXPECT_DOUBLE_EQ(model.tileWidth(), width) << "recent additions keep the density's width in TV mode";
    }
}

TEST_F(SectionModelsTest, RecentlyAddedSaysWhenTheLastScanEndedAndWhenTheLibraryIsEmpty)
{
    // The scan date is kept as text, in seconds since the epoch, and is written before open() so
    // that the store finds it when it loads. 7200 seconds back gives the 2 of the expected
    // subtitle; the rest of the sentence is left unchecked.
    database->setValue(QString::number(clock.now().addSecs(-7200).toSecsSinceEpoch()), u"lastScanDate"_s);
    open();
    RecentlyAddedModel model;
    attach(model);

    EXPECT_TRUE(model.libraryEmpty());
    EXPECT_TRUE(model.groups().isEmpty());
    EXPECT_TRUE(model.subtitle().startsWith(u"Dernière analyse il y a 2"_s)) << model.subtitle().toStdString();
}

TEST_F(SectionModelsTest, FavoritesFollowTheLibraryFiltersAndShowTheWishList)
{
    Media amelie = addMedia(u"Amélie"_s, MediaKind::movie, 194);
    amelie.genres = { u"Comédie"_s };
    // The genre is set after addMedia() has stored the title, so the title is written again,
    // before open() loads it; otherwise the genre filter would have nothing to compare.
    ASSERT_TRUE(database->upsert(amelie));
    open();
    store->toggleFavorite(item(amelie));
    FavoritesModel model;
    attach(model);
    // Stays attached to the grid's model for the whole test and stops it at once if a filter or a
    // toggle announces row changes that do not match the rows.
    QAbstractItemModelTester tester(model.titles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.subtitle(), u"1 titre"_s);

    // The library's genre filter hides the only favourite: no subtitle, an empty grid, no empty state.
    appState.setSelectedGenre(u"Horreur"_s);
    EXPECT_EQ(model.subtitle(), u""_s);
    EXPECT_EQ(model.titles()->count(), 0);
    EXPECT_FALSE(model.showsEmptyState());

    appState.setSelectedGenre(std::nullopt);
    // The same call now takes the favourite away. The item is read again from the store, so it
    // carries the mark set by the first toggle.
    store->toggleFavorite(item(amelie));
    EXPECT_TRUE(model.showsEmptyState()) << "neither a favourite nor a wished title";

    // Wished titles alone: the row with its count, an empty grid and no empty state.
    store->toggleWishlist({ .id = 1396, .title = u"Breaking Bad"_s }, MediaKind::series);
    EXPECT_EQ(model.wishlistSubtitle(), u"1 titre mis de côté"_s);
    store->toggleWishlist({ .id = 27205, .title = u"Inception"_s, .originalTitle = u"Inception"_s }, MediaKind::movie);
    EXPECT_EQ(model.wishlistSubtitle(), u"2 titres mis de côté"_s);
    EXPECT_FALSE(model.showsEmptyState());
    EXPECT_EQ(model.subtitle(), u""_s);
    EXPECT_EQ(model.titles()->count(), 0);
}

TEST_F(SectionModelsTest, AWishedSeriesCardOpensTheSeriesPage)
{
    open();
    // One film and one series are wished together, so a row that gave a single kind to its cards
    // would get one of them wrong.
    store->toggleWishlist({ .id = 27205, .title = u"Inception"_s }, MediaKind::movie);
    store->toggleWishlist({ .id = 1396, .title = u"Breaking Bad"_s }, MediaKind::series);
    FavoritesModel model;
    attach(model);

    const CatalogueModel& cards = *model.wishlist();
    ASSERT_EQ(cards.count(), 2);
    // The order of the cards is not part of this test: the kind expected is worked out from the id
    // found in the row, 1396 being the series.
    for (int row = 0; row < cards.count(); ++row) {
        const CatalogueEntry& entry = cards.entries()[row];
        const QString kind = cards.data(cards.index(row), CatalogueModel::KindRole).toString();
        EXPECT_EQ(kind, entry.entry.candidate.id == 1396 ? u"series"_s : u"movie"_s)
            << "each card keeps the kind its title was wished as";
    }
}

TEST_F(SectionModelsTest, FavoritesAndCollectionsWidenTheirPostersInTVMode)
{
    open();
    FavoritesModel favorites;
    CollectionDetailModel collection;
    attach(favorites);
    attach(collection);
    settings->setPosterDensity(AppSettings::PosterDensity::compact);
    appState.setForceTVMode(true);
    // The compact width of 148 becomes 214.6 in TV mode. Turning the mode off gives 148 again, so
    // the factor is applied to the density's width and does not build up.
    EXPECT_DOUBLE_EQ(favorites.tileWidth(), 148 * 1.45);
    EXPECT_DOUBLE_EQ(collection.tileWidth(), 148 * 1.45);
    appState.setForceTVMode(false);
    EXPECT_DOUBLE_EQ(favorites.tileWidth(), 148);
}

TEST_F(SectionModelsTest, HistoryRowsSayWhatWasPlayedAndOpenOnlyTitlesStillThere)
{
    const Media film = addMedia(u"Amélie"_s);
    const VideoFile filmFile = addFile(film, u"amelie.mkv"_s);
    const Media show = addMedia(u"Kaamelott"_s, MediaKind::series);
    VideoFile episode = addFile(show, u"kaamelott.s01e05.mkv"_s, 1, 5);
    // The episode's title is set on the returned file and stored again before open(), because the
    // history row reads it from the loaded library.
    episode.episodeTitle = u"Le Repos du guerrier"_s;
    ASSERT_TRUE(database->upsert(episode));
    open();
    // Three calls but two history rows: marking as watched gives the finished event, the start of
    // playback gives the other, and recordProgress adds no row but supplies the position. The
    // minute between them settles which is newer.
    store->setWatched(true, item(film), filmFile);
    clock.advance(60s);
    store->recordProgress(episode.id, 724, 2710, false);
    store->markPlaybackStart(item(show), episode);

    HistoryModel model;
    attach(model);
    QAbstractItemModelTester tester(model.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rows()->rowCount(), 2);
    EXPECT_EQ(model.countLine(), u"2 événements enregistrés"_s);
    const QList<HistoryRowData>& rows = model.rows()->rows();
    EXPECT_EQ(rows[0].title, u"Kaamelott"_s);
    EXPECT_EQ(rows[0].eventLabel, u"Lecture démarrée"_s);
    EXPECT_EQ(rows[0].episode, u"S01E05 · Le Repos du guerrier"_s);
    // 724 seconds are 12 minutes and 4 seconds, and 2710 seconds are 45 minutes and 10 seconds.
    EXPECT_EQ(rows[0].position, u"12:04 / 45:10"_s);
    EXPECT_EQ(rows[1].eventLabel, u"Terminé"_s);
    EXPECT_EQ(rows[1].episode, u""_s) << "a film has no episode code";

    // An event whose title left the library before the history was read again.
    const HistoryRowData gone = HistoryRowData::of(store->history().first(), std::nullopt);
    EXPECT_EQ(gone.title, u"Titre supprimé"_s);
    EXPECT_EQ(gone.mediaID, u""_s);
    EXPECT_EQ(gone.posterURL, u""_s);
    EXPECT_EQ(gone.episode, u""_s);
    // An empty id and an unknown one are both tried while the path is still empty, before the real
    // title is opened; afterwards a wrongly opened page would be harder to tell apart.
    model.open(gone.mediaID);
    model.open(u"titre-parti"_s);
    EXPECT_TRUE(appState.path().isEmpty()) << "a title that left the library opens nothing";
    model.open(rows[1].mediaID);
    EXPECT_EQ(appState.path(), QList<AppRoute> { AppRoute::media(film.id) });
}

TEST_F(SectionModelsTest, ClearingTheHistoryKeepsPositionsAndWatchedMarks)
{
    const Media film = addMedia(u"Amélie"_s);
    const VideoFile watched = addFile(film, u"amelie.mkv"_s);
    const Media other = addMedia(u"La Haine"_s);
    const VideoFile started = addFile(other, u"haine.mkv"_s);
    open();
    // Leaves both things that clearing must spare, a watched mark on one file and a position on
    // the other, along with the events it must remove.
    store->setWatched(true, item(film), watched);
    store->recordProgress(started.id, 1200, 5400, false);
    store->markPlaybackStart(item(other), started);
    HistoryModel model;
    attach(model);
    ASSERT_FALSE(model.isEmpty());

    model.clear();

    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(model.countLine(), u"0 événement enregistré"_s);
    // Counts the stored rows of the three kinds. Counts cannot be negative, so a sum of zero means
    // that none of the kinds has a row left.
    EXPECT_EQ(historyRows(u"started"_s) + historyRows(u"finished"_s) + historyRows(u"progress"_s), 0);
    ASSERT_TRUE(store->banner());
    EXPECT_EQ(store->banner()->text(), u"Historique effacé."_s);
    // Marks and positions are read from the database, where they are kept apart from the history's
    // events.
    EXPECT_TRUE(storedProgress(watched.id)->watched);
    EXPECT_DOUBLE_EQ(storedProgress(started.id)->position, 1200);
    // The checks above could pass on a list emptied in memory alone; loading again shows that the
    // model stays empty from what is stored.
    reload();
    EXPECT_TRUE(model.isEmpty()) << "nothing comes back from the database";
}

TEST_F(SectionModelsTest, CollectionListsItsTitlesInOrderAndCountsThoseLeft)
{
    const Media a = addMedia(u"Les Trois Mousquetaires"_s);
    const Media b = addMedia(u"Le Comte de Monte-Cristo"_s);
    open();
    const MediaCollection dumas = store->createCollection(u"Dumas"_s, std::nullopt);
    // The second title created is added first, so the list expected below follows the order of
    // adding and not that of creation.
    store->addToCollection({ b.id, a.id }, dumas);
    // 49 hours are two full days and one hour, shown as 2 days: the hour left over is dropped.
    clock.advance(std::chrono::hours(49));
    CollectionDetailModel model;
    attach(model);
    model.setCollectionID(dumas.id);

    EXPECT_EQ(model.name(), u"Dumas"_s);
    EXPECT_EQ(shownTitles(*model.titles(), PosterModel::TitleRole),
        QStringList({ u"Le Comte de Monte-Cristo"_s, u"Les Trois Mousquetaires"_s }));
    EXPECT_EQ(model.subtitle(), u"2 titres · créée il y a 2 jours"_s);

    // The titles are deleted in the database directly, without the store knowing, hence the
    // reload. The collection itself survives with its name and date and counts zero titles.
    for (const Media& media : { a, b })
        exec(u"DELETE FROM media WHERE id = ?;"_s, { SQLValue::text(media.id) });
    reload();
    EXPECT_TRUE(model.isEmpty());
    EXPECT_TRUE(model.subtitle().startsWith(u"0 titre · créée "_s));

    // The value returned at creation is an old copy, so the collection is looked up again by its
    // id and renamed as the store now holds it.
    store->renameCollection(*std::find_if(store->collections().cbegin(), store->collections().cend(),
                                [&](const MediaCollection& each) { return each.id == dumas.id; }),
        u"Alexandre Dumas"_s);
    EXPECT_EQ(model.name(), u"Alexandre Dumas"_s) << "the page follows the collection as it changes";
}

TEST_F(SectionModelsTest, OwnReviewsFollowOrderSearchAndTheStore)
{
    const QDateTime day = clock.now().addDays(-10);
    const Media amelie = addMedia(u"Amélie"_s);
    const Media haine = addMedia(u"La Haine"_s);
    const Media lupin = addMedia(u"Lupin"_s, MediaKind::series);
    addMedia(u"Sans avis"_s);
    open();
    ReviewsModel model;
    attach(model);
    QAbstractItemModelTester tester(model.cards(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(model.emptyTitle(), u"Aucune critique pour l'instant"_s);
    model.setQuery(u"  "_s);
    EXPECT_EQ(model.emptyTitle(), u"Rien de trouvé"_s) << "the query as typed, even of spaces, is a search";
    EXPECT_EQ(model.emptyMessage(), u"Aucune critique ne contient «    »."_s);
    // Clears the search before the opinions are given; the spaces would otherwise go on filtering
    // the cards.
    model.setQuery({});

    // The three opinions are one day apart, the last one on Lupin, so the default order, newest
    // first, is the reverse of the order in which they are given. The fourth title has no opinion
    // and gets no card.
    setOpinion(amelie, 7, std::nullopt, day);
    setOpinion(haine, 8, u"\n  Un choc.  \n"_s, day.addDays(1));
    setOpinion(lupin, std::nullopt, u"À suivre"_s, day.addDays(2));
    EXPECT_EQ(
        shownTitles(*model.cards(), ReviewCards::TitleRole), QStringList({ u"Lupin"_s, u"La Haine"_s, u"Amélie"_s }));
    // Ratings are stored out of ten and shown out of five: 7 and 8 average 7.5, which gives 3.75,
    // shown as 3.8. Lupin has a comment but no rating, so it is counted among the three reviews
    // and left out of the mean.
    EXPECT_EQ(model.summary(), u"3 critiques — moyenne 3.8 / 5"_s);
    const ReviewCardData& haineCard = model.cards()->rows()[1];
    EXPECT_EQ(haineCard.comment, u"Un choc."_s);
    EXPECT_EQ(haineCard.starValue, u"4.0"_s);
    EXPECT_EQ(model.cards()->rows()[0].stars, QStringList()) << "a comment without rating draws no stars";
    EXPECT_EQ(model.cards()->rows()[0].symbol, u"tv"_s);

    // The number is a position in orderLabels(). Lowest first puts 7 before 8, and the title
    // without a rating comes last instead of being taken for a zero.
    model.setOrder(2); // "Moins bien notées"
    EXPECT_EQ(
        shownTitles(*model.cards(), ReviewCards::TitleRole), QStringList({ u"Amélie"_s, u"La Haine"_s, u"Lupin"_s }));
    // The capitals find the comment "Un choc.", so case does not matter. The count in the summary
    // follows the search while the mean does not: over the title found alone it would be 4.0.
    model.setQuery(u"CHOC"_s);
    EXPECT_EQ(shownTitles(*model.cards(), ReviewCards::TitleRole), QStringList { u"La Haine"_s });
    EXPECT_EQ(model.summary(), u"1 critiques — moyenne 3.8 / 5"_s) << "the mean covers every rated title";

    model.open(haine.id);
    EXPECT_EQ(appState.path(), QList<AppRoute> { AppRoute::media(haine.id) });
    EXPECT_EQ(ReviewsModel::orderLabels(),
        QStringList({ u"Les plus récentes"_s, u"Mieux notées"_s, u"Moins bien notées"_s, u"Par titre"_s }));
}

} // namespace
