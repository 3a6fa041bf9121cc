/*
 * Fills a temporary database with titles, files, marks and progress, opens a library store over
 * it, and checks the lists the store derives from its items: by kind, favourites, continue
 * watching, recently added and the look-ups by id. Rows written straight to the database reach the
 * store when it opens or on a later `reload()`, whereas marks and progress made through the store
 * must show in its lists at once. The last test compares lists patched in place with those of a
 * second store that reads the same database from scratch.
 */
#include "LibraryStoreFixture.h"

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using LibraryStoreLists = LibraryStoreFixture;

// Sorting ignores case, accents and a leading article in French or English, and compares numbers
// by value. So "L'Été meurtrier" files under "été", after "Éléphant", "the Matrix" comes before
// "Les Misérables" because "ma" precedes "mi", and 300 precedes 2001.
TEST_F(LibraryStoreLists, TitlesFollowFrenchOrderAccentsArticlesAndNumbers)
{
    for (const QString& title : {u"Zorro"_s, u"Rocky 10"_s, u"Les Misérables"_s, u"Éléphant"_s, u"the Matrix"_s,
                                 u"Rocky 2"_s, u"L'Été meurtrier"_s, u"avatar"_s, u"Ça"_s, u"Eden"_s, u"2001"_s,
                                 u"300"_s})
        addMedia(title);

    LibraryStore& library = open();

    EXPECT_EQ(titles(library.items()),
              (QStringList{u"300"_s, u"2001"_s, u"avatar"_s, u"Ça"_s, u"Eden"_s, u"Éléphant"_s, u"L'Été meurtrier"_s,
                           u"the Matrix"_s, u"Les Misérables"_s, u"Rocky 2"_s, u"Rocky 10"_s, u"Zorro"_s}));
}

TEST_F(LibraryStoreLists, KindsFavouritesAndLookups)
{
    // The film and the series carry the same TMDB number on purpose: a number identifies a title
    // only together with its kind, so a look-up that ignored the kind would return the wrong one
    // of the two.
    const Media film = addMedia(u"Alien"_s, MediaKind::movie, 348);
    const Media show = addMedia(u"Alien: Earth"_s, MediaKind::series, 348);
    // With no TMDB number, this title can still be found by its own id and still counts among the
    // films.
    const Media unknown = addMedia(u"Inconnu"_s, MediaKind::movie);
    const VideoFile episode = addFile(show, u"S01E01.mkv"_s, 1, 1);
    ASSERT_TRUE(database->save(UserData{show.id, true}));
    LibraryStore& library = open();

    EXPECT_EQ(titles(library.movies()), (QStringList{u"Alien"_s, u"Inconnu"_s}));
    EXPECT_EQ(titles(library.series()), QStringList{u"Alien: Earth"_s});
    EXPECT_EQ(titles(library.favorites()), QStringList{u"Alien: Earth"_s});
    EXPECT_EQ(library.localItem(348, MediaKind::movie)->media.id, film.id);
    EXPECT_EQ(library.localItem(348, MediaKind::series)->media.id, show.id);
    EXPECT_FALSE(library.localItem(999, MediaKind::movie));
    EXPECT_EQ(library.itemForFileID(episode.id)->media.id, show.id);
    EXPECT_FALSE(library.itemForFileID(u"AUCUN"_s));
    EXPECT_EQ(library.item(unknown.id)->media.title, u"Inconnu"_s);
}

// One row of the table below: a film's stored progress, in seconds, and whether the film should
// then appear in continue watching.
struct ContinueCase
{
    const char* name;
    double position;
    double duration;
    bool watched;
    bool listed;
};

// GoogleTest finds this overload by argument-dependent look-up and prints the row's name on a
// failure, instead of the raw bytes of the struct.
void PrintTo(const ContinueCase& row, std::ostream* out)
{
    *out << row.name;
}

class ContinueWatchingFilm : public LibraryStoreFixture, public ::testing::WithParamInterface<ContinueCase>
{
};

TEST_P(ContinueWatchingFilm, ListedOnlyWhileInProgress)
{
    const ContinueCase& row = GetParam();
    const Media film = addMedia(u"Film"_s);
    const VideoFile file = addFile(film, u"film.mkv"_s);
    // The progress must be in the database before `open()`, because the store builds its list from
    // what it reads there.
    addProgress({file.id, film.id, row.position, row.duration, row.watched, 0, clock.now()});

    EXPECT_EQ(open().continueWatching().size(), row.listed ? 1 : 0);
}

