// The home screen's rules as plain functions: the genre draw against an independent SplitMix64
// reference, the genre rows, the fingerprint, the row texts, the suggestion seed and the wish list.
#include "Home/HomeRules.h"

#include "Home/SeededGenerator.h"
#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace TitleFixtures;

namespace {

// The kind only chooses which fixture builds the title; the genres are then set the same way for
// both.
LibraryItem withGenres(const QString& name, QStringList genres, MediaKind kind = MediaKind::movie)
{
    LibraryItem item = kind == MediaKind::movie ? film(name) : series(name);
    item.media.genres = std::move(genres);
    return item;
}

// Each name three times, so every one qualifies.
QList<LibraryItem> libraryNaming(const QStringList& genres)
{
    QList<LibraryItem> items;
    // Copies are the outer loop, so genres alternate through the library instead of standing in
    // blocks. The copy number ends each title: "Drame0", "Drame1", "Drame2".
    for (int copy = 0; copy < 3; ++copy) {
        for (const QString& genre : genres)
            items.append(withGenres(genre + QString::number(copy), { genre }));
    }
    return items;
}

// Twice the four genres a draw keeps, so the seed decides which appear. The list is not in code
// point order, which would start with Action, Animation, Aventure.
const QStringList EightGenres { "Thriller", "Action", "Science-Fiction", "Animation", "Drame", "Crime", "Aventure",
    "Comédie" };

} // namespace

