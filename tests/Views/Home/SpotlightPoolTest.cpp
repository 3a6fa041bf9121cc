// The spotlight's pool stages, with shuffles that keep their order so that each stage's choice shows.
#include "Home/SpotlightPool.h"

#include "ItemNames.h"
#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace TitleFixtures;

namespace {

// The backdrop address is derived from the name, and passing false leaves it unset. Ratings
// default to none, so a title made with just a name is not well rated and can enter the pool as
// filler but not through the rated stage.
LibraryItem spotlit(const QString& name, bool backdrop = true, std::optional<double> imdb = std::nullopt,
    std::optional<double> tmdb = std::nullopt)
{
    LibraryItem item = film(name);
    if (backdrop)
        item.media.backdropURL = QStringLiteral("https://images.example/") + name;
    item.media.imdbRating = imdb;
    item.media.tmdbRating = tmdb;
    return item;
}

QList<LibraryItem> build(
    const QList<LibraryItem>& watching, const QList<LibraryItem>& favorites, const QList<LibraryItem>& items)
{
    // A shuffle that does nothing leaves the indexes in input order, so an expected pool can be
    // written down name by name.
    return SpotlightPool::build(watching, favorites, items, [](QList<qsizetype>&) {});
}

} // namespace

TEST(SpotlightPoolTest, StagesFillUpToTheirTotals)
{
    const QList<LibraryItem> watching { spotlit("W1"), spotlit("W2"), spotlit("W3"), spotlit("W4") };
    const QList<LibraryItem> favorites { spotlit("W1"), spotlit("F1"), spotlit("F2"), spotlit("F3"), spotlit("F4") };
    // W1 now occurs twice here, besides being in both shorter lists, yet the pool must hold it
    // once.
    QList<LibraryItem> items = watching + favorites;
    // T0 to T9 are rated 8.0 and the other twenty have no rating, so there are more rated titles
    // than their stage takes.
    for (int index = 0; index < 30; ++index)
        items.append(spotlit(QStringLiteral("T%1").arg(index), true, index < 10 ? std::optional(8.0) : std::nullopt));

    const QList<LibraryItem> pool = build(watching, favorites, items);

    // 3 watched, 3 favourites, 8 well rated and 4 fillers make 18.
    ASSERT_EQ(pool.size(), 18);
    // W1 is already taken when the favourites' turn comes, so that stage skips it and still finds
    // three: F1, F2 and F3.
    EXPECT_EQ(itemNames(pool).mid(0, 6), (QStringList { "W1", "W2", "W3", "F1", "F2", "F3" }));
    EXPECT_EQ(itemNames(pool).mid(6, 8), (QStringList { "T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7" }));
    // The last stage goes through the library in order and takes what earlier stages left over:
    // W4, F4, then T8 and T9. It stops at 18, before the unrated T10.
    EXPECT_EQ(itemNames(pool).mid(14), (QStringList { "W4", "F4", "T8", "T9" }));
}

TEST(SpotlightPoolTest, RatingsAndBackdropsDecideWhoEnters)
{
    struct Case
    {
        const char* name;
        LibraryItem item;
        bool wellRated;
    };
    const Case cases[] = {
        { "IMDb exactly 7.5", spotlit("a", true, 7.5), true },
        { "IMDb wins over TMDB", spotlit("b", true, 6.0, 8.0), false },
        { "TMDB when no IMDb", spotlit("c", true, std::nullopt, 7.5), true },
        { "no rating", spotlit("d"), false },
    };
    for (const Case& c : cases) {
        // A well-rated title enters before the filler title that comes first in the library.
        const QList<LibraryItem> pool = build({}, {}, { spotlit("filler"), c.item });
        // Both titles fit in the pool, so the rating shows in which of them is first, not in which
        // is present.
        EXPECT_EQ(pool.first().media.title == c.item.media.title, c.wellRated) << c.name;
    }
    // A rating of 9.0 and a place in all three lists must not make up for the missing backdrop.
    const LibraryItem bare = spotlit("sans", false, 9.0);
    EXPECT_TRUE(build({ bare }, { bare }, { bare }).isEmpty()) << "no backdrop, never";
}

TEST(SpotlightPoolTest, TheShufflesAreUniformAndFresh)
{
    QList<LibraryItem> items;
    for (int index = 0; index < 4; ++index)
        items.append(spotlit(QString::number(index)));
    QSet<QString> orders;
    // Four titles have 4! = 24 orders. With a uniform shuffle, the chance that 400 draws miss at
    // least one of them is about one in a million, so the exact count below is a stable check.
    for (int draw = 0; draw < 400; ++draw)
        orders.insert(
            itemNames(SpotlightPool::build({}, {}, items, SpotlightPool::randomShuffle)).join(QLatin1Char(',')));
    EXPECT_EQ(orders.size(), 24) << "every order of four titles occurs";
}

TEST(SpotlightPoolTest, IndexWrapsBothWays)
{
    EXPECT_EQ(SpotlightPool::advanced(2, 3), 0);
    EXPECT_EQ(SpotlightPool::advanced(0, 3), 1);
    // In C++ the remainder of -1 by 3 is -1, so stepping back from the first title has to be
    // brought into range to give 2.
    EXPECT_EQ(SpotlightPool::stepped(0, -1, 3), 2);
    EXPECT_EQ(SpotlightPool::stepped(2, 1, 3), 0);
    // An empty pool gives index 0; a remainder by zero would be undefined.
    EXPECT_EQ(SpotlightPool::stepped(0, 1, 0), 0);
    // The index counts from zero and the text from one, so index 2 reads as 3.
    EXPECT_EQ(SpotlightPool::positionText(2, 12), "3 sur 12");
}
