/*
 * Checks how LibraryQuery searches, filters and sorts a list of titles, and how HaystackCache
 * keeps the folded text that a search reads. Most tests build items in memory with TitleFixtures,
 * run one query and compare the titles or ids that come back, order included. The placement test
 * goes further: it puts one changed title into rows already made and expects the same list as a
 * full query on the changed library. The cache tests fill the cache, alter an item and ask again,
 * so there the first call has to come before the change.
 */
#include "Services/Library/LibraryQuery.h"

#include "Models/Text.h"
#include "Services/Library/HaystackCache.h"
#include "TitleFixtures.h"

#include <gtest/gtest.h>

using TitleFixtures::film;
using Sort = AppSettings::LibrarySort;

namespace {

// The sort title is derived here because equal scores and title orders fall back on it; tests that
// need a particular tie overwrite it afterwards.
LibraryItem titled(const QString& title, std::optional<qint64> year = std::nullopt)
{
    LibraryItem item = film(title, year);
    item.media.sortTitle = Media::sortKey(title);
    return item;
}

QStringList titles(const QList<LibraryItem>& items)
{
    QStringList result;
    for (const LibraryItem& item : items)
        result << item.media.title;
    return result;
}

QStringList searched(const QList<LibraryItem>& items, const QString& text)
{
    return titles(LibraryQuery::search(items, text));
}

// Four of the five titles hold "été" once folded: three in the title and one in a director's name
// alone. "Hiver" matches nothing and must drop out of a search.
QList<LibraryItem> summerLibrary()
{
    LibraryItem director = titled(u"Le Voyage"_qs, 1998);
    director.media.directors = { u"Éric Été"_qs };
    return { titled(u"Un été à Paris"_qs, 2001), titled(u"Été"_qs, 1975), director, titled(u"Étés indiens"_qs),
        titled(u"Hiver"_qs) };
}

TEST(LibraryQuerySearch, FoldsCaseAndAccentsAndRanksTitleMatchesFirst)
{
    // From strongest to weakest: the title equal to the query, one that starts with it, one that
    // holds it further on, then the match by director.
    const QStringList expected { u"Été"_qs, u"Étés indiens"_qs, u"Un été à Paris"_qs, u"Le Voyage"_qs };
    // Case and accents fold to the same text, and the blanks around the query are dropped, the
    // no-break space and the em space included.
    for (const QString& query : { u"ÉTÉ"_qs, u"été"_qs, u"ete"_qs, u"  ete\t"_qs, u"\u00a0ete\u2003"_qs })
        EXPECT_EQ(searched(summerLibrary(), query), expected) << query.toStdString();
}

TEST(LibraryQuerySearch, BlankTextKeepsTheInputAndItsOrder)
{
    const QList<LibraryItem> library = summerLibrary();
    // A null string, spaces and a tab all count as no query, so "Hiver" is kept here although no
    // search for "ete" would find it.
    for (const QString& blank : { QString(), u"   "_qs, u" \t "_qs })
        EXPECT_EQ(searched(library, blank), titles(library));
}

TEST(LibraryQuerySearch, TokensMatchAnywhereButTheTitleScoreUsesTheWholeQuery)
{
    LibraryItem starWars = titled(u"Star Wars"_qs);
    // Both titles get the same state, so being identified gives neither an advantage and the title
    // score alone separates them.
    starWars.media.metadataState = MetadataState::pending;
    LibraryItem warsStar = titled(u"Wars Star Story"_qs);
    warsStar.media.metadataState = MetadataState::pending;
    const QList<LibraryItem> library { starWars, warsStar };

    // Only the second title holds "wars star" as typed; both hold both words.
    EXPECT_EQ(searched(library, u"wars star"_qs), (QStringList { u"Wars Star Story"_qs, u"Star Wars"_qs }));
    // Two inner spaces: both found through their words, neither title scores, sort title decides.
    EXPECT_EQ(searched(library, u"star  wars"_qs), (QStringList { u"Star Wars"_qs, u"Wars Star Story"_qs }));
    // A tab does not separate words.
    EXPECT_TRUE(searched(library, u"star\twars"_qs).isEmpty());
}

TEST(LibraryQuerySearch, FavouriteOutranksIdentifiedAndPlainOrderBreaksTies)
{
    // This title is also the whole query, so its first place rests on the exact match as well as
    // on the favourite mark. The next test separates the two.
    LibraryItem favourite = titled(u"Zorro"_qs);
    favourite.userData.favorite = true;
    favourite.media.metadataState = MetadataState::unmatched;
    LibraryItem identified = titled(u"Zorro 2"_qs);
    LibraryItem unknown = titled(u"Zorro 3"_qs);
    unknown.media.metadataState = MetadataState::pending;
    // Equal scores: "Alien" before "alien" since capitals come first in code point order.
    LibraryItem small = titled(u"alien zorro"_qs);
    // Set by hand, so that the two sort titles differ by case alone: "A" is 65 and "a" is 97 in
    // code point order.
    small.media.sortTitle = u"alien"_qs;
    LibraryItem capital = titled(u"Alien zorro"_qs);
    capital.media.sortTitle = u"Alien"_qs;

    // The input has the small "alien" before the capital one, so a tie left to the input order
    // would fail here.
    EXPECT_EQ(searched({ unknown, identified, small, favourite, capital }, u"zorro"_qs),
        (QStringList { u"Zorro"_qs, u"Zorro 2"_qs, u"Zorro 3"_qs, u"Alien zorro"_qs, u"alien zorro"_qs }));
}

TEST(LibraryQuerySearch, AtEqualTitleScoreAnUnidentifiedFavouriteOutranksAnIdentifiedTitle)
{
    // Same title score (starts with and contains "zorro"); the sort title and the input order would
    // both put the identified title first, so only the favourite's points can lift the other.
    LibraryItem identified = titled(u"Zorro A"_qs);
    LibraryItem favourite = titled(u"Zorro B"_qs);
    favourite.userData.favorite = true;
    favourite.media.metadataState = MetadataState::unmatched;

    EXPECT_EQ(searched({ identified, favourite }, u"zorro"_qs), (QStringList { u"Zorro B"_qs, u"Zorro A"_qs }));
}

TEST(LibraryQueryFilter, GenreDecadeAndWatchedState)
{
    LibraryItem drama = titled(u"Drame"_qs, 1990);
    drama.media.genres = { u"Drame"_qs };
    // 1999 and 2000 stand on either side of the decade's end: asking for 1990 takes 1990 to 1999,
    // leaves 2000 out, and leaves out a title without a year.
    LibraryItem late = titled(u"Fin de décennie"_qs, 1999);
    LibraryItem next = titled(u"Décennie suivante"_qs, 2000);
    LibraryItem undated = titled(u"Sans année"_qs);
    const QList<LibraryItem> library { drama, late, next, undated };

    EXPECT_EQ(titles(LibraryQuery::filter(library, u"Drame"_qs, std::nullopt, WatchedFilter::all)),
        QStringList { u"Drame"_qs });
    // Unlike the search, the genre filter compares the name exactly, so a small "d" finds nothing.
    EXPECT_TRUE(LibraryQuery::filter(library, u"drame"_qs, std::nullopt, WatchedFilter::all).isEmpty());
    EXPECT_EQ(titles(LibraryQuery::filter(library, std::nullopt, 1990, WatchedFilter::all)),
        (QStringList { u"Drame"_qs, u"Fin de décennie"_qs }));
}

struct WatchedCase
{
    const char* name;
    // Runs on a new series without files, so each case adds just the files and progress it is
    // about.
    std::function<void(LibraryItem&)> prepare;
    bool unwatched, inProgress, watched;
};

TEST(LibraryQueryFilter, WatchedStateBounds)
{
    using TitleFixtures::addFile;
    using TitleFixtures::setProgress;
    // Each row expects exactly one of the three states to be true. A position of 0.5 out of 100 is
    // already in progress, so the lower bound belongs to that state.
    const QList<WatchedCase> cases {
        { "no files", [](LibraryItem&) {}, true, false, false },
        { "exactly half a percent", [](LibraryItem& item) { setProgress(item, addFile(item), 0.5, 100); }, false, true,
            false },
        { "halfway", [](LibraryItem& item) { setProgress(item, addFile(item), 50, 100); }, false, true, false },
        { "watched", [](LibraryItem& item) { setProgress(item, addFile(item), 100, 100, true); }, false, false, true },
        { "one of two files watched, the other never played",
            [](LibraryItem& item) {
                // A finished file beside an untouched one makes the series in progress: it is
                // neither unwatched, since something was played, nor watched, since one file
                // remains.
                setProgress(item, addFile(item), 100, 100, true);
                addFile(item);
            },
            false, true, false },
    };
    for (const WatchedCase& test : cases) {
        LibraryItem item = TitleFixtures::series(u"Série"_qs);
        test.prepare(item);
        // The list holds a single item, so a result of size 1 means that the filter let it
        // through.
        const auto passes = [&](WatchedFilter watched) {
            return LibraryQuery::filter({ item }, std::nullopt, std::nullopt, watched).size() == 1;
        };
        EXPECT_EQ(passes(WatchedFilter::unwatched), test.unwatched) << test.name;
        EXPECT_EQ(passes(WatchedFilter::inProgress), test.inProgress) << test.name;
        EXPECT_EQ(passes(WatchedFilter::watched), test.watched) << test.name;
        EXPECT_TRUE(passes(WatchedFilter::all)) << test.name;
    }
}

TEST(LibraryQuerySort, EachOrder)
{
    LibraryItem film10 = titled(u"Film 10"_qs, 2010);
    // Film 10 has a TMDB rating alone, while Film 2 has both. The rating order expects Film 10
    // first, 8.0 against 7.5, so the IMDb rating is the one that counts when present; by TMDB,
    // Film 2 would lead with 9.0.
    film10.media.tmdbRating = 8.0;
    film10.media.runtime = 90;
    film10.media.addedAt = QDateTime(QDate(2026, 1, 3), QTime(), Qt::UTC);
    LibraryItem film2 = titled(u"Film 2"_qs, 2010);
    film2.media.imdbRating = 7.5;
    film2.media.tmdbRating = 9.0;
    film2.media.runtime = 120;
    film2.media.addedAt = QDateTime(QDate(2026, 1, 1), QTime(), Qt::UTC);
    LibraryItem ete = titled(u"Été"_qs, 1960);
    ete.media.addedAt = QDateTime(QDate(2026, 1, 2), QTime(), Qt::UTC);
    TitleFixtures::setProgress(ete, TitleFixtures::addFile(ete), 10, 100);
    // The progress entry exists only once setProgress has run, so the date has to be written after
    // it.
    ete.progress.begin()->lastPlayedAt = QDateTime(QDate(2026, 2, 1), QTime(), Qt::UTC);
    const LibraryItem undated = titled(u"Zéro"_qs);
    // The input order matters: titles without a rating, a runtime or a play date are expected in
    // the order they have here, as with "Zéro" before "Été" in the rating order.
    const QList<LibraryItem> library { undated, film10, ete, film2 };

    // The two films of 2010 swap places between the two year orders, while the undated title stays
    // last in both. The title orders read numbers as numbers, so 2 comes before 10.
    const QList<std::pair<Sort, QStringList>> cases {
        { Sort::titleAscending, { u"Été"_qs, u"Film 2"_qs, u"Film 10"_qs, u"Zéro"_qs } },
        { Sort::titleDescending, { u"Zéro"_qs, u"Film 10"_qs, u"Film 2"_qs, u"Été"_qs } },
        { Sort::yearDescending, { u"Film 2"_qs, u"Film 10"_qs, u"Été"_qs, u"Zéro"_qs } },
        { Sort::yearAscending, { u"Été"_qs, u"Film 10"_qs, u"Film 2"_qs, u"Zéro"_qs } },
        { Sort::addedDescending, { u"Film 10"_qs, u"Été"_qs, u"Film 2"_qs, u"Zéro"_qs } },
        { Sort::ratingDescending, { u"Film 10"_qs, u"Film 2"_qs, u"Zéro"_qs, u"Été"_qs } },
        { Sort::lastPlayedDescending, { u"Été"_qs, u"Zéro"_qs, u"Film 10"_qs, u"Film 2"_qs } },
        { Sort::runtimeDescending, { u"Film 2"_qs, u"Film 10"_qs, u"Zéro"_qs, u"Été"_qs } },
    };
    for (const auto& [order, expected] : cases)
        EXPECT_EQ(titles(LibraryQuery::sort(library, order)), expected) << int(order);
}

// Ids rather than titles, because the placement test gives one film the title of another and the
// two could then not be told apart.
QStringList placedIDs(const QList<LibraryItem>& items)
{
    QStringList ids;
    for (const LibraryItem& item : items)
        ids << item.id();
    return ids;
}

/// Films alike in every key but one or two, so that each order meets ties that only the input
/// order settles; two never played, one without a year, rating or runtime.
QList<LibraryItem> placementLibrary()
{
    const QDateTime monday(QDate(2026, 3, 2), QTime(20, 0), Qt::UTC);
    QList<LibraryItem> library;
    // The days count from the Monday above and the position is out of 100. An empty playedDay
    // means that the film gets no file and no progress at all.
    const struct
    {
        const char* title;
        std::optional<qint64> year;
        std::optional<double> rating;
        int addedDay;
        std::optional<int> playedDay;
        double position;
    } rows[] = {
        { "Les Amants", 1998, 7.0, 0, 1, 10 },
        { "Amants", 1998, std::nullopt, 1, std::nullopt, 0 },
        { "Été", std::nullopt, 7.0, 0, 1, 100 },
        { "les amants", 2005, 6.5, 2, 3, 40 },
        { "Zazie", 2005, std::nullopt, 1, std::nullopt, 0 },
        { "Ete", 1998, 6.5, 2, 2, 60 },
    };
    for (const auto& row : rows) {
        LibraryItem item = titled(QString::fromUtf8(row.title), row.year);
        item.media.imdbRating = row.rating;
        // Both years in the table leave 3 when divided by 7, so every dated film runs 30 and ties
        // on runtime, and the undated one has none.
        item.media.runtime = row.year ? std::optional<qint64>(*row.year % 7 * 10) : std::nullopt;
        item.media.addedAt = monday.addDays(row.addedDay);
        if (row.playedDay) {
            // A position of 100 also marks the file watched, which puts "Été" alone outside both
            // the unwatched and the in-progress states.
            TitleFixtures::setProgress(item, TitleFixtures::addFile(item), row.position, 100, row.position == 100);
            item.progress.begin()->lastPlayedAt = monday.addDays(*row.playedDay);
        }
        library.append(item);
    }
    return library;
}

// One title changed, made to take another's keys (ties included): placed among the rows made
// before the change, the rows equal the list made afresh, in every order and with a filter.
TEST(LibraryQueryApply, ATitlePlacedAmongTheRowsMatchesTheListMadeAfresh)
{
    const QList<LibraryItem> library = placementLibrary();
    // Orders two items by their place in the library, looked up by id, since the item compared may
    // be the changed copy whose other fields no longer match. An id absent from the library would
    // come after all the others.
    const auto sourceBefore = [&library](const LibraryItem& a, const LibraryItem& b) {
        const auto row = [&library](const LibraryItem& item) {
            return std::find_if(
                library.cbegin(), library.cend(), [&item](const LibraryItem& each) { return each.id() == item.id(); });
        };
        return row(a) < row(b);
    };
    QList<LibraryQueryState> states;
    for (Sort order : { Sort::titleAscending, Sort::titleDescending, Sort::yearDescending, Sort::yearAscending,
             Sort::addedDescending, Sort::ratingDescending, Sort::lastPlayedDescending, Sort::runtimeDescending }) {
        // Each of the eight orders is tried without a filter and with the unwatched one, which
        // makes 16 states. With six films each taking the keys of six models, that is 576
        // placements.
        states.append({ .sort = order });
        states.append({ .watched = WatchedFilter::unwatched, .sort = order });
    }
    for (const LibraryQueryState& state : states) {
        for (qsizetype changed = 0; changed < library.size(); ++changed) {
            // The model may be the changed film itself; nothing changes then, and its row has to
            // come out where it was.
            for (const LibraryItem& model : library) {
                SCOPED_TRACE(QStringLiteral("ordre %1, filtre %2 : « %3 » comme « %4 »")
                                 .arg(int(state.sort))
                                 .arg(int(state.watched))
                                 .arg(library[changed].media.title, model.media.title)
                                 .toStdString());
                // Everything comes from the model except the id, so the film ties with its model
                // on every key and only the library order can separate them.
                LibraryItem after = model;
                after.media.id = library[changed].media.id;
                QList<LibraryItem> changedLibrary = library;
                changedLibrary[changed] = after;
                // Made from the library before the change, so the old version of the film may
                // still be among these rows when rowAmong is called.
                QList<LibraryItem> shown = LibraryQuery::apply(library, state);

                // The row returned counts the list without the film's old row: if the film stood
                // at 1 and belongs at the end of six, the answer is 5. That is why the old row is
                // removed before the insertion.
                const std::optional<qsizetype> row = LibraryQuery::rowAmong(shown, after, state, sourceBefore);

                shown.removeIf([&after](const LibraryItem& each) { return each.id() == after.id(); });
                // No row means that the filter now hides the film; removing the old one is then
                // the whole update.
                if (row)
                    shown.insert(*row, after);
                EXPECT_EQ(placedIDs(shown), placedIDs(LibraryQuery::apply(changedLibrary, state)));
            }
        }
    }
}

TEST(LibraryQueryApply, SearchKeepsRelevanceWhateverTheSort)
{
    const QList<LibraryItem> library = summerLibrary();
    LibraryQueryState state { .searchText = u"ete"_qs, .sort = Sort::titleDescending };
    const QStringList relevance = titles(LibraryQuery::apply(library, state));
    state.sort = Sort::yearAscending;
    EXPECT_EQ(titles(LibraryQuery::apply(library, state)), relevance);

    // Blank text is no search, so the filter and the chosen order apply again: 1998 is the one
    // year of the library in the 1990s.
    state.searchText = u" \t"_qs;
    state.decade = 1990;
    EXPECT_EQ(titles(LibraryQuery::apply(library, state)), QStringList { u"Le Voyage"_qs });
    state.decade.reset();
    EXPECT_EQ(titles(LibraryQuery::apply(library, state)), titles(LibraryQuery::sort(library, Sort::yearAscending)));
}

struct HaystackChange
{
    const char* name;
    // A plain function pointer, so the lambdas given to it cannot capture anything.
    void (*change)(LibraryItem&);
    QString found; ///< a word only the changed title holds
};

// GoogleTest finds this overload through the type's namespace and prints the row's name instead of
// its raw bytes.
void PrintTo(const HaystackChange& row, std::ostream* out)
{
    *out << row.name;
}

class HaystackCacheChangeTest : public testing::TestWithParam<HaystackChange>
{
};

// A new identification, refreshed credits or a new review change what a title is found by at once,
// whether or not the user data's date moved: the words it no longer holds stop finding it.
TEST_P(HaystackCacheChangeTest, FollowsWhatTheTextIsMadeOf)
{
    HaystackCache cache(10);
    LibraryItem item = titled(u"Titre provisoire"_qs, 1999);
    item.media.originalTitle = u"Ancien original"_qs;
    item.media.genres = { u"Ancien genre"_qs };
    item.media.directors = { u"Ancien réalisateur"_qs };
    item.media.creators = { u"Ancien créateur"_qs };
    item.media.cast = { CastMember { .id = 1, .name = u"Ancien acteur"_qs } };
    item.userData.comment = u"Ancienne critique"_qs;
    // None of the changes touches this date, so a cache that compared dates alone would return the
    // old text.
    item.userData.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(), Qt::UTC);
    // This call stores the text; without it the second call would have nothing outdated to give
    // back.
    const QString before = cache.haystack(item);