// Checks three outputs in a row, so both the mixing of a value and the step from one state to the
// next are fixed. Any change to either would alter the genres drawn for a given seed.
TEST(SeededGeneratorTest, MatchesTheReferenceSplitMix64Sequence)
{
    SeededGenerator generator(0);
    EXPECT_EQ(generator.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(generator.next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(generator.next(), 0x06C45D188009454FULL);
}

TEST(GenreDrawTest, DrawsFourGenresAsTheReferenceShuffleDoes)
{
    // Expected values from an independent implementation of the same draw.
    struct Case
    {
        quint64 seed;
        QStringList expected;
    };
    // The seeds include 0 and one near the top of the 64-bit range, where the generator's
    // additions wrap around. Different seeds may agree: the last two cases expect the same four
    // genres.
    const Case cases[] = {
        { 42, { "Drame", "Aventure", "Comédie", "Crime" } },
        { 7, { "Comédie", "Animation", "Thriller", "Drame" } },
        { 0xFFFFFFFFFFFFFFFEULL, { "Thriller", "Science-Fiction", "Animation", "Comédie" } },
        { 0, { "Comédie", "Animation", "Thriller", "Action" } },
        { 0x9E3779B97F4A7C15ULL, { "Comédie", "Animation", "Thriller", "Action" } },
    };
    // Each genre is named three times by libraryNaming(), so all eight qualify and only the seed
    // separates the cases. The seed is printed when one fails.
    for (const Case& c : cases)
        EXPECT_EQ(HomeRules::genreHighlights(libraryNaming(EightGenres), c.seed), c.expected) << c.seed;
}

// Reversing the library keeps the names and their counts but changes the order in which they are
// met. The draw can only stay the same if the names are put in a fixed order before the seed is
// used.
TEST(GenreDrawTest, DependsOnTheSetOfNamesNotOnTheLibraryOrder)
{
    QList<LibraryItem> items = libraryNaming(EightGenres);
    const QStringList before = HomeRules::genreHighlights(items, 42);
    std::reverse(items.begin(), items.end());
    EXPECT_EQ(HomeRules::genreHighlights(items, 42), before);
}

TEST(GenreDrawTest, FewQualifyingGenresComeInCodePointOrderWithoutADraw)
{
    // Up to four qualifying genres are all kept, so there is nothing to draw. Four is the edge:
    // that case still comes back sorted.
    struct Case
    {
        QStringList genres;
        QStringList expected;
    };
    const Case cases[] = {
        { {}, {} },
        { { "Drame", "Comédie", "Action" }, { "Action", "Comédie", "Drame" } },
        { { "Drame", "Comédie", "Action", "Western" }, { "Action", "Comédie", "Drame", "Western" } },
        // Accented capitals sort after plain ones in code point order.
        { { "Érotique", "Western", "Action" }, { "Action", "Western", "Érotique" } },
    };
    for (const Case& c : cases) {
        // Two unlike seeds must give the same answer, which shows that the seed plays no part
        // here.
        for (quint64 seed : { 1ULL, 99ULL })
            EXPECT_EQ(HomeRules::genreHighlights(libraryNaming(c.genres), seed), c.expected);
    }
}

TEST(GenreDrawTest, CountsNamesExactlyAndNeedsThreeMentions)
{
    // "Drame" has two mentions and "drame" one: together they would reach three, but case is not
    // folded, so neither qualifies. "Comédie" gets there with two mentions in D and one in E,
    // because mentions count and not titles. "Western" stops at two.
    const QList<LibraryItem> items { withGenres("A", { "Drame" }), withGenres("B", { "Drame" }),
        withGenres("C", { "drame" }), withGenres("D", { "Comédie", "Comédie" }), withGenres("E", { "Comédie" }),
        withGenres("F", { "Western" }), withGenres("G", { "Western" }) };
    EXPECT_EQ(HomeRules::genreHighlights(items, 5), QStringList { "Comédie" });
}

TEST(GenreRowsTest, FillsEachRowInLibraryOrderUpToEighteen)
{
    QList<LibraryItem> items;
    for (int index = 0; index < 40; ++index)
        items.append(withGenres(QStringLiteral("Comédie %1").arg(index), { "Comédie" }));
    // Placed second, among the comedies, to show that it takes no place in their row: that row
    // still runs from "Comédie 0" to "Comédie 17".
    items.insert(1, withGenres("Deux fois", { "Drame", "Drame", "Drame" }));
    items.append(withGenres("Série drôle", { "Comédie" }, MediaKind::series));

    // Only two genres qualify, so the seed has no effect and code point order puts "Comédie"
    // before "Drame".
    const QList<HomeRules::GenreRow> rows = HomeRules::genreRows(items, 3);

    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].genre, "Comédie");
    ASSERT_EQ(rows[0].items.size(), 18);
    EXPECT_EQ(rows[0].items[0].media.title, "Comédie 0");
    EXPECT_EQ(rows[0].items[17].media.title, "Comédie 17");
    // A title naming a genre three times fills that row three times.
    EXPECT_EQ(rows[1].genre, "Drame");
    EXPECT_EQ(rows[1].items.size(), 3);
}

TEST(FingerprintTest, FollowsIdentitiesAndIdentificationStatesOnly)
{
    LibraryItem a = withGenres("A", { "Drame" });
    LibraryItem b = withGenres("B", { "Comédie" });
    const size_t base = HomeRules::fingerprint({ a, b });

    // A copy keeps the id of the first title. Title, genres and the favourite mark then change,
    // and none of them may move the fingerprint, or such edits would look like a different
    // library.
    LibraryItem renamed = a;
    renamed.media.title = "Autre";
    renamed.media.genres = { "Western" };
    renamed.userData.favorite = true;
    EXPECT_EQ(HomeRules::fingerprint({ renamed, b }), base);

    // Same id, other identification state: this has to change the value, as a title may enter or
    // leave the unidentified row without the count changing.
    LibraryItem failed = a;
    failed.media.metadataState = MetadataState::failed;
    EXPECT_NE(HomeRules::fingerprint({ failed, b }), base);
    // Order and length count too: the same two titles swapped, or one of them missing, give
    // another value.
    EXPECT_NE(HomeRules::fingerprint({ b, a }), base);
    EXPECT_NE(HomeRules::fingerprint({ a }), base);
}

