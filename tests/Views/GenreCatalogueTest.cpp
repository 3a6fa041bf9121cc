// A genre's catalogue against a fake TMDB and OMDb: batches of three pages, duplicates kept once,
// the end of the catalogue, failed pages told and asked again, orders, owned titles, ratings, and
// restarts that begin a new generation so that a batch still travelling from an earlier visit
// changes nothing.
#include "App/AppState.h"
#include "Library/GenreCatalogueModel.h"
#include "LibraryStoreMetadataFixture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Tri = GenreCatalogueModel::Tri;

// One title as the fake TMDB will send it. A rating or year left unset makes `page` leave its key
// out, so the model meets a missing field and not a zero. As an aggregate it can be written { 205
// } or { 1, 6.0, 2001 } in the tests, which makes the order of the fields matter.
struct Title
{
    qint64 id;
    std::optional<double> rating = std::nullopt;
    std::optional<int> year = std::nullopt;
    QString originalTitle = {};
};

// Builds one discover answer. Series carry their name and date under other keys than films, so a
// page served for the wrong kind would reach the model without titles. The "page" field stays 1
// whatever was asked and no total is sent: the tests tell pages apart by the request, and the
// model has to find the end from the titles themselves.
QByteArray page(const QList<Title>& titles, MediaKind kind = MediaKind::movie)
{
    const bool series = kind == MediaKind::series;
    QJsonArray results;
    for (const Title& title : titles) {
        // The shown name is made from the id, which lets the OMDb test expect "Titre 2" for id 2.
        // The original title is written even when it was not set.
        QJsonObject object { { "id", title.id },
            { series ? "name" : "title", QStringLiteral("Titre %1").arg(title.id) },
            { "original_" + QString(series ? "name" : "title"), title.originalTitle } };
        if (title.rating)
            object.insert("vote_average", *title.rating);
        // Month and day are fixed, so titles of the same year tie when ordered by date.
        if (title.year)
            object.insert(series ? "first_air_date" : "release_date", QStringLiteral("%1-05-06").arg(*title.year));
        results.append(object);
    }
    return QJsonDocument(QJsonObject { { "page", 1 }, { "results", results } }).toJson(QJsonDocument::Compact);
}

/// Twenty titles per page, ids page × 100 + 1 to 20.
QList<Title> fullPage(int number)
{
    QList<Title> titles;
    for (int index = 1; index <= 20; ++index)
        titles.append(Title { number * 100 + index });
    // Page 3, for example, gives 301 to 320. As a page has fewer than 100 titles, two full pages
    // never share an id, and a repeat has to be added on purpose.
    return titles;
}

// Reads the page number from the request itself. A value that is not a number would read as 0,
// which matches no page the tests expect.
qint64 pageAsked(const RecordedRequest& request)
{
    return request.queryValue(QStringLiteral("page")).toLongLong();
}

} // namespace

// Wires the model to a store and an app state for genre 28, without starting a load: each test
// does that with recommencer(). From there a test waits with settled(), then compares what the
// server was asked with what the model shows.
class GenreCatalogueTest : public LibraryStoreMetadataFixture
{
protected:
    GenreCatalogueTest()
        : appState(*defaults)
    {
    }

    void SetUp() override
    {
        openWithServers();
        catalogue.setStore(store.get());
        catalogue.setAppState(&appState);
        catalogue.setGenreID(28);
    }

    /// Answers each film page with what `pages` gives for its number.
    void serve(std::function<QList<Title>(qint64)> pages, std::chrono::milliseconds delay = {})
    {
        // The handler runs long after serve() has returned, so it keeps its own copies of `pages`
        // and `delay`; captured references would dangle.
        tmdbHost.route("GET", "/3/discover/movie", [pages, delay](const RecordedRequest& request) {
            FakeResponse response = FakeResponse::json(page(pages(pageAsked(request))));
            response.delay = delay;
            return response;
        });
    }

    // True at once when nothing is loading. A test that expects a load must therefore check
    // charge() or the request count first, or it could pass without one having started.
    bool settled()
    {
        return until([&] { return !catalogue.charge(); });
    }

    // The page numbers received, repeats included, so a test can count how often one page was
    // asked for.
    QList<qint64> pagesAsked(const QString& path = QStringLiteral("/3/discover/movie")) const
    {
        QList<qint64> pages;
        for (const RecordedRequest& request : tmdbHost.requests(path))
            pages.append(pageAsked(request));
        // The pages of a batch may reach the server in any order, so they are sorted before being
        // compared.
        std::sort(pages.begin(), pages.end());
        return pages;
    }

