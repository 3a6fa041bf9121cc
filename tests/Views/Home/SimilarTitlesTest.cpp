// The similar-titles section: the library part's filters and order, the catalogue part's filters,
// and fetches that end out of order or after the section dropped them.
#include "Home/SimilarTitles.h"

#include "Home/SimilarTitlesModel.h"
#include "HomeFixture.h"
#include "ItemNames.h"
#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace TitleFixtures;

namespace {

// The rating stays absent unless given, so a title without one adds nothing to the order and ties
// are left to the names.
LibraryItem titled(const QString& name, QStringList genres, std::optional<double> rating = std::nullopt,
    MediaKind kind = MediaKind::movie)
{
    LibraryItem item = kind == MediaKind::movie ? film(name) : series(name);
    item.media.genres = std::move(genres);
    item.media.tmdbRating = rating;
    return item;
}

} // namespace

TEST(SimilarTitlesTest, LibraryPartFiltersAndOrders)
{
    LibraryItem self = titled("Soi", { "Drame" });
    // Rated 9, it would come first if the dislike did not remove it.
    LibraryItem disliked = titled("Détesté", { "Drame" }, 9.0);
    disliked.userData.disliked = true;
    // Dropped in turn: the title itself by its id, "Accent" because accents are not folded, the
    // series for its kind, the one without genres, and the disliked one. Letter case is folded, so
    // "drame" and "DRAME" both match.
    const QList<LibraryItem> items { self, titled("alien", { "drame" }), titled("Alien", { "Drame" }),
        titled("Accent", { "Dráme" }), titled("Série", { "Drame" }, 9.0, MediaKind::series), titled("Sans genre", {}),
        disliked, titled("Bien noté", { "Thriller", "DRAME" }, 8.0) };

    const QList<LibraryItem> result
        = SimilarTitles::fromLibrary(items, TasteProfile::empty(), MediaKind::movie, { "Drame" }, self.media.id);

    // Rating / 20 first, then titles in code point order: "Alien" before "alien".
    EXPECT_EQ(itemNames(result), (QStringList { "Bien noté", "Alien", "alien" }));
    // With no genres to share, nothing can be similar, even with no title to exclude.
    EXPECT_TRUE(SimilarTitles::fromLibrary(items, TasteProfile::empty(), MediaKind::movie, {}, {}).isEmpty());
}

TEST(SimilarTitlesTest, TasteAffinityCountsBeforeRating)
{
    TasteProfile taste;
    taste.ranked = { { "Comédie", 4 }, { "Drame", 1 } };
    // By rating alone "Drame noté" would lead, 0.45 against 0.1. The taste ranks "Comédie" 4
    // against 1 for "Drame", and that outweighs it.
    const QList<LibraryItem> items { titled("Drame noté", { "Drame" }, 9.0), titled("Comédie", { "Comédie" }, 2.0) };
    EXPECT_EQ(itemNames(SimilarTitles::fromLibrary(items, taste, MediaKind::movie, { "Drame", "Comédie" }, {})),
        (QStringList { "Comédie", "Drame noté" }));

    QList<LibraryItem> many;
    for (int index = 0; index < 30; ++index)
        many.append(titled(QStringLiteral("T%1").arg(index, 2, 10, QLatin1Char('0')), { "Drame" }));
    EXPECT_EQ(SimilarTitles::fromLibrary(many, taste, MediaKind::movie, { "Drame" }, {}).size(), 18);
}

