// The reviews' rules: which audience reviews look French and come first, when a card can grow,
// and how the account's own opinions are kept, searched, ordered and summed up.
#include "Library/ReviewRules.h"

#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace TitleFixtures;

namespace {

TMDBReview review(const QString& id, const std::optional<QString>& content)
{
    TMDBReview r;
    r.id = id;
    r.content = content;
    return r;
}

// What is not given stays absent, which keeps "no rating" apart from a rating of 0 in the cases
// below.
LibraryItem opinion(const QString& title, std::optional<qint64> rating, std::optional<QString> comment = std::nullopt,
    std::optional<QDateTime> updatedAt = std::nullopt)
{
    LibraryItem item = film(title);
    item.userData.rating = rating;
    item.userData.comment = comment;
    item.userData.updatedAt = updatedAt;
    return item;
}

QStringList titlesOf(const QList<LibraryItem>& items)
{
    QStringList titles;
    for (const LibraryItem& item : items)
        titles << item.media.title;
    return titles;
}

} // namespace

TEST(AudienceReviews, FrenchNeedsThreeDifferentMarkersBetweenSpaces)
{
    // A word counts once however often it appears, and only with a space on both sides. In the
    // first text "le" and "la" make two; adding "est" in the next one makes three. In the
    // capitals, "très", "la" and "est" count, while "UN" opens the text and "LÀ" closes it.
    const std::pair<std::optional<QString>, bool> cases[] = {
        { std::nullopt, false }, { QStringLiteral("x le a le b le c la d"), false }, // two markers, however often
        { QStringLiteral("x le a le b le c la d est e"), true },
        { QStringLiteral("Le film est bon, la fin aussi"), false }, // "Le" opens the text: no space before
        { QStringLiteral("un film très. la suite est"), false }, // "très" followed by a full stop
        { QStringLiteral("un film tres bon, la fin est"), false }, // without its accent
        { QStringLiteral("UN FILM TRÈS BON, LA FIN EST LÀ"), true }, // capitals match once lowered
    };
    for (const auto& [content, french] : cases)
        EXPECT_EQ(ReviewRules::looksFrench(content), french)
            << content.value_or(QStringLiteral("<absent>")).toStdString();
}

TEST(AudienceReviews, FrenchFirstKeepsTheOrderWithinEachGroup)
{
    const QString french = QStringLiteral("un film qui est dans la lignée");
    // French and other reviews are interleaved, and one has no content at all. D and E move ahead
    // without changing places, and A, B, C follow as given, the one without content among them.
    const QList<TMDBReview> given { review("A", QStringLiteral("great")), review("D", french),
        review("B", std::nullopt), review("E", french), review("C", QStringLiteral("fine")) };
    QStringList ids;
    for (const TMDBReview& r : ReviewRules::frenchFirst(given))
        ids << r.id;
    EXPECT_EQ(ids, QStringList({ "D", "E", "A", "B", "C" }));
}

TEST(AudienceReviews, SubtitleLengthAndRating)
{
    EXPECT_EQ(ReviewRules::audienceSubtitle(1), "1 avis publié sur TMDB");
    EXPECT_EQ(ReviewRules::audienceSubtitle(20), "20 avis publiés sur TMDB");
    // The bound itself is still short: 320 characters fit and 321 make a review long.
    EXPECT_FALSE(ReviewRules::isLong(QString(320, QLatin1Char('a'))));
    EXPECT_TRUE(ReviewRules::isLong(QString(321, QLatin1Char('a'))));
    // An accented letter written as two code points counts once.
    EXPECT_FALSE(
        ReviewRules::isLong(QString(320, QLatin1Char('e')).replace(QLatin1Char('e'), QStringLiteral("e\u0301"))));

    // The pill is missing at each level of absence in turn: no author details, details without a
    // rating, and a rating of 0. Only a rating above zero gives text.
    TMDBReview r = review("A", QString());
    EXPECT_EQ(ReviewRules::ratingPill(r), std::nullopt);
    r.authorDetails = TMDBReview::AuthorDetails {};
    EXPECT_EQ(ReviewRules::ratingPill(r), std::nullopt);
    r.authorDetails->rating = 0;
    EXPECT_EQ(ReviewRules::ratingPill(r), std::nullopt);
    r.authorDetails->rating = 8;
    EXPECT_EQ(ReviewRules::ratingPill(r), "8/10");
}