    // The ids in the order of the rows, that is after duplicates are dropped and the chosen order
    // is applied.
    QList<qint64> shownIDs() const
    {
        QList<qint64> ids;
        for (const MetadataCandidate& title : catalogue.triees())
            ids.append(title.id);
        return ids;
    }

    // The catalogue keeps a pointer to this, so it is declared first: members are destroyed in
    // reverse order, the tester, then the catalogue, then the app state.
    AppState appState;
    GenreCatalogueModel catalogue;
    // Watches the model's signals through every test and aborts on an inconsistent insertion or
    // reset, even where the test checks nothing but the final rows.
    QAbstractItemModelTester tester { &catalogue, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(GenreCatalogueTest, BatchesOfThreePagesInPageOrderWithDuplicatesOnce)
{
    serve([](qint64 number) {
        QList<Title> titles = fullPage(int(number));
        // Page 3 then holds 21 titles, one of them known already: 20 + 20 + 21 - 1 leaves the 60
        // expected below.
        if (number == 3)
            titles.prepend({ 205 }); // TMDB's order shifted: a title of page 2 again
        return titles;
    });

    catalogue.recommencer();
    // The load must be announced before any answer comes, otherwise settled() would return at
    // once.
    EXPECT_TRUE(catalogue.charge());
    ASSERT_TRUE(settled());

    EXPECT_EQ(pagesAsked(), (QList<qint64> { 1, 2, 3 }));
    for (const RecordedRequest& request : tmdbHost.requests(QStringLiteral("/3/discover/movie")))
        EXPECT_EQ(request.queryValue(QStringLiteral("with_genres")), QStringLiteral("28"));
    EXPECT_EQ(catalogue.count(), 60);
    EXPECT_EQ(shownIDs().first(), 101);
    EXPECT_EQ(shownIDs()[20], 201);
    // Title 205 sits at row 24, since 201 is at row 20. Were it shown again, it would take row 40
    // and push 301 to row 41.
    EXPECT_EQ(shownIDs()[40], 301) << "the repeated title keeps its first place";
    EXPECT_EQ(catalogue.countText(), QStringLiteral("60 titres"));

    catalogue.tileShown(10); // far from the end: nothing more
    EXPECT_FALSE(catalogue.charge());
    // With 60 titles the last twelve are rows 48 to 59, so 48 is the first row that starts the
    // next batch.
    catalogue.tileShown(48); // one of the last twelve
    EXPECT_TRUE(catalogue.charge());
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (QList<qint64> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(catalogue.count(), 120);
}

TEST_F(GenreCatalogueTest, NeverAsksBeyondPage500)
{
    // Each page brings one title not seen before, so the catalogue cannot end for lack of new
    // titles and the page limit alone stops it.
    serve([](qint64 number) { return QList<Title> { { number } }; });

    catalogue.recommencer();
    // A batch is already travelling when the loop is entered, so each pass waits before asking for
    // the next one. 500 is not a multiple of three: 166 batches reach page 498, and the last may
    // ask for 499 and 500 only.
    while (!catalogue.epuise()) {
        ASSERT_TRUE(settled());
        catalogue.charger();
    }

    const QList<qint64> pages = pagesAsked();
    EXPECT_EQ(pages.size(), 500);
    EXPECT_EQ(pages.last(), 500);
    EXPECT_EQ(catalogue.page(), 500);
    EXPECT_TRUE(catalogue.showsEnd());
    catalogue.charger();
    EXPECT_FALSE(catalogue.charge());
}

TEST_F(GenreCatalogueTest, ShortAndEmptyCataloguesEnd)
{
    struct Case
    {
        const char* name;
        std::function<QList<Title>(qint64)> pages;
        int count;
        bool empty;
        QString countText;
    };
    // French uses the singular for 0 as well as for 1, hence "0 titre" beside "20 titres".
    const QList<Case> cases {
        { "fewer titles than three pages", [](qint64 n) { return n == 1 ? fullPage(1) : QList<Title>(); }, 20, false,
            QStringLiteral("20 titres") },
        { "no title at all", [](qint64) { return QList<Title>(); }, 0, true, QStringLiteral("0 titre") },
        { "one title", [](qint64 n) { return n == 1 ? QList<Title> { { 7 } } : QList<Title>(); }, 1, false,
            QStringLiteral("1 titre") },
    };
    for (const Case& test : cases) {
        serve(test.pages);
        catalogue.recommencer();
        ASSERT_TRUE(settled()) << test.name;
        // The end may be known after the first batch or only once a further one adds no title;
        // both are accepted here, and what follows checks the final state alone.
        if (!catalogue.epuise()) {
            catalogue.charger(); // the next batch brings nothing new
            ASSERT_TRUE(settled()) << test.name;
        }
        EXPECT_TRUE(catalogue.epuise()) << test.name;
        EXPECT_EQ(catalogue.count(), test.count) << test.name;
        EXPECT_EQ(catalogue.showsEmptyState(), test.empty) << test.name;
        // The two endings exclude each other: an empty catalogue shows its empty state and not the
        // end mark.
        EXPECT_EQ(catalogue.showsEnd(), !test.empty) << test.name;
        EXPECT_EQ(catalogue.countText(), test.countText) << test.name;
    }
}

// A page TMDB did not answer is not an empty page: the catalogue says TMDB failed, neither ends nor
// claims to be empty, asks nothing more by itself, and a retry asks again from that page on.
TEST_F(GenreCatalogueTest, AFailedPageIsToldAndAskedAgainOnRetry)
{
    struct Case
    {
        const char* name;
        FakeResponse failure;
        QSet<qint64> failing; ///< pages of the first batch TMDB does not answer
        int shownBefore; ///< titles shown once the first batch ends
    };
    // Titles are shown only up to the first failed page. When page 2 fails, page 3 has answered,
    // but showing it would leave a gap, so 20 titles appear and not 40. `failing` must not be
    // empty, as its smallest page is read below.
    const QList<Case> cases {
        { "offline from the start", FakeResponse::json("{}", 401), { 1, 2, 3 }, 0 },
        { "the middle page fails", FakeResponse::json("{}", 500), { 2 }, 20 },
        { "the last page fails", FakeResponse::json("{}", 503), { 3 }, 40 },
    };
    for (const Case& test : cases) {
        tmdbHost.clearRequests();
        // Shared with the route's handler, so clearing it makes the same route answer again. The
        // handler owns a share too, so the flag outlives this pass of the loop if a request comes
        // late.
        const auto failing = std::make_shared<std::atomic_bool>(true);
        tmdbHost.route("GET", "/3/discover/movie", [failing, test](const RecordedRequest& request) {
            return *failing && test.failing.contains(pageAsked(request))
                ? test.failure
                : FakeResponse::json(page(fullPage(int(pageAsked(request)))));
        });
        catalogue.recommencer();
        ASSERT_TRUE(settled()) << test.name;

        EXPECT_EQ(catalogue.count(), test.shownBefore) << test.name;
        EXPECT_TRUE(catalogue.showsFailure()) << test.name;
        EXPECT_FALSE(catalogue.failureText().isEmpty()) << test.name;
        EXPECT_FALSE(catalogue.epuise()) << test.name;
        EXPECT_FALSE(catalogue.showsEmptyState()) << test.name << ": « Rien dans ce genre » for a failure";
        EXPECT_FALSE(catalogue.showsEnd()) << test.name << ": « tout parcouru » for a failure";
        catalogue.charger();
        // When nothing was loaded this passes row -1, which the model must ignore.
        catalogue.tileShown(catalogue.count() - 1);
        EXPECT_FALSE(catalogue.charge()) << test.name << ": a failed batch is asked again only on the user's word";

        const qint64 firstFailed = *std::min_element(test.failing.cbegin(), test.failing.cend());
        // Counted before the retry, since the page was already asked for at least once in the
        // failed batch.
        const qsizetype askedBefore = pagesAsked().count(firstFailed);
        *failing = false;
        catalogue.reessayer();
        EXPECT_FALSE(catalogue.showsFailure()) << test.name;
        ASSERT_TRUE(settled()) << test.name;
        EXPECT_FALSE(catalogue.showsFailure()) << test.name;
        EXPECT_GT(pagesAsked().count(firstFailed), askedBefore) << test.name;
        // The retry is a whole batch starting at the failed page: if page 2 failed, pages 2, 3 and
        // 4 are loaded and page() becomes 4.
        EXPECT_EQ(catalogue.page(), firstFailed + GenreCatalogueModel::PagesPerBatch - 1) << test.name;
        QList<qint64> expected;
        for (qint64 number = 1; number <= catalogue.page(); ++number)
            for (const Title& title : fullPage(int(number)))
                expected.append(title.id);
        // With page 2 failing that is 80 titles. Page 3, answered in both batches, must not appear
        // twice, and page 2 must come before it.
        EXPECT_EQ(shownIDs(), expected) << test.name << ": every title once, in TMDB's order";
    }
}

TEST_F(GenreCatalogueTest, ComingBackDuringTheFirstBatchDropsTheStaleOne)
{
    // The delay keeps the first batch travelling while the second starts.
    serve(fullPage, std::chrono::milliseconds(300));
    catalogue.recommencer();
    // The user leaves for a title's page and comes back before the first batch has answered.
    ASSERT_TRUE(until([&] { return tmdbHost.requestCount(QStringLiteral("/3/discover/movie")) >= 1; }));
    catalogue.recommencer();

    // Two batches of three pages make six requests. Waiting for the count as well as for charge()
    // makes sure that both batches really went out.
    ASSERT_TRUE(
        until([&] { return tmdbHost.requestCount(QStringLiteral("/3/discover/movie")) == 6 && !catalogue.charge(); }));
    QTest::qWait(400); // any answer still on its way arrives
    EXPECT_FALSE(catalogue.charge());
    // The stale pages hold the same ids as the new ones. Merged after them they would add no
    // title, which is also how the end of a catalogue looks.
    EXPECT_FALSE(catalogue.epuise()) << "a stale batch of the same pages made the catalogue look exhausted";
    EXPECT_EQ(catalogue.count(), 60);
    EXPECT_EQ(catalogue.page(), 3);
}

TEST_F(GenreCatalogueTest, AnotherKindWhileFilmsLoadShowsOnlySeries)
{
    serve(fullPage, std::chrono::milliseconds(300));
    // Every page of series gives the same two titles, so three pages still leave two rows.
    tmdbHost.route("GET", "/3/discover/tv", FakeResponse::json(page({ { 9001 }, { 9002 } }, MediaKind::series)));
    catalogue.recommencer();
    ASSERT_TRUE(until([&] { return tmdbHost.requestCount(QStringLiteral("/3/discover/movie")) >= 1; }));

    catalogue.setKindIndex(1);
    // The key joins genre, kind and order, so changing any of the three gives another one.
    EXPECT_EQ(catalogue.repere(), QStringLiteral("28|series|populaires"));
    // The rows are cleared as soon as the kind changes, before any series has answered.
    EXPECT_EQ(catalogue.count(), 0);
    ASSERT_TRUE(
        until([&] { return !catalogue.charge() && tmdbHost.requestCount(QStringLiteral("/3/discover/tv")) == 3; }));
    // Longer than the 300 ms of the film pages, so their late answers have arrived before the rows
    // are checked.
    QTest::qWait(400);

    EXPECT_EQ(shownIDs(), (QList<qint64> { 9001, 9002 }));
    EXPECT_EQ(pagesAsked(QStringLiteral("/3/discover/tv")), (QList<qint64> { 1, 2, 3 }));
}

TEST_F(GenreCatalogueTest, OrdersRearrangeTheLoadedTitlesStably)
{
    serve([](qint64 number) {
        if (number == 1)
            return QList<Title> { { 1, 6.0, 2001 }, { 2, std::nullopt, std::nullopt }, { 3, 8.5, 1999 },
                { 4, 6.0, 2020 } };
        if (number == 2)
            return QList<Title> { { 5, 9.0, std::nullopt }, { 6, std::nullopt, 2020 } };
        return QList<Title>();
    });
    // By rating: 9.0, 8.5, then the two at 6.0 in TMDB's order (1 before 4), then the unrated 2
    // and 6. By date: 2020 twice (4 before 6), 2001, 1999, then 2 and 5, which have no year.
    // Missing values go last and ties keep the loaded order.
    const QList<std::pair<Tri, QList<qint64>>> cases {
        { Tri::populaires, { 1, 2, 3, 4, 5, 6 } },
        { Tri::mieuxNotes, { 5, 3, 1, 4, 2, 6 } },
        { Tri::recents, { 4, 6, 1, 3, 2, 5 } },
    };
    for (const auto& [tri, expected] : cases) {
        // Without this the pages of the previous order would still be counted below.
        tmdbHost.clearRequests();
        if (int(tri) == catalogue.triIndex())
            catalogue.recommencer(); // the first visit
        else
            catalogue.setTriIndex(int(tri)); // a new order starts again by itself
        ASSERT_TRUE(settled());
        EXPECT_EQ(shownIDs(), expected) << int(tri);
        EXPECT_EQ(pagesAsked(), (QList<qint64> { 1, 2, 3 })) << "every order reloads from page 1";
    }
}

TEST_F(GenreCatalogueTest, OwnedTitlesOpenTheirLibraryPageOthersTheirTMDBPage)
{
    const Media owned = addMedia(QStringLiteral("Titre 1"), MediaKind::movie, 1);
    // TMDB numbers films and series separately, so id 2 can be both a film and a series. Ownership
    // has to match the kind as well as the id.
    addMedia(QStringLiteral("Série 2"), MediaKind::series, 2);
    // The titles were added after SetUp had opened the store, so it has to read them again.
    reload();
    serve([](qint64 number) { return number == 1 ? QList<Title> { { 1 }, { 2 } } : QList<Title>(); });
    catalogue.recommencer();
    ASSERT_TRUE(settled());

    EXPECT_EQ(catalogue.data(catalogue.index(0), GenreCatalogueModel::OwnedIDRole).toString(), owned.id);
    EXPECT_EQ(catalogue.data(catalogue.index(1), GenreCatalogueModel::OwnedIDRole).toString(), QString())
        << "the same id owned as a series is not this film";

    catalogue.open(0);
    catalogue.open(1);
    ASSERT_EQ(appState.path().size(), 2);
    EXPECT_EQ(appState.path()[0], AppRoute::media(owned.id));
    EXPECT_EQ(appState.path()[1], AppRoute::remote(2, MediaKind::movie));
}

TEST(GenreCatalogueRules, RatingText)
{
    struct Case
    {
        std::optional<double> imdb, tmdb;
        const char* expected;
    };
    // The IMDb rating wins when there is one. A TMDB rating of 0 counts as none. 6.85 gives "6.8"
    // because the nearest double lies just below 6.85, and a whole rating keeps its decimal.
    const Case cases[] = {
        { std::nullopt, std::nullopt, "" },
        { std::nullopt, 0.0, "" },
        { std::nullopt, 7.0, "7.0" },
        { 6.85, 7.0, "6.8" },
        { 8.0, std::nullopt, "8.0" },
    };
    for (const Case& test : cases)
        EXPECT_EQ(GenreCatalogueModel::ratingText(test.imdb, test.tmdb).toStdString(), test.expected);
}

TEST_F(GenreCatalogueTest, TheIMDbNoteReplacesTMDBsOnceKnownAskedByOriginalTitle)
{
    omdbHost.route("GET", "/", [](const RecordedRequest& request) {
        // Title 1 is shown as "Titre 1", so a lookup by the shown name would get the "not found"
        // answer and the test would fail.
        return request.queryValue(QStringLiteral("t")) == QStringLiteral("Der Himmel")
            ? FakeResponse::json(R"({"Response":"True","Title":"Der Himmel","imdbRating":"7.9","imdbVotes":"1,234"})")
            : FakeResponse::json(R"({"Response":"False","Error":"Movie not found!"})");
    });
    serve([](qint64 number) {
        return number == 1 ? QList<Title> { { 1, 6.5, 1987, QStringLiteral("Der Himmel") }, { 2, 6.0 } }
                           : QList<Title>();
    });
    catalogue.recommencer();
    ASSERT_TRUE(settled());
    const auto rating = [&](int row) {
        return std::pair { catalogue.data(catalogue.index(row), GenreCatalogueModel::RatingTextRole).toString(),
            catalogue.data(catalogue.index(row), GenreCatalogueModel::RatingIsIMDbRole).toBool() };
    };
    EXPECT_EQ(rating(0), std::pair(QStringLiteral("6.5"), false));

    // The IMDb rating is looked up when a tile is shown; until then the row keeps TMDB's.
    catalogue.tileShown(0);
    catalogue.tileShown(1);
    ASSERT_TRUE(until([&] { return rating(0).second; }));
    EXPECT_EQ(rating(0).first, QStringLiteral("7.9"));
    ASSERT_TRUE(until([&] { return omdbHost.requests().size() >= 2; }));
    // The server having received the second request does not mean that its answer was handled, so
    // a short wait comes before checking that the row did not change.
    QTest::qWait(100);
    EXPECT_EQ(rating(1), std::pair(QStringLiteral("6.0"), false)) << "unknown to OMDb: TMDB's stays";
    EXPECT_EQ(omdbHost.requests().first().queryValue(QStringLiteral("t")), QStringLiteral("Der Himmel"));
    // Title 2 was given no original title, so its shown name is asked instead.
    EXPECT_EQ(omdbHost.requests().last().queryValue(QStringLiteral("t")), QStringLiteral("Titre 2"));
}