    GetParam().change(item);

    const QString after = cache.haystack(item);
    EXPECT_TRUE(after.contains(GetParam().found)) << after.toStdString();
    EXPECT_NE(after, before);
    // Equality with the text built directly from the item also proves that the replaced words are
    // gone, which looking for the new word could not.
    EXPECT_EQ(after, item.searchHaystack());
    EXPECT_EQ(cache.texts(item).foldedTitle, Text::folded(item.media.title));
}

// The words are written folded, as the cached text holds them. The names become parts of test
// names, so they may contain nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Parts, HaystackCacheChangeTest,
    testing::Values(
        HaystackChange { "title", [](LibraryItem& i) { i.media.title = u"La Deuxième Vie"_qs; }, u"deuxieme"_qs },
        HaystackChange {
            "originalTitle", [](LibraryItem& i) { i.media.originalTitle = u"Second Life"_qs; }, u"second life"_qs },
        HaystackChange { "genres", [](LibraryItem& i) { i.media.genres = { u"Épouvante"_qs }; }, u"epouvante"_qs },
        HaystackChange {
            "directors", [](LibraryItem& i) { i.media.directors = { u"Agnès Réal"_qs }; }, u"agnes real"_qs },
        HaystackChange {
            "creators", [](LibraryItem& i) { i.media.creators = { u"Créa Trice"_qs }; }, u"crea trice"_qs },
        HaystackChange { "cast",
            [](LibraryItem& i) { i.media.cast.prepend(CastMember { .id = 2, .name = u"Nouvelle Star"_qs }); },
            u"nouvelle star"_qs },
        HaystackChange { "year", [](LibraryItem& i) { i.media.year = 2024; }, u"2024"_qs },
        HaystackChange { "commentOfTheSameDate", [](LibraryItem& i) { i.userData.comment = u"Revu"_qs; }, u"revu"_qs }),
    [](const testing::TestParamInfo<HaystackChange>& info) { return info.param.name; });

TEST(HaystackCacheTest, EmptiesPastCapacity)
{
    // Three entries fit. The fourth title takes the count to 0 rather than to 3 or 4: going past
    // the capacity empties the whole cache, the newcomer included.
    HaystackCache cache(3);
    for (int i = 0; i < 3; ++i)
        (void)cache.haystack(titled(QString::number(i)));
    EXPECT_EQ(cache.size(), 3);
    (void)cache.haystack(titled(u"quatrième"_qs));
    EXPECT_EQ(cache.size(), 0);

    // Asking for room for 8 gives 10, and asking for 2 afterwards leaves it at 10.
    cache.reserveFor(8);
    EXPECT_EQ(cache.capacity(), 10);
    cache.reserveFor(2);
    EXPECT_EQ(cache.capacity(), 10);
}

} // namespace
