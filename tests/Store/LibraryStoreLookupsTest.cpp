/*
 * Runs the store's online look-ups against local fake servers, `tmdbHost` for TMDB and `backend`
 * for the relay, and checks both the answers and the requests that were sent. A test sets its
 * routes, opens the store with `openWithServers()`, then uses `drive` to run a look-up to its end.
 * Request counts prove what the answers cannot: that a second call was spared, or that no request
 * followed a refusal.
 */
#include "LibraryStoreMetadataFixture.h"

namespace {

class LibraryStoreLookupsTest : public LibraryStoreMetadataFixture
{
protected:
    // Builds a one-page TMDB answer in which each title has just an id and a placeholder name. The
    // comma goes in only once something precedes it, so `page({ 1, 2 })` holds two entries and an
    // empty list gives a valid empty array.
    static FakeResponse page(const QList<qint64>& ids)
    {
        QByteArray results;
        for (const qint64 id : ids)
            results += (results.isEmpty() ? "" : ",") + QByteArray(R"({"id":)") + QByteArray::number(id)
                + R"(,"title":"T"})";
        return FakeResponse::json(R"({"page":1,"results":[)" + results + "]}");
    }

    // Keeps the order and any duplicates, so comparing the result also checks ranking and removal
    // of repeats.
    static QList<qint64> idsOf(const QList<MetadataCandidate>& candidates)
    {
        QList<qint64> ids;
        for (const MetadataCandidate& candidate : candidates)
            ids.append(candidate.id);
        return ids;
    }

