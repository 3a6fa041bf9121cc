// The audience reviews block of a title page against a fake TMDB: French-looking reviews first, six
// cards for every count, the newest load alone shown, expanded cards kept, nothing on failure.
#include "Detail/ReviewsSectionModel.h"
#include "LibraryStoreMetadataFixture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The text that must be recognised as French; the other short reviews are in English or, in the
// later tests, not compared for order.
const QString French = u"Un film qui est dans la lignée des grands."_s;

// A complete review as TMDB sends it. The rating 8.0 and this date are what the first test expects
// to read as "8/10" and "5 mars 2024".
QJsonObject reviewJson(const QString& id, const QString& content)
{
    return { { "id", id }, { "author", u"auteur-"_s + id }, { "content", content },
        { "created_at", "2024-03-05T10:12:00.000Z" }, { "author_details", QJsonObject { { "rating", 8.0 } } } };
}

// Wraps reviews as the single page of an answer, with the total taken from the list so that it
// agrees with the content.
FakeResponse page(const QList<QJsonObject>& reviews)
{
    QJsonArray results;
    for (const QJsonObject& review : reviews)
        results.append(review);
    return FakeResponse::json(QJsonDocument(QJsonObject { { "id", 1 }, { "page", 1 }, { "results", results },
                                                { "total_pages", 1 }, { "total_results", results.size() } })
                                  .toJson(QJsonDocument::Compact));
}

QStringList cardIDs(const AudienceReviewCards& cards)
{
    QStringList ids;
    for (const AudienceReviewCard& card : cards.rows())
        ids << card.reviewID;
    return ids;
}

class ReviewsSectionTest : public LibraryStoreMetadataFixture
{
protected:
    // The store must be open before make() hands it to a model, so it is opened ahead of each
    // test.
    void SetUp() override { openWithServers(); }

    /// A block made for `tmdbID`, as the page makes it.
    void make(ReviewsSectionModel& model, MediaKind kind, std::optional<qint64> tmdbID)
    {
        model.setStore(store.get());
        model.setKind(kind);
        model.setTmdbID(tmdbID);
        // Called last, as the QML engine does once an element's initial properties are set, so the
        // block starts with its store, kind and id known.
        model.componentComplete();
    }

    qsizetype reviewRequests() const
    {
        // The recorded requests are filtered by path, so whatever else the store asks of TMDB does
        // not disturb the count.
        const QList<RecordedRequest> all = tmdbHost.requests();
        return std::count_if(all.cbegin(), all.cend(),
            [](const RecordedRequest& request) { return request.path.endsWith(u"/reviews"); });
    }
};