TEST(UnidentifiedTest, KeepsUnmatchedAndFailedTitlesInOrder)
{
    QList<LibraryItem> items;
    // Each title is named after its state, so the result itself tells which states were kept.
    // Pending and matched drop out, and failed stays ahead of unmatched because the input had them
    // so.
    for (MetadataState state :
        { MetadataState::failed, MetadataState::pending, MetadataState::unmatched, MetadataState::matched }) {
        LibraryItem item = film(rawValue(state));
        item.media.metadataState = state;
        items.append(item);
    }
    const QList<LibraryItem> result = HomeRules::unidentified(items);
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].media.title, "failed");
    EXPECT_EQ(result[1].media.title, "unmatched");
}

TEST(HomeTextsTest, CountsAndTitles)
{
    EXPECT_EQ(HomeRules::wishlistSubtitle(1), "1 titre mis de côté");
    EXPECT_EQ(HomeRules::wishlistSubtitle(3), "3 titres mis de côté");
    // Nothing in progress gives no subtitle at all, rather than a text with a zero.
    EXPECT_EQ(HomeRules::continueSubtitle(0), std::nullopt);
    EXPECT_EQ(HomeRules::continueSubtitle(1), "1 titre en cours");
    EXPECT_EQ(HomeRules::continueSubtitle(4), "4 titres en cours");
    // Without a seed title the row falls back to a general heading.
    EXPECT_EQ(HomeRules::suggestionTitle(std::nullopt), "Suggestions pour vous");
    EXPECT_EQ(HomeRules::suggestionTitle(QStringLiteral("Lupin")), "Parce que vous avez regardé Lupin");
}

// The rows' headers count in the singular up to 1, as French does.
TEST(HomeTextsTest, HeaderCountsAgreeWithTheirNumber)
{
    const struct
    {
        // The expected texts are narrow literals holding accented letters, hence the explicit
        // fromUtf8() when they are compared.
        qsizetype count;
        const char* films;
        const char* series;
    } cases[] = {
        { 0, "0 titre", "0 série" },
        { 1, "1 titre", "1 série" },
        { 2, "2 titres", "2 séries" },
        { 20, "20 titres", "20 séries" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HomeRules::filmCount(c.count), QString::fromUtf8(c.films)) << c.count;
        EXPECT_EQ(HomeRules::seriesCount(c.count), QString::fromUtf8(c.series)) << c.count;
    }
}

TEST(HomeTextsTest, TasteLabelNamesThreeTopGenresInLowerCase)
{
    // An empty taste gives no label, not an introduction with nothing after it.
    EXPECT_EQ(HomeRules::tasteLabel(TasteProfile::empty()), std::nullopt);
    TasteProfile taste;
    // Already ranked from strongest to weakest. The label takes the first three in that order, so
    // "Western", fourth, is left out.
    taste.ranked = { { "Drame", 5 }, { "Comédie", 4 }, { "Thriller", 3 }, { "Western", 2 } };
    EXPECT_EQ(HomeRules::tasteLabel(taste), "D'après vos favoris et vos notes — drame, comédie, thriller");
}

TEST(CardWidthTest, ByDensityAndTelevisionMode)
{
    using D = AppSettings::PosterDensity;
    EXPECT_DOUBLE_EQ(HomeRules::cardWidth(D::compact, false), 148);
    EXPECT_DOUBLE_EQ(HomeRules::cardWidth(D::comfortable, false), 186);
    EXPECT_DOUBLE_EQ(HomeRules::cardWidth(D::large, false), 232);
    // Television mode scales the width of the chosen density by 1.45: 232 becomes 336.4.
    EXPECT_DOUBLE_EQ(HomeRules::cardWidth(D::large, true), 232 * 1.45);
}

