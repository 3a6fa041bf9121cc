// The re-identification sheet's search against a fake TMDB: candidates as they come, none, a
// failure told in French, blank queries, answers arriving after the sheet closed, and the choice.
#include "Detail/RematchSearch.h"

#include "LibraryStoreMetadataFixture.h"

#include <QSignalSpy>
#include <QUrlQuery>

namespace {

// The first film fills every field a row shows. The second leaves out what it can: a title equal
// to its original but for case, an empty date, no poster and a rating of 0.
const QByteArray TwoMatrices = R"({"page":1,"results":[
  {"id":603,"title":"Matrix","original_title":"The Matrix","release_date":"1999-03-31",
   "overview":"Un pirate découvre la vérité.","poster_path":"/matrix.jpg","vote_average":7},
  {"id":604,"title":"Matrix Reloaded","original_title":"MATRIX RELOADED","release_date":"",
   "overview":"","vote_average":0}]})";

} // namespace

// Each test opens a sheet on one film already linked to TMDB number 12, and drives it through two
// sources of progress: the test clock, which moves only when told, and the event loop, which
// brings the fake server's answers.
class RematchSearchTest : public LibraryStoreMetadataFixture
{
protected:
    void SetUp() override
    {
        // Added before the store opens, so that the store already holds the film; a title added
        // later needs reload().
        film = addMedia(u"matrice"_s, MediaKind::movie, 12);
        openWithServers();
    }