// With a known length the share played decides: 3600 of 7200 s is half and is listed, while 36 s
// (0.5 %) is too little and 6840 s (95 %) counts as finished. A length of 0 or 1 s is taken as
// unknown, and then the position alone decides, 61 s being listed and 59 s not. The watched flag
// excludes a film even at half way.
INSTANTIATE_TEST_SUITE_P(Cases, ContinueWatchingFilm,
                         ::testing::Values(ContinueCase{"Half", 3600, 7200, false, true},
                                           ContinueCase{"BarelyStarted", 36, 7200, false, false},
                                           ContinueCase{"NinetyFivePercent", 6840, 7200, false, false},
                                           ContinueCase{"UnknownLengthPastAMinute", 61, 1, false, true},
                                           ContinueCase{"UnknownLengthFirstMinute", 59, 0, false, false},
                                           ContinueCase{"Watched", 3600, 7200, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A series is kept as long as one episode remains unwatched, even if that episode was never
// started: here the first is watched and the second has no progress at all.
TEST_F(LibraryStoreLists, SeriesStaysUntilEveryEpisodeIsWatchedAndRecentPlaysComeFirst)
{
    const Media series = addMedia(u"Série"_s, MediaKind::series);
    const VideoFile first = addFile(series, u"e1.mkv"_s, 1, 1);
    const VideoFile second = addFile(series, u"e2.mkv"_s, 1, 2);
    addProgress({first.id, series.id, 1500, 1500, true, 1, clock.now()});
    const Media older = addMedia(u"Ancien"_s);
    const VideoFile olderFile = addFile(older, u"a.mkv"_s);
    addProgress({olderFile.id, older.id, 100, 1000, false, 0, clock.now().addDays(-3)});
    const Media neverPlayed = addMedia(u"Jamais"_s);
    const VideoFile neverFile = addFile(neverPlayed, u"j.mkv"_s);
    // Progress without a play date is still listed, but after the dated titles.
    addProgress({neverFile.id, neverPlayed.id, 100, 1000, false, 0, std::nullopt});
    LibraryStore& library = open();

    EXPECT_EQ(titles(library.continueWatching()), (QStringList{u"Série"_s, u"Ancien"_s, u"Jamais"_s}));

    // Marking the second episode leaves nothing to watch, so the series drops out without a
    // reload.
    library.setWatched(true, itemOf(series), second);
    EXPECT_EQ(titles(library.continueWatching()), (QStringList{u"Ancien"_s, u"Jamais"_s}));
}

// "B" is written before "A" at the same clock time, so the expected A, B shows that ties follow
// the title order of the library and not the order of insertion.
TEST_F(LibraryStoreLists, RecentlyAddedIsNewestFirstAndKeepsTiesInLibraryOrder)
{
    addMedia(u"B"_s);
    addMedia(u"A"_s);
    clock.advance(1h);
    addMedia(u"C"_s);
    LibraryStore& library = open();

    EXPECT_EQ(titles(library.recentlyAdded()), (QStringList{u"C"_s, u"A"_s, u"B"_s}));
}

TEST_F(LibraryStoreLists, ListsAreComputedAgainAfterEveryChangeOfItems)
{
    const Media film = addMedia(u"Film"_s);
    LibraryStore& library = open();
    // Reading the list before the change matters: it gives the store an empty result that it could
    // wrongly serve again afterwards.
    EXPECT_TRUE(library.favorites().isEmpty());

    library.toggleFavorite(itemOf(film));

    EXPECT_EQ(titles(library.favorites()), QStringList{u"Film"_s});
}

// The look-up by TMDB id is an index over `items`: it must answer as a scan of the current list
// would, after marks patch a title in place and after reloads add, drop or reorder titles.
TEST_F(LibraryStoreLists, TmdbLookupFollowsEveryChangeOfItems)
{
    // The copy is inserted first but sorts after "Solaris", so an index that kept the first row
    // written would answer with the wrong title.
    const Media later = addMedia(u"Solaris (copie)"_s, MediaKind::movie, 593);
    const Media first = addMedia(u"Solaris"_s, MediaKind::movie, 593);
    LibraryStore& library = open();
    // Two titles share the pair: the first in `items` order answers.
    EXPECT_EQ(library.localItem(593, MediaKind::movie)->media.id, first.id);

    library.toggleFavorite(itemOf(first));
    EXPECT_TRUE(library.localItem(593, MediaKind::movie)->userData.favorite);

    // The row is deleted behind the store's back, so only the reload below can tell it. The
    // remaining copy must then take over number 593, rather than the look-up finding nothing or a
    // stale position.
    exec(u"DELETE FROM media WHERE id = ?;"_s, { SQLValue::text(first.id) });
    const Media added = addMedia(u"Stalker"_s, MediaKind::movie, 1398);
    reload();
    EXPECT_EQ(library.localItem(593, MediaKind::movie)->media.id, later.id);
    EXPECT_EQ(library.localItem(1398, MediaKind::movie)->media.id, added.id);
    EXPECT_FALSE(library.localItem(1398, MediaKind::series));
}

} // namespace

// A change of one title patches the cuts already read; each must still be what a store reading the
// database afresh computes.
TEST_F(LibraryStoreLists, ACutPatchedForOneTitleIsTheCutComputedAfresh)
{
    const QDateTime start = clock.now();
    QList<Media> films;
    QList<VideoFile> files;
    for (int index = 0; index < 5; ++index) {
        // Integer division truncates toward zero, so indexes 0 to 4 give 0, 0, -1, -1 and -2 days.
        clock.setNow(start.addDays(-index / 2)); // added two by two: the recent titles hold ties
        films.append(addMedia(u"Film %1"_s.arg(index), index == 3 ? MediaKind::series : MediaKind::movie));
        files.append(addFile(films.last(), u"film%1.mkv"_s.arg(index), index == 3 ? std::optional<qint64>(1) : std::nullopt,
            index == 3 ? std::optional<qint64>(1) : std::nullopt));
    }
    // Back to the latest date, so that the progress recorded below is dated after the titles were
    // added.
    clock.setNow(start);
    LibraryStore& library = open();
    MetadataEndpoints nowhere; // nothing listens there
    nowhere.tmdbApiBase = nowhere.tmdbImageBase = nowhere.omdbApiBase = u"http://127.0.0.1:9"_s;
    nowhere.relay.baseUrl = nowhere.tmdbApiBase;
    // Looks the title up again at each call and returns a copy, so each change starts from the
    // marks left by the previous ones.
    const auto itemAt = [&](int index) { return *library.item(films[index].id); };
    const auto readAll = [](const LibraryStore& store) {
        return QList<QList<LibraryItem>> { store.movies(), store.series(), store.favorites(), store.continueWatching(),
            store.recentlyAdded() };
    };
    // The changes build on one another and their order counts: film 4 is started, film 1 overtakes
    // it, then film 4 comes back to the front. Later steps need the favourite and the progress set
    // by earlier ones.
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "a favourite added", [&] { library.toggleFavorite(itemAt(2)); } },
        { "a title started", [&] { library.recordProgress(files[4].id, 600, 6000, false); } },
        { "another started later",
            [&] {
                // Without this minute both plays would bear the same date, and the order in
                // continue watching would no longer show which came last.
                clock.advance(1min);
                library.recordProgress(files[1].id, 600, 6000, false);
            } },
        { "the first played again",
            [&] {
                clock.advance(1min);
                library.recordProgress(files[4].id, 900, 6000, false);
            } },
        { "a favourite marked watched", [&] { library.setWatched(true, itemAt(2), files[2]); } },
        { "a started title finished", [&] { library.setWatched(true, itemAt(1), files[1]); } },
        { "a favourite removed", [&] { library.toggleFavorite(itemAt(2)); } },
        { "progress reset", [&] { library.resetProgress(itemAt(4)); } },
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        (void)readAll(library); // every cut computed, so that the change patches them
        change();
        // The second store shares the database and the clock but none of the lists in memory. A
        // change that was patched but not saved would therefore also show up as a difference.
        LibraryStore fresh(*database, *settings, clock, nowhere);
        run(fresh.waitForLoad());
        EXPECT_EQ(readAll(library), readAll(fresh));
    }
}