TEST(NewestAddedFirstTest, SortsByAddedDateKeepingTiesInOrder)
{
    // A fixed UTC date, so the order does not depend on the machine's clock or time zone.
    const QDateTime day(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    QList<LibraryItem> items { film("Vieux"), film("Égal 1"), film("Récent"), film("Égal 2") };
    items[0].media.addedAt = day;
    items[1].media.addedAt = day.addDays(1);
    items[2].media.addedAt = day.addDays(5);
    items[3].media.addedAt = day.addDays(1);
    // Returns titles only, which makes the order and the cut easy to compare for several limits.
    const auto newest = [&items](qsizetype limit) {
        QStringList titles;
        for (const LibraryItem& item : HomeRules::newestAddedFirst(items, limit))
            titles.append(item.media.title);
        return titles;
    };
    EXPECT_EQ(newest(items.size()), (QStringList { "Récent", "Égal 1", "Égal 2", "Vieux" }));
    // A limit above the size gives the whole list, four titles here, without reading past its end.
    EXPECT_EQ(newest(10), (QStringList { "Récent", "Égal 1", "Égal 2", "Vieux" }));
    // "Égal 1" and "Égal 2" share a date, and the earlier in the list must be the one kept. A
    // partial sort that ignores the original order of ties could keep the other.
    EXPECT_EQ(newest(2), (QStringList { "Récent", "Égal 1" })); // the cut falls between the ties
    EXPECT_TRUE(newest(0).isEmpty());
}

// The home's film and series rows are chosen from the whole list: a title of the other kind takes
// no place, even when it is newer, and the kept titles are those a list of that kind would give.
TEST(NewestAddedFirstTest, OfOneKindAmongTheWholeList)
{
    const QDateTime day(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    QList<LibraryItem> items { series("Série neuve"), film("Film ancien"), film("Film égal A"),
        series("Série ancienne"), film("Film égal B") };
    // Days added, in the order of the titles above: the new series is the newest of all, and the
    // two equal films share day 4 with an older series between them.
    const qsizetype added[] = { 9, 1, 4, 0, 4 };
    for (qsizetype row = 0; row < items.size(); ++row)
        items[row].media.addedAt = day.addDays(added[row]);
    const auto newest = [&items](qsizetype limit, MediaKind kind) {
        QStringList titles;
        for (const LibraryItem& item : HomeRules::newestAddedFirst(items, limit, kind))
            titles.append(item.media.title);
        return titles;
    };
    // The kind has to be filtered before the limit applies. Cutting first would keep "Série neuve"
    // and "Film égal A", leaving one film where two are asked for.
    EXPECT_EQ(newest(2, MediaKind::movie), (QStringList { "Film égal A", "Film égal B" }));
    EXPECT_EQ(newest(18, MediaKind::movie), (QStringList { "Film égal A", "Film égal B", "Film ancien" }));
    EXPECT_EQ(newest(18, MediaKind::series), (QStringList { "Série neuve", "Série ancienne" }));
    // Counts the whole list with no cap, which is what a row's header needs when it holds fewer
    // posters than there are titles.
    EXPECT_EQ(HomeRules::titlesOfKind(items, MediaKind::movie), 3);
    EXPECT_EQ(HomeRules::titlesOfKind(items, MediaKind::series), 2);
    EXPECT_EQ(HomeRules::titlesOfKind({}, MediaKind::series), 0);
}

TEST(SuggestionSeedTest, LatestEngagedTitleWithATmdbIDElseTheFirstWithOne)
{
    const QDateTime day(QDate(2026, 3, 1), QTime(20, 0), Qt::UTC);
    // Takes the title by value and returns the played copy, so the originals stay unplayed and can
    // be used again in other cases. The position is out of 100 and so reads as a percentage.
    const auto played = [&](LibraryItem item, double position, bool watched, int daysAgo) {
        const VideoFile file = addFile(item);
        setProgress(item, file, position, 100, watched);
        // Set after setProgress() so that this date is the one that stands; the cases are told
        // apart by how many days ago each title was played.
        item.progress[file.id].lastPlayedAt = day.addDays(-daysAgo);
        return item;
    };
    LibraryItem noID = film("Sans TMDB");
    LibraryItem first = film("Premier");
    first.media.tmdbID = 1;
    LibraryItem barely = film("À peine");
    barely.media.tmdbID = 2;
    LibraryItem watched = film("Vu");
    watched.media.tmdbID = 3;
    LibraryItem halfway = film("À moitié");
    halfway.media.tmdbID = 4;

    struct Case
    {
        const char* name;
        QList<LibraryItem> items;
        std::optional<QString> expected;
    };
    // Two passes are at work: the most recently played title that was really engaged and has a
    // TMDB id, else the first in the list with an id. In the third case the film played 1 day ago
    // beats the one from 5 days ago, though "Premier" comes first.
    const Case cases[] = {
        { "nothing played: the first with an id", { noID, first, barely }, QStringLiteral("Premier") },
        { "0.3 % does not count", { noID, first, played(barely, 0.3, false, 0) }, QStringLiteral("Premier") },
        { "the latest played wins", { first, played(watched, 100, true, 5), played(halfway, 50, false, 1) },
            QStringLiteral("À moitié") },
        { "a watched title counts", { first, played(watched, 100, true, 2) }, QStringLiteral("Vu") },
        { "engaged without an id is skipped", { played(noID, 50, false, 0), first }, QStringLiteral("Premier") },
        { "no id at all", { noID }, std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<LibraryItem> seed = HomeRules::suggestionSeed(c.items);
        // Turned into an optional title, so that "no seed" compares as its own result and not as
        // an empty name.
        EXPECT_EQ(seed ? std::optional(seed->media.title) : std::nullopt, c.expected) << c.name;
    }
}

TEST(WishlistEntriesTest, EveryEntryKeepsItsOwnKind)
{
    // Both wishes carry the id 603 on purpose of the test: TMDB numbers films and series
    // separately, so an id means nothing without its kind.
    WishlistEntry wishedFilm { 603, MediaKind::movie, "Matrix", std::nullopt, 1999, "https://image/a.jpg", {} };
    WishlistEntry wishedSeries { 603, MediaKind::series, "Série 603", "Original", 2020, std::nullopt, {} };

    const QList<CatalogueEntry> entries = HomeRules::wishlistEntries({ wishedFilm, wishedSeries });

    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].kind, MediaKind::movie);
    EXPECT_EQ(entries[1].kind, MediaKind::series);
    // A missing original title becomes an empty string; the displayed title is not copied into it.
    EXPECT_EQ(entries[0].entry.candidate.originalTitle, "");
    EXPECT_EQ(entries[1].entry.candidate.originalTitle, "Original");
    EXPECT_EQ(entries[0].entry.candidate.posterURL, "https://image/a.jpg");
    // The function receives the wishes alone, without the library, so it has no title to link them
    // to.
    EXPECT_FALSE(entries[1].entry.localID.has_value());
}

TEST(CatalogueEntriesTest, LibraryIDOnlyForTheSameKind)
{
    LibraryItem ownedSeries = series("Possédée");
    ownedSeries.media.tmdbID = 77;
    LibraryItem ownedFilm = film("Possédé");
    ownedFilm.media.tmdbID = 78;
    const QList<MetadataCandidate> candidates { { 77, "A", "A" }, { 78, "B", "B" } };

    // Films are asked for. Id 77 is owned, but as a series, so it must not be linked; id 78 is
    // owned as a film and gets its library id.
    const QList<CatalogueEntry> films
        = CatalogueEntries::fromCandidates(candidates, MediaKind::movie, { ownedSeries, ownedFilm }, 18);

    EXPECT_FALSE(films[0].entry.localID.has_value());
    EXPECT_EQ(films[1].entry.localID, ownedFilm.media.id);
    // The last argument caps the result: two candidates, one entry.
    EXPECT_EQ(CatalogueEntries::fromCandidates(candidates, MediaKind::movie, {}, 1).size(), 1);
}
