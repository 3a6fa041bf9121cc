/*
 * Checks how a flat list of releases is grouped into browsable titles. Releases built by the
 * helpers go to the static DiscoverFeed::group with a media kind and an order, and the tests
 * compare the titles, year and releases that come back. The tests share no state. The order of the
 * groups is read through their titles alone.
 */
#include "Services/Download/DiscoverFeed.h"

#include <gtest/gtest.h>

namespace {

ReleaseResult release(
    const QString& name, std::optional<int> seeders = std::nullopt, std::optional<QDateTime> date = std::nullopt)
{
    ReleaseResult result;
    result.title = name;
    result.seeders = seeders;
    result.date = std::move(date);
    return result;
}

QDateTime day(int d)
{
    return QDateTime(QDate(2026, 12, d), QTime(12, 0), Qt::UTC);
}

QStringList titles(const QList<DiscoverFeed::BrowsedTitle>& grouped)
{
    QStringList names;
    for (const DiscoverFeed::BrowsedTitle& title : grouped)
        names.append(title.title);
    return names;
}

} // namespace

// Case and accents do not split a group. The first release gives the title "Amélie" but has no
// year, so the year is the next one found, 2001, and the later 1999 is ignored.
TEST(DiscoverFeedTest, ReleasesOfOneTitleGroupUnderTheFirstSpellingAndTheFirstYear)
{
    const auto grouped = DiscoverFeed::group({ release("Amélie.1080p.BluRay"), release("AMELIE.2001.720p"),
                                                 release("Amelie.1999.2160p"), release("X.2020.1080p") },
        MediaKind::movie, DiscoverFeed::Order::popularity);

    ASSERT_EQ(grouped.size(), 1) << "a one-letter title is left out";
    EXPECT_EQ(grouped[0].title, "Amélie");
    EXPECT_EQ(grouped[0].year, 2001);
    EXPECT_EQ(grouped[0].releases.size(), 3);
    EXPECT_EQ(grouped[0].releases[1].title, "AMELIE.2001.720p");
}

TEST(DiscoverFeedTest, SeriesReleasesGroupWithoutTheirSeasonMarks)
{
    const auto grouped
        = DiscoverFeed::group({ release("Breaking.Bad.S01E01.720p"), release("Breaking.Bad.S02E03.1080p"),
                                  release("Dark.S01.COMPLETE.1080p") },
            MediaKind::series, DiscoverFeed::Order::popularity);

    EXPECT_EQ(titles(grouped), (QStringList { "Breaking Bad", "Dark" }));
    EXPECT_EQ(grouped[0].releases.size(), 2);
}

// By popularity 90 seeders come before 3, then the three without a count keep their input order,
// though Recent has a date. By newest the days run 9, 5, 1, then the two undated ones; topRated
// gives that same list here.
TEST(DiscoverFeedTest, OrdersSortStablyWithUnknownsLast)
{
    const QList<ReleaseResult> releases { release("Sans.Rien.2020"), release("Peu.Vu.2020", 3, day(1)),
        release("Tres.Vu.2020", 90, day(5)), release("Recent.2020", std::nullopt, day(9)),
        release("Autre.Sans.Rien.2020") };

    EXPECT_EQ(titles(DiscoverFeed::group(releases, MediaKind::movie, DiscoverFeed::Order::popularity)),
        (QStringList { "Tres Vu", "Peu Vu", "Sans Rien", "Recent", "Autre Sans Rien" }));
    const QStringList newest { "Recent", "Tres Vu", "Peu Vu", "Sans Rien", "Autre Sans Rien" };
    EXPECT_EQ(titles(DiscoverFeed::group(releases, MediaKind::movie, DiscoverFeed::Order::newest)), newest);
    EXPECT_EQ(titles(DiscoverFeed::group(releases, MediaKind::movie, DiscoverFeed::Order::topRated)), newest);
}

TEST(DiscoverFeedTest, EmptyListGroupsIntoNothing)
{
    EXPECT_TRUE(DiscoverFeed::group({}, MediaKind::series, DiscoverFeed::Order::newest).isEmpty());
}