TEST(SimilarTitlesTest, CataloguePartDropsTheTitleAndDislikedTitlesOfEitherKind)
{
    // A series, although films are asked for below: a dislike removes a candidate by id whatever
    // its kind.
    LibraryItem dislikedSeries = titled("Détestée", { "Drame" }, std::nullopt, MediaKind::series);
    dislikedSeries.media.tmdbID = 30;
    dislikedSeries.userData.disliked = true;
    LibraryItem owned = titled("Possédé", { "Drame" });
    owned.media.tmdbID = 40;
    QList<MetadataCandidate> candidates { { 10, "Soi", "Soi" }, { 30, "Détestée", "" }, { 40, "Possédé", "" } };
    // Brings the list to 28 candidates. Removing the title itself and the disliked one leaves 26,
    // enough to fill the cap of 18 only if filtering comes before the cut.
    for (int id = 100; id < 125; ++id)
        candidates.append({ id, QStringLiteral("R%1").arg(id), "" });

    const QList<CatalogueEntry> kept
        = SimilarTitles::catalogue(candidates, { dislikedSeries, owned }, MediaKind::movie, 10);

    ASSERT_EQ(kept.size(), 18);
    EXPECT_EQ(kept[0].entry.candidate.id, 40);
    // An owned title is kept and linked to its library copy, not dropped.
    EXPECT_EQ(kept[0].entry.localID, owned.media.id);
    // The label stops at three genres, in the order given.
    EXPECT_EQ(
        SimilarTitles::sharedGenresLabel({ "Drame", "Crime", "Policier", "Thriller" }), "Drame · Crime · Policier");
    EXPECT_EQ(SimilarTitles::sharedGenresLabel({}), std::nullopt);
}

class SimilarTitlesModelTest : public HomeFixture
{
protected:
    // The store is opened before configure(), which takes the raw pointer as it is then. Every
    // test starts from this configured model.
    SimilarTitlesModelTest()
    {
        open();
        model.configure({ store.get(), fake.catalogue() });
    }

    SimilarTitlesModel model;
};

TEST_F(SimilarTitlesModelTest, ANewerTitleWinsOverALateOlderFetch)
{
    model.setTmdbID(1);
    fake.recommendations = { candidate(11, QStringLiteral("Après le premier")) };
    // The first answer is due at 3 s and the second at 1 s, so they arrive in the reverse of the
    // order they were asked for.
    fake.delay = 3s;
    model.appear();
    EXPECT_TRUE(model.isLoading());

    fake.recommendations = { candidate(22, QStringLiteral("Après le second")) };
    fake.delay = 1s;
    // On a visible section a new id starts its own fetch; no second appear() is needed.
    model.setTmdbID(2);
    EXPECT_TRUE(model.entries()->entries().isEmpty()) << "the previous title's list is emptied first";
    clock.advance(1s);
    EXPECT_EQ(titles(*model.entries()), QStringList { "Après le second" });
    EXPECT_FALSE(model.isLoading());
    // Reaches the 3 s of the older fetch, which must change neither the list nor the loading line.
    clock.advance(2s);
    EXPECT_EQ(titles(*model.entries()), QStringList { "Après le second" });
    EXPECT_FALSE(model.isLoading());
}

TEST_F(SimilarTitlesModelTest, NeitherADroppedFetchNorAMissingIDLeavesTheLoadingLineOn)
{
    model.setTmdbID(1);
    model.appear();
    ASSERT_TRUE(model.isLoading());
    // Clearing the id drops the fetch under way, and the loading line must go with it since no
    // answer will end it.
    model.setTmdbID(std::nullopt);
    EXPECT_FALSE(model.isLoading());

    model.setTmdbID(3);
    ASSERT_TRUE(model.isLoading());
    model.disappear();
    EXPECT_FALSE(model.isLoading());
    fake.recommendations = { candidate(5, QStringLiteral("Tardif")) };
    // Well past the moment of any pending answer, so a dropped fetch that still landed would fill
    // the list.
    clock.advance(5s);
    EXPECT_TRUE(model.entries()->entries().isEmpty());
    EXPECT_FALSE(model.isLoading());
}

// appear() is not called here: the library part follows the store without the section being shown.
TEST_F(SimilarTitlesModelTest, TheLibraryPartFollowsTheStore)
{
    const Media self = addTitle(QStringLiteral("Soi"), MediaKind::movie, { "Drame" });
    model.setGenres({ "Drame" });
    model.setLocalID(self.id);
    reload();
    // The only title shares the genre but is the section's own, excluded through its local id.
    EXPECT_EQ(model.fromLibrary()->count(), 0);
    addTitle(QStringLiteral("Voisin"), MediaKind::movie, { "drame" });
    reload();
    EXPECT_EQ(titles(model.fromLibrary()->items()), QStringList { "Voisin" });
}