TEST(OwnReviews, KeptSearchedAndOrdered)
{
    const QDateTime base(QDate(2024, 5, 1), QTime(12, 0));
    // The entries cover what decides whether a title is kept: a rating alone, a comment alone or
    // both are enough, and a rating of 0 counts. "Sans avis" has no rating and a blank comment, so
    // it appears in none of the lists below.
    const QList<LibraryItem> library { opinion("Amélie", 8, std::nullopt, base),
        opinion("Sans avis", std::nullopt, QStringLiteral("  \n ")),
        opinion("Zodiac", 0, std::nullopt, base.addDays(2)),
        opinion("Épisode 10", std::nullopt, QStringLiteral("Très drôle"), base.addDays(1)), opinion("Épisode 9", 10),
        opinion("amour", 8, QStringLiteral("Bouleversant")) };
    using ReviewRules::Order;
    struct Case
    {
        Order order;
        QString query;
        QStringList titles;
    };
    // By date, Zodiac is two days after Amélie and Épisode 10 one day after, while the two undated
    // titles come last. By rating, the unrated Épisode 10 comes last in both directions, so worst
    // first is not simply best first reversed: Zodiac with 0 leads there. The query is trimmed and
    // its case ignored, so " \tAM " finds both titles starting with "am".
    const Case cases[] = {
        { Order::recent, {}, { "Zodiac", "Épisode 10", "Amélie", "Épisode 9", "amour" } },
        { Order::best, {}, { "Épisode 9", "Amélie", "amour", "Zodiac", "Épisode 10" } },
        { Order::worst, {}, { "Zodiac", "Amélie", "amour", "Épisode 9", "Épisode 10" } },
        { Order::recent, QStringLiteral(" \tAM "), { "Amélie", "amour" } },
        { Order::recent, QStringLiteral("bouleversant"), { "amour" } }, // found in the comment
        { Order::recent, QStringLiteral("episode"), {} }, // accents are not folded
    };
    for (const Case& c : cases)
        EXPECT_EQ(titlesOf(ReviewRules::reviewed(library, c.order, c.query)), c.titles) << c.query.toStdString();
    // Titles compare as a file browser does: digits by value, case ignored.
    const QStringList byTitle = titlesOf(ReviewRules::reviewed(library, Order::title, {}));
    EXPECT_LT(byTitle.indexOf("Épisode 9"), byTitle.indexOf("Épisode 10"));
    EXPECT_LT(byTitle.indexOf("Amélie"), byTitle.indexOf("amour"));
}

TEST(OwnReviews, SummaryAndStars)
{
    // With no rated title there is no mean to give, so a fixed sentence takes the place of the
    // figures, even though one review is listed.
    EXPECT_EQ(ReviewRules::summary({ opinion("Seul un mot", std::nullopt, QStringLiteral("Bien")) }, 1),
        "Vos notes et vos commentaires, réunis.");
    // The mean counts every rated title, the count only the listed ones.
    EXPECT_EQ(ReviewRules::summary({ opinion("A", 7), opinion("B", 0), opinion("C", 8) }, 1),
        "1 critiques — moyenne 2.5 / 5");
    // Two points make a star: 7 gives three full stars, a half one for the odd point and one
    // empty, always five in all.
    EXPECT_EQ(ReviewRules::stars(7),
        QStringList({ "star.fill", "star.fill", "star.fill", "star.leadinghalf.filled", "star" }));
    // The two ends of the scale, 10 and 0, give five full and five empty stars with no half
    // between.
    EXPECT_EQ(ReviewRules::stars(10), QStringList(5, QStringLiteral("star.fill")));
    EXPECT_EQ(ReviewRules::stars(0), QStringList(5, QStringLiteral("star")));
}