    /// A title the user likes, in the given genres.
    void addLiked(const QString& title, const QStringList& genres, std::optional<qint64> tmdbID = {})
    {
        // `addMedia` has already stored the title without genres, hence the second write once they
        // are set.
        Media media = addMedia(title, MediaKind::movie, tmdbID);
        media.genres = genres;
        EXPECT_TRUE(database->upsert(media));
        UserData marks;
        marks.mediaID = media.id;
        marks.favorite = true;
        EXPECT_TRUE(database->save(marks));
    }
};

// Three recommendations are too few, so the similar titles 2, 4, 5, 4, 3 are appended, less those
// already present and the repeated 4, giving 1 to 5. Eight are enough, and the similar titles are
// then not even requested.
TEST_F(LibraryStoreLookupsTest, shortRecommendationsAreFilledWithNewSimilarTitles)
{
    tmdbHost.route("GET", u"/3/movie/550/recommendations"_s, page({ 1, 2, 3 }));
    tmdbHost.route("GET", u"/3/movie/550/similar"_s, page({ 2, 4, 5, 4, 3 }));
    tmdbHost.route("GET", u"/3/movie/551/recommendations"_s, page({ 1, 2, 3, 4, 5, 6, 7, 8 }));
    LibraryStore& library = openWithServers();

    EXPECT_EQ(idsOf(drive(library.recommendations(MediaKind::movie, 550))), (QList<qint64> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(idsOf(drive(library.recommendations(MediaKind::movie, 551))), (QList<qint64> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(tmdbHost.requestCount(u"/3/movie/551/similar"_s), 0);
}

// Number 18 is in both lists, and the film list's name "Drame" wins over "Drama". "Sci-Fi &
// Fantasy" arrives in English and is given its French name by the program.
TEST_F(LibraryStoreLookupsTest, genresAreLoadedOnceInFrench)
{
    tmdbHost.route("GET", u"/3/genre/movie/list"_s, FakeResponse::json(R"({"genres":[{"id":18,"name":"Drame"}]})"));
    tmdbHost.route("GET", u"/3/genre/tv/list"_s,
        FakeResponse::json(R"({"genres":[{"id":18,"name":"Drama"},{"id":10765,"name":"Sci-Fi & Fantasy"}]})"));
    LibraryStore& library = openWithServers();

    drive(library.loadGenres());
    drive(library.loadGenres());

    EXPECT_EQ(library.tmdbGenres(),
        (QList<TMDBGenre> { { 18, u"Drame"_s }, { 10765, u"Science-fiction et fantastique"_s } }));
    EXPECT_EQ(tmdbHost.requestCount(u"/3/genre/movie/list"_s), 1);
}

TEST_F(LibraryStoreLookupsTest, suggestionsFollowTheTopGenresAndLeaveOwnedTitlesOut)
{
    tmdbHost.route("GET", u"/3/genre/movie/list"_s,
        FakeResponse::json(R"({"genres":[{"id":18,"name":"Drame"},{"id":35,"name":"Comédie"}]})"));
    tmdbHost.route("GET", u"/3/genre/tv/list"_s, FakeResponse::json(R"({"genres":[]})"));
    tmdbHost.route("GET", u"/3/discover/movie"_s, page({ 700, 701, 702 }));
    addLiked(u"A"_s, { u"Drame"_s }, 701);
    addLiked(u"B"_s, { u"Drame"_s, u"Comédie"_s });
    LibraryStore& library = openWithServers();

    EXPECT_TRUE(drive(library.forYou(MediaKind::movie, 1)).isEmpty()); // two liked titles are no taste yet
    // The third liked title makes suggestions possible. It is written straight to the database, so
    // the store counts it only after the reload.
    addLiked(u"C"_s, { u"comédie"_s });
    reload();
    drive(library.loadGenres());
    const QList<MetadataCandidate> suggested = drive(library.forYou(MediaKind::movie, 2));

    EXPECT_EQ(idsOf(suggested), (QList<qint64> { 700, 702 }));
    // A single request shows that the earlier call, with two liked titles, returned without asking
    // TMDB. Title 701 was in the answer but is already in the library, so it is left out.
    const QList<RecordedRequest> discovers = tmdbHost.requests(u"/3/discover/movie"_s);
    ASSERT_EQ(discovers.size(), 1);
    EXPECT_EQ(discovers[0].queryValue(u"page"_s), u"2"_s);
    EXPECT_TRUE(discovers[0].queryValue(u"with_genres"_s).contains(u"18"_s));
    EXPECT_TRUE(discovers[0].queryValue(u"with_genres"_s).contains(u"35"_s));
}

// The user is told that the key was refused, once: the relay then answers for the rest of the run.
TEST_F(LibraryStoreLookupsTest, refusedKeySwitchesToTheRelayOnceAndSaysSo)
{
    // TMDB refuses every request with a 401, while the relay knows film 603 alone. Its path is
    // compared by its ending, so whatever precedes it does not matter.
    tmdbHost.fallback([](const RecordedRequest&) { return FakeResponse::json(R"({"status_code":7})", 401); });
    backend.fallback([](const RecordedRequest& request) {
        return request.path.endsWith(u"/3/movie/603"_s) ? movie(603, u"Matrix"_s) : FakeResponse::json("{}", 401);
    });
    LibraryStore& library = openWithServers();

    const std::optional<Media> found = drive(library.remoteDetail(MediaKind::movie, 603));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, u"Matrix"_s);
    EXPECT_TRUE(tmdbSwitch.isOn());
    ASSERT_TRUE(library.banner());
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::warning);
    EXPECT_EQ(library.banner()->text(), u"Clé TMDB refusée — bascule sur le relais de Vimbo."_s);

    library.clearBanner();
    // Forgets the first look-up's requests, so that the count below covers film 604 only: one
    // request to the relay, not repeated after its 401.
    backend.clearRequests();
    EXPECT_FALSE(drive(library.remoteDetail(MediaKind::movie, 604)));
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_FALSE(library.banner()) << "the relay was already on";
}

// The home and the title pages ask for recommendations while the program may be closing: a store
// destroyed with an answer still travelling ends the call once it is gone, never inside its
// destructor, where its metadata service no longer exists.
TEST_F(LibraryStoreLookupsTest, aStoreDestroyedWhileTmdbAnswersEndsItsCallsAfterwards)
{
    tmdbHost.route("GET", u"/3/movie/550/recommendations"_s, FakeResponse { .stall = true });
    LibraryStore& library = openWithServers();
    std::optional<QList<MetadataCandidate>> answer;
    // The call and the output are parameters rather than captures: the task is moved into the
    // coroutine's own frame, and `answer` must outlive it because it is held by reference.
    auto asking
        = [](QCoro::Task<QList<MetadataCandidate>> call,
              std::optional<QList<MetadataCandidate>>& out) -> QCoro::Task<> { out = co_await std::move(call); };
    auto running = asking(library.recommendations(MediaKind::movie, 550), answer);
    // Waits until the request has reached the server, so that the store is destroyed with an
    // answer truly pending. From the reset on, `library` refers to a destroyed object and must not
    // be used.
    ASSERT_TRUE(until([&] { return tmdbHost.requestCount(u"/3/movie/550/recommendations"_s) == 1; }));

    store.reset();

    EXPECT_FALSE(answer) << "resumed inside the store's destructor";
    ASSERT_TRUE(until([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->isEmpty());
    // An empty list would normally call for similar titles, but the ended call must not go on to
    // ask for them.
    EXPECT_EQ(tmdbHost.requestCount(u"/3/movie/550/similar"_s), 0);
}

// A 404 gives an empty list, or no value where a single result is expected, and it neither turns
// the relay on nor posts a banner. Only a refused key does that.
TEST_F(LibraryStoreLookupsTest, failedLookupsGiveEmptyAnswers)
{
    tmdbHost.fallback([](const RecordedRequest&) { return FakeResponse::json("{}", 404); });
    LibraryStore& library = openWithServers();

    EXPECT_TRUE(drive(library.reviews(MediaKind::movie, 1)).isEmpty());
    EXPECT_TRUE(drive(library.searchPeople(u"Nolan"_s)).isEmpty());
    EXPECT_FALSE(drive(library.filmography(525)));
    drive(library.loadGenres());
    EXPECT_TRUE(library.tmdbGenres().isEmpty());
    EXPECT_FALSE(drive(library.remoteDetail(MediaKind::movie, 1)));
    EXPECT_FALSE(tmdbSwitch.isOn()) << "not a refused key";
    EXPECT_FALSE(library.banner());
}

} // namespace