TEST_F(ReviewsSectionTest, FrenchFirstSixCardsAndEveryReviewCounted)
{
    // French and English alternate on purpose: a list that already began with the French reviews
    // would not show any reordering.
    QList<QJsonObject> reviews { reviewJson(u"A"_s, u"Great film."_s), reviewJson(u"D"_s, French),
        reviewJson(u"B"_s, u"Fine."_s), reviewJson(u"E"_s, French), reviewJson(u"C"_s, u"Meh."_s) };
    // Five reviews and these fifteen make 20, well above the six cards, so the subtitle can be
    // told apart from the number of cards.
    for (int index = 0; index < 15; ++index)
        reviews.append(reviewJson(u"x%1"_s.arg(index), u"More."_s));
    tmdbHost.route("GET", u"/3/movie/603/reviews"_s, page(reviews));
    ReviewsSectionModel model;
    // The tester watches the card model while the load fills it and aborts the test if the rows
    // and their signals disagree.
    QAbstractItemModelTester tester(model.cards(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    make(model, MediaKind::movie, 603);
    EXPECT_TRUE(model.isLoading());

    ASSERT_TRUE(until([&] { return !model.isLoading(); }));
    // D and E move to the front and keep their order between them; A, B and C follow in theirs,
    // and x0 takes the sixth place.
    EXPECT_EQ(cardIDs(*model.cards()), QStringList({ u"D"_s, u"E"_s, u"A"_s, u"B"_s, u"C"_s, u"x0"_s }));
    EXPECT_EQ(model.subtitle(), u"20 avis publiés sur TMDB"_s);
    const AudienceReviewCard& first = model.cards()->rows().first();
    EXPECT_EQ(first.author, u"auteur-D"_s);
    EXPECT_EQ(first.ratingPill, u"8/10"_s);
    EXPECT_EQ(first.date, u"5 mars 2024"_s);
}

TEST_F(ReviewsSectionTest, MissingFieldsShowTheirPlainForms)
{
    const QString longText(321, u'a');
    tmdbHost.route("GET", u"/3/tv/1396/reviews"_s,
        page({ QJsonObject { { "id", "bare" } },
            QJsonObject { { "id", "zero" }, { "content", longText }, { "created_at", "2024" },
                { "author_details", QJsonObject { { "rating", 0.0 } } } } }));
    ReviewsSectionModel model;
    make(model, MediaKind::series, 1396);
    ASSERT_TRUE(until([&] { return !model.isLoading(); }));

    ASSERT_EQ(model.cards()->rows().size(), 2);
    const AudienceReviewCard& bare = model.cards()->rows()[0];
    EXPECT_EQ(bare.author, u"Anonyme"_s);
    EXPECT_EQ(bare.text, u""_s);
    EXPECT_FALSE(bare.isLong);
    EXPECT_EQ(bare.ratingPill, u""_s);
    EXPECT_EQ(bare.date, u""_s);
    const AudienceReviewCard& zero = model.cards()->rows()[1];
    EXPECT_EQ(zero.ratingPill, u""_s) << "a rating of 0 shows no pill";
    EXPECT_EQ(zero.date, u""_s) << "a date shorter than ten characters";
    EXPECT_TRUE(zero.isLong);
    EXPECT_EQ(model.subtitle(), u"2 avis publiés sur TMDB"_s);
}

TEST_F(ReviewsSectionTest, WithoutAnIdOrOnFailureTheBlockStaysEmpty)
{
    tmdbHost.route("GET", u"/3/movie/404/reviews"_s, FakeResponse::json(R"({"status_message":"absent"})", 404));
    ReviewsSectionModel withoutID;
    make(withoutID, MediaKind::movie, std::nullopt);
    // Without an id there is nothing to wait for, so the block must not even begin in the loading
    // state.
    EXPECT_FALSE(withoutID.isLoading());
    EXPECT_FALSE(withoutID.hasReviews());
    EXPECT_EQ(reviewRequests(), 0) << "no request without a TMDB id";

    ReviewsSectionModel failing;
    make(failing, MediaKind::movie, 404);
    // A failed answer must end the loading too; the block then looks the same as one without
    // reviews.
    ASSERT_TRUE(until([&] { return !failing.isLoading(); }));
    EXPECT_FALSE(failing.hasReviews());
    EXPECT_EQ(failing.cards()->rowCount(), 0);
}

TEST_F(ReviewsSectionTest, ANewIdReplacesTheLoadUnderWayAndExpandedCardsStayExpanded)
{
    FakeResponse slow = page({ reviewJson(u"old"_s, u"Ancien."_s) });
    // The delay keeps the answer for id 2 on its way while id 3 is set and loaded.
    slow.delay = std::chrono::milliseconds(400);
    tmdbHost.route("GET", u"/3/movie/1/reviews"_s, page({ reviewJson(u"first"_s, QString(400, u'a')) }));
    tmdbHost.route("GET", u"/3/movie/2/reviews"_s, slow);
    tmdbHost.route("GET", u"/3/movie/3/reviews"_s, page({ reviewJson(u"new"_s, u"Nouveau."_s) }));
    ReviewsSectionModel model;
    make(model, MediaKind::movie, 1);
    ASSERT_TRUE(until([&] { return !model.isLoading(); }));
    // Expansion is asked for by review id, not by row, which is what lets it outlive the cards.
    model.toggle(u"first"_s);
    EXPECT_TRUE(model.cards()->rows().first().expanded);

    model.setTmdbID(2);
    EXPECT_FALSE(model.hasReviews()) << "a new id empties the block at once";
    EXPECT_TRUE(model.isLoading());
    // Set without waiting for id 2, so two loads overlap and the block must follow the later one.
    model.setTmdbID(3);
    ASSERT_TRUE(until([&] { return !model.isLoading(); }));
    EXPECT_EQ(cardIDs(*model.cards()), QStringList { u"new"_s });
    // The slow answer for the replaced id arrives late and changes nothing.
    ASSERT_TRUE(until([&] { return reviewRequests() == 3; }));
    // 600 ms is longer than the 400 ms delay, so the late answer has had time to come in before
    // the cards are checked again.
    QTest::qWait(600);
    EXPECT_EQ(cardIDs(*model.cards()), QStringList { u"new"_s });
    EXPECT_FALSE(model.isLoading());
    // The review "first" is not among the cards now shown, yet its id is remembered.
    EXPECT_TRUE(model.expanded().contains(u"first"_s)) << "a reload keeps the expanded ids";

    // Going back to id 1 builds its card anew, and the card must come up expanded from the
    // remembered id without another toggle.
    model.setTmdbID(1);
    ASSERT_TRUE(until([&] { return !model.isLoading(); }));
    EXPECT_TRUE(model.cards()->rows().first().expanded);
    model.toggle(u"first"_s);
    EXPECT_FALSE(model.cards()->rows().first().expanded);
}

} // namespace