    /// Waits for the running searches to end, moving the test clock over the client's spacing.
    void settle(RematchSearch& sheet)
    {
        // A search may be waiting on the test clock or on the network. Sleepers are released
        // first; with none pending, only the event loop can bring the search forward, and the 50
        // ms bound lets the loop look at the clock again.
        while (sheet.isSearching()) {
            if (clock.pendingSleepers() > 0)
                clock.advanceToNextDeadline();
            else
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

    [[nodiscard]] QStringList searchedQueries() const
    {
        QStringList queries;
        // Lists every request the fake host received, whatever its path, so a comparison with one
        // entry also proves that nothing else was asked.
        for (const RecordedRequest& request : tmdbHost.requests())
            queries << request.query.queryItemValue(u"query"_s, QUrl::FullyDecoded);
        return queries;
    }

    Media film;
};

TEST_F(RematchSearchTest, CandidatesShowAsTheyCameWithWhatEachRowOmits)
{
    tmdbHost.route("GET", u"/3/search/movie"_s, FakeResponse::json(TwoMatrices));
    RematchSearch sheet(*store, itemOf(film));
    EXPECT_EQ(sheet.query(), u"matrice"_s);
    EXPECT_EQ(sheet.linkText(), u"Actuellement lié à TMDB #12"_s);
    sheet.setQuery(u"  The Matrix 1999\t"_s);

    // The searching state is set before search() returns, which is why it can be checked without
    // running the event loop.
    sheet.search();
    EXPECT_TRUE(sheet.isSearching());
    EXPECT_FALSE(sheet.canSearch()) << "no second press while searching";
    settle(sheet);

    EXPECT_EQ(searchedQueries(), QStringList { u"The Matrix 1999"_s }) << "trimmed, the year kept as typed";
    EXPECT_TRUE(sheet.hasSearched());
    EXPECT_EQ(sheet.errorText(), QString());
    const QVariantList rows = sheet.results();
    ASSERT_EQ(rows.size(), 2);
    // Rows reach QML as maps of ready text: the year is cut from "1999-03-31" and the vote 7
    // becomes "★ 7.0".
    const QVariantMap first = rows[0].toMap();
    EXPECT_EQ(first.value(u"title"_s), u"Matrix"_s);
    EXPECT_EQ(first.value(u"originalTitle"_s), u"The Matrix"_s);
    EXPECT_EQ(first.value(u"year"_s), u"1999"_s);
    EXPECT_EQ(first.value(u"rating"_s), u"★ 7.0"_s);
    const QVariantMap second = rows[1].toMap();
    EXPECT_EQ(second.value(u"originalTitle"_s), QString()) << "equal but for case";
    EXPECT_EQ(second.value(u"year"_s), QString());
    EXPECT_EQ(second.value(u"rating"_s), QString()) << "a rating of 0 is not shown";
    EXPECT_EQ(second.value(u"posterURL"_s), QString());
}

TEST_F(RematchSearchTest, NoCandidateAndAFailureAreToldApart)
{
    tmdbHost.route("GET", u"/3/search/movie"_s, FakeResponse::json(R"({"page":1,"results":[]})"));
    RematchSearch sheet(*store, itemOf(film));
    sheet.search();
    settle(sheet);
    EXPECT_TRUE(sheet.hasSearched());
    EXPECT_TRUE(sheet.results().isEmpty());
    EXPECT_EQ(sheet.errorText(), QString()) << "nothing found: \"Aucun résultat\"";

    // Routing the same path again changes the answer for the second search, so one sheet sees an
    // empty success and then a refusal.
    tmdbHost.route("GET", u"/3/search/movie"_s, FakeResponse::json(R"({"status_message":"Invalid API key"})", 401));
    sheet.search();
    settle(sheet);
    EXPECT_TRUE(sheet.results().isEmpty());
    EXPECT_FALSE(sheet.errorText().isEmpty()) << "a failure is not shown as no result";
    // The server's own English message must not reach the user.
    EXPECT_FALSE(sheet.errorText().contains(u"Invalid"_s)) << sheet.errorText().toStdString();
}

TEST_F(RematchSearchTest, ABlankQuerySearchesNothing)
{
    // The sheet takes its first query from the title, so a title of three spaces gives a blank
    // query without any typing.
    Media blank = addMedia(u"   "_s);
    reload();
    RematchSearch sheet(*store, itemOf(blank));
    EXPECT_FALSE(sheet.canSearch());
    sheet.search();
    sheet.setQuery(u" \t "_s);
    sheet.search();
    EXPECT_FALSE(sheet.isSearching());
    EXPECT_FALSE(sheet.hasSearched());
    EXPECT_TRUE(tmdbHost.requests().isEmpty());
    sheet.setQuery(u"Alien"_s);
    EXPECT_TRUE(sheet.canSearch());
}

TEST_F(RematchSearchTest, AnAnswerAfterTheSheetClosedChangesNothing)
{
    tmdbHost.route("GET", u"/3/search/movie"_s, FakeResponse::json(TwoMatrices));
    auto sheet = std::make_unique<RematchSearch>(*store, itemOf(film));
    QSignalSpy changes(sheet.get(), &RematchSearch::stateChanged);
    sheet->search();
    sheet->close();
    // Counted after close(), so that signals from starting and closing are left out and only a
    // late answer could raise the number.
    const int before = int(changes.count());
    // An empty request list keeps the loop going, since the absence of sleepers alone could mean
    // that the request has not left yet.
    while (tmdbHost.requests().isEmpty() || clock.pendingSleepers() > 0) {
        if (clock.pendingSleepers() > 0)
            clock.advanceToNextDeadline();
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // The request has arrived but its answer may still be on the way; twenty short rounds give it
    // time to be delivered.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(changes.count(), before);
    EXPECT_TRUE(sheet->results().isEmpty());

    // Gone altogether while a search runs: the answer finds nothing to write to.
    sheet = std::make_unique<RematchSearch>(*store, itemOf(film));
    // No assertion follows: the test passes if the rounds below run without a crash while the
    // pending search outlives its sheet.
    sheet->search();
    sheet.reset();
    for (int round = 0; round < 20; ++round) {
        if (clock.pendingSleepers() > 0)
            clock.advanceToNextDeadline();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

TEST_F(RematchSearchTest, ChoosingRematchesThroughTheStoreThenAsksToClose)
{
    tmdbHost.route("GET", u"/3/search/movie"_s, FakeResponse::json(TwoMatrices));
    tmdbHost.route("GET", u"/3/movie/603"_s, movie(603, u"Matrix"_s));
    RematchSearch sheet(*store, itemOf(film));
    sheet.search();
    settle(sheet);
    QSignalSpy finished(&sheet, &RematchSearch::finished);

    // Row 0 is the film numbered 603, whose details have their own route above because the store
    // fetches them once the choice is made.
    sheet.choose(0);
    EXPECT_EQ(finished.count(), 0) << "open while the store works";
    while (finished.isEmpty()) {
        if (clock.pendingSleepers() > 0)
            clock.advanceToNextDeadline();
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // The link has moved from 12 to 603 by the time `finished` is emitted, so whoever closes the
    // sheet on that signal finds the store up to date.
    EXPECT_EQ(store->item(film.id)->media.tmdbID, 603);
    EXPECT_EQ(store->banner()->text(), u"« Matrix » a été réidentifié."_s);
}
