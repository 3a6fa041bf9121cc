/*
 * Follows availability from the sources' answers to what is kept of them. A free search hands over
 * its ranking at each answer, a probe looks for one title and keeps the outcome, and a browse
 * builds a feed for one kind. Two memories are checked apart: the recent outcome given by
 * cached(), and the longer-lived yes or no given by knownDownloadable(), which is also written to
 * a file. Tests move the test clock to the second before a limit and then onto it, and count the
 * requests received to tell a kept result from a new search.
 */
#include "HeldPool.h"
#include "LogCapture.h"
#include "LongAnswer.h"
#include "Models/FrenchText.h"
#include "Models/JsonDate.h"
#include "Platform/OutsideReading.h"
#include "ReleaseAvailabilityFixture.h"
#include "Services/Download/AnswerEntries.h"
#include "TestWait.h"

#include <QDeadlineTimer>
#include <QFile>

using namespace std::chrono_literals;

namespace {

class ReleaseAvailabilityTest : public ReleaseAvailabilityFixture
{
protected:
    ReleaseQuery film(const QString& title, std::optional<QString> original = std::nullopt) const
    {
        ReleaseQuery query;
        query.title = title;
        query.originalTitle = std::move(original);
        return query;
    }
    /// Probes wait for the network only: the clock moves when the test says so.
    Availability probe(const ReleaseQuery& query) { return TestTasks::finish(availability->probe(query)); }

    // Writes the file as if it had been saved that long ago; a negative age puts the date in the
    // future. The file is read when a ReleaseAvailability is built, so the fixture's own instance,
    // built earlier, does not see it.
    void writeKnown(std::chrono::seconds age, const QJsonObject& entries)
    {
        QFile file(folder.filePath("availability.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(
            QJsonObject { { "savedAt", JsonDate::toJson(clock.now().addSecs(-age.count())) }, { "entries", entries } })
                       .toJson());
    }
};

} // namespace

TEST_F(ReleaseAvailabilityTest, FreeSearchReportsTheWholeRankingAtEachAnswerAndSurvivesADownSource)
{
    pirateBay.route(
        "GET", "/q.php", FakeResponse::json(pirateBayAnswer({ { "Dune.2021.1080p", 10 }, { "Dune.2021.720p", 5 } })));
    FakeResponse slow = FakeResponse::text(
        torznabFeed({ { "Dune.2021.1080p", 10 }, { "Dune.2021.2160p", 30 }, { "Dune.Part.Two.2024.1080p", 20 } }));
    // The delay fixes the order of the answers: the first partial ranking holds one source's
    // releases, the second both.
    slow.delay = 300ms;
    torznab.route("GET", "/lent", slow);
    FakeHttpServer down;
    // The address is taken before closing, which leaves a valid address where nothing listens any
    // more.
    const QString downAddress = down.baseUrl().toString();
    down.close();
    usePirateBay();
    availability->update(std::optional(TorrentsCsvClient(downAddress, network)));
    availability->update(QList<TorznabSource> { indexer("Lent", "/lent") });

    QList<QStringList> partials;
    const ReleaseAvailability::SearchOutcome final = run(availability->freeSearch(
        "Dune", MediaKind::movie, [&](const QList<ReleaseResult>& ranked) { partials.append(titles(ranked)); }));

    ASSERT_EQ(partials.size(), 2);
    EXPECT_EQ(partials[0].size(), 2);
    // Two releases from the first source and three from the second, less the 1080p they share: 2 +
    // 3 - 1 = 4.
    EXPECT_EQ(partials[1].size(), 4) << "the release both sources list appears once";
    EXPECT_EQ(titles(final.releases), partials[1]);
    EXPECT_EQ(final.sources.answered, QStringList({ "The Pirate Bay", "Lent" }));
    EXPECT_EQ(final.sources.unreachable, QStringList({ "Torrents-CSV" }));
    EXPECT_EQ(torznab.requests("/lent").first().queryValue("cat"), "2000");
    EXPECT_EQ(reports, (Reports { { "Torrents-CSV", false } }));

    // Cleared so that first() below is the series request and not the earlier film one.
    torznab.clearRequests();
    (void)run(availability->freeSearch("Dune", MediaKind::series));
    EXPECT_FALSE(torznab.requests("/lent").first().query.hasQueryItem("cat")) << "series are asked in every category";
    EXPECT_EQ(reports.size(), 1) << "a source still down is not reported again";
}

// An answer of 62,000 releases, as many as the reading's bounds on bytes, memory and steps let
// through: its reader keeps the answer's share, and the search merges and ranks on a pool thread
// while the interface thread turns.
TEST_F(ReleaseAvailabilityTest, ALongAnswerGivesItsShareRankedOffTheInterfaceThread)
{
    torznab.route("GET", "/longue", FakeResponse::text(longTorznabAnswer(62'000)));
    availability->update(QList<TorznabSource> { indexer("Longue", "/longue") });
    LogCapture log;
    // Hides the fixture's list of the same name: these are the sizes of the rankings handed over,
    // not health reports.
    QList<qsizetype> reports;
    std::optional<ReleaseAvailability::SearchOutcome> outcome;
    // Holds the shared pool, where the merge and ranking run, until release(). That leaves a
    // moment when the answer has been read but cannot be ranked yet.
    HeldPool ranking(OutsideReading::pool(OutsideReading::Lane::shared));

    auto searching
        = TestTasks::store(availability->freeSearch("Film 2020", MediaKind::movie,
                               [&reports](const QList<ReleaseResult>& ranked) { reports.append(ranked.size()); }),
            outcome);
    // The log line shows that the answer has been read. Without this wait, the empty list checked
    // below could just mean that the answer had not arrived.
    ASSERT_TRUE(TestWait::until([&log] { return log.contains("Longue " + FrenchText::quoted(u"Film 2020")); }));
    QCoreApplication::processEvents();

    EXPECT_TRUE(reports.isEmpty()) << "the answer was ranked on this thread";
    EXPECT_FALSE(outcome.has_value());
    ranking.release();
    ASSERT_TRUE(TestWait::until([&outcome] { return outcome.has_value(); }));
    // One source answered, so there is one ranking, cut from 62,000 releases to the answer's
    // share.
    EXPECT_EQ(reports, QList<qsizetype>({ AnswerEntries::Most }));
    EXPECT_EQ(outcome->releases.size(), AnswerEntries::Most);
}

TEST_F(ReleaseAvailabilityTest, SourceHealthIsReportedOncePerChange)
{
    bool up = false;
    // The handler reads "up" at each request, so the loop below switches the source between two
    // searches without a new route.
    pirateBay.route("GET", "/q.php", [&up](const RecordedRequest&) {
        FakeResponse answer = FakeResponse::json("[]");
        answer.dropConnection = !up;
        return answer;
    });
    usePirateBay();

    // Seven searches give four changes. The first failure counts as one, since a source is
    // presumed healthy until then; the repeated failures and the repeated success add nothing.
    for (const bool answering : { false, false, false, true, true, false, true }) {
        up = answering;
        (void)run(availability->freeSearch("Dune", MediaKind::movie));
    }

    EXPECT_EQ(reports,
        (Reports { { "The Pirate Bay", false }, { "The Pirate Bay", true }, { "The Pirate Bay", false },
            { "The Pirate Bay", true } }));
    EXPECT_TRUE(availability->failingSources().isEmpty());
}

TEST_F(ReleaseAvailabilityTest, NoSourceMeansNothingAtOnceAndNothingRecorded)
{
    EXPECT_TRUE(run(availability->freeSearch("Dune", MediaKind::movie)).releases.isEmpty());
    const Availability outcome = probe(film("Dune"));
    EXPECT_TRUE(outcome.results.isEmpty());
    EXPECT_FALSE(availability->cached(film("Dune")));
    // The verdict is an optional bool, and this checks that there is none. "Unknown" and "known to
    // be absent" are different answers, and only the first is right when no source was asked.
    EXPECT_FALSE(availability->knownDownloadable(film("Dune")));
}

// Each answer's log line names the text the source was asked.
TEST_F(ReleaseAvailabilityTest, EachAnswerIsLoggedWithTheSearchText)
{
    pirateBay.route("GET", "/q.php", FakeResponse::json(pirateBayAnswer({ { "Dune.2021.1080p", 10 } })));
    usePirateBay();
    // Must exist before the searches whose lines it captures.
    LogCapture log;

    (void)run(availability->freeSearch("Dune", MediaKind::movie));
    (void)probe(film("Alien"));

    EXPECT_TRUE(log.contains("The Pirate Bay « Dune » : 1 résultat"));
    // The server lists the Dune release whatever the text, and the line still says one result: it
    // counts what the source listed, not what is relevant to the title.
    EXPECT_TRUE(log.contains("The Pirate Bay « Alien » : 1 résultat"));
}

// With no source reachable, a probe says so and leaves nothing behind that a later probe, once the
// network is back, would take for the title's absence.
TEST_F(ReleaseAvailabilityTest, ProbeThatNoSourceAnsweredIsNeitherCachedNorKnown)
{
    FakeHttpServer down;
    const QString downAddress = down.baseUrl().toString();
    down.close();
    availability->update(std::optional(PirateBayClient(downAddress, network)));
    availability->update(std::optional(TorrentsCsvClient(downAddress, network)));

    const Availability outcome = probe(film("Dune"));

    EXPECT_TRUE(outcome.sources.noneAnswered());
    QStringList unreachable = outcome.sources.unreachable;
    // Both connections fail on their own, in no fixed order.
    unreachable.sort();
    EXPECT_EQ(unreachable, (QStringList { "The Pirate Bay", "Torrents-CSV" }));
    EXPECT_FALSE(availability->cached(film("Dune")));
    EXPECT_FALSE(availability->knownDownloadable(film("Dune")).has_value());
}

TEST_F(ReleaseAvailabilityTest, ProbeTriesTheOriginalTitleWhenTheTitleFindsNothingRelevant)
{
    // Any text but the original title gets an unrelated film with more seeders. It must neither
    // satisfy the first round nor raise the best seeder count.
    pirateBay.route("GET", "/q.php", [](const RecordedRequest& request) {
        if (request.queryValue("q") == "Amelie")
            return FakeResponse::json(pirateBayAnswer({ { "Amelie.2001.1080p.BluRay", 40 } }));
        return FakeResponse::json(pirateBayAnswer({ { "Un.Tout.Autre.Film.2001.1080p", 90 } }));
    });
    usePirateBay();

    const Availability outcome = probe(film("Le Fabuleux Destin d'Amélie Poulain", "Amelie"));

    EXPECT_EQ(titles(outcome.results), QStringList { "Amelie.2001.1080p.BluRay" });
    EXPECT_EQ(titles(outcome.approximate).size(), 2) << "both rounds' releases are kept for a closer look";
    EXPECT_TRUE(titles(outcome.approximate).contains("Un.Tout.Autre.Film.2001.1080p"));
    EXPECT_EQ(outcome.bestSeeders(), 40) << "only relevant releases count";
    // One request for each round: the title, then the original title.
    EXPECT_EQ(pirateBay.requestCount("/q.php"), 2);
    // The key ignores case, accents and the apostrophe, and does not depend on the original title,
    // which this query leaves out.
    EXPECT_EQ(availability->knownDownloadable(film("le fabuleux destin d amelie poulain")), true);

    QFile file(folder.filePath("availability.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_TRUE(stored.value("savedAt").isDouble());
    // The key is the simplified title, a bar, then the kind, so a film and a series of the same
    // name keep separate verdicts.
    EXPECT_EQ(stored.value("entries").toObject().value("le fabuleux destin d amelie poulain|movie"), QJsonValue(true));
}

TEST_F(ReleaseAvailabilityTest, ConcurrentProbesOfOneTitleShareOneSearchAndTheOutcomeLastsHalfAnHour)
{
    FakeResponse answer = FakeResponse::json(pirateBayAnswer({ { "Dune.2021.1080p", 10 } }));
    // Keeps the first search under way while the second probe starts; with an immediate answer,
    // the single request could come from the cache instead.
    answer.delay = 100ms;
    pirateBay.route("GET", "/q.php", answer);
    usePirateBay();
    ReleaseQuery seasonOne = film("Dune");
    seasonOne.kind = MediaKind::series;
    seasonOne.season = 1;
    ReleaseQuery seasonTwo = seasonOne;
    seasonTwo.season = 2;

    std::optional<Availability> first;
    std::optional<Availability> second;
    auto a = TestTasks::store(availability->probe(seasonOne), first);
    auto b = TestTasks::store(availability->probe(seasonTwo), second);
    while (!first || !second)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    EXPECT_EQ(pirateBay.requestCount("/q.php"), 1) << "the title key ignores the season";
    EXPECT_EQ(titles(first->results), titles(second->results));
    // One second before the limit the outcome still serves, so the next probe sends nothing.
    // Exactly at the limit it is stale, and the probe after that makes the second request.
    clock.advance(std::chrono::seconds(ReleaseAvailability::Freshness) - 1s);
    EXPECT_TRUE(availability->cached(seasonTwo));
    (void)probe(seasonTwo);
    EXPECT_EQ(pirateBay.requestCount("/q.php"), 1);

    clock.advance(1s);
    EXPECT_FALSE(availability->cached(seasonTwo)) << "30 minutes old is stale";
    (void)probe(seasonTwo);
    EXPECT_EQ(pirateBay.requestCount("/q.php"), 2);
}

TEST_F(ReleaseAvailabilityTest, RoundWithoutARelevantAnswerStopsAtSixSecondsWithoutBlamingTheSlowSource)
{
    FakeResponse stalled;
    stalled.stall = true;
    pirateBay.route("GET", "/q.php", stalled);
    usePirateBay();

    std::optional<Availability> outcome;
    auto probing = TestTasks::store(availability->probe(film("Dune")), outcome);
    // The clock may move only once the request has arrived. Advanced earlier, it could pass before
    // the round had started to count its six seconds.
    while (pirateBay.requestCount("/q.php") == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    clock.advance(5999ms);
    // Gives a round that ended too early several turns to show itself; one check right after the
    // advance would miss it.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(outcome) << "the round waits up to six seconds";
    clock.advance(1ms);
    // A real-time limit, apart from the test clock, so that a round which does not end fails the
    // test instead of hanging it.
    QDeadlineTimer patience(10s);
    while (!outcome && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->results.isEmpty());
    // Compared with false, not with "unknown": a source that was reached but gave nothing in time
    // leaves a negative verdict, whereas sources that are all unreachable leave none.
    EXPECT_EQ(availability->knownDownloadable(film("Dune")), false);
    EXPECT_TRUE(reports.isEmpty()) << "an abandoned request is not a failure";
}

TEST_F(ReleaseAvailabilityTest, SourceChangesEmptyTheCacheOnlyWhenTheyChangeSomething)
{
    pirateBay.route("GET", "/q.php", FakeResponse::json(pirateBayAnswer({ { "Dune.2021.1080p", 10 } })));
    usePirateBay();
    availability->update(QList<TorznabSource> { indexer("A", "/a") });
    pirateBay.route("GET", "/q.php", FakeResponse::json(pirateBayAnswer({ { "Dune.2021.1080p", 10 } })));
    (void)probe(film("Dune"));
    ASSERT_TRUE(availability->cached(film("Dune")));

    // Four updates without effect: the same client again, an indexer with a new name and
    // identifier but the same address, a missing client that was already missing, and an empty
    // list that was already empty.
    usePirateBay();
    TorznabSource renamed = indexer("Renommé", "/a");
    availability->update(QList<TorznabSource> { renamed });
    availability->update(std::optional<NyaaClient>());
    availability->update(QList<FrenchTrackerClient>());
    EXPECT_TRUE(availability->cached(film("Dune"))) << "nothing really changed";

    // A source that really is new may find more, so the recent outcome is dropped while the
    // longer-lived verdict stays.
    availability->update(std::optional(NyaaClient(pirateBay.baseUrl().toString(), network)));
    EXPECT_FALSE(availability->cached(film("Dune")));
    EXPECT_TRUE(availability->knownDownloadable(film("Dune"))) << "only the indexer list forgets what was known";

    // Turning an indexer off counts as a change of the list, even though its address is the same.
    renamed.isEnabled = false;
    availability->update(QList<TorznabSource> { renamed });
    EXPECT_FALSE(availability->knownDownloadable(film("Dune")));
}

TEST_F(ReleaseAvailabilityTest, KnownAvailabilityIsTrustedForADay)
{
    struct Case
    {
        std::chrono::seconds age;
        bool loaded;
    };
    // Either side of the one-day limit, then a date one hour in the future, as after a clock set
    // back, which is still accepted.
    for (const Case& c : { Case { 23h, true }, Case { 25h, false }, Case { -1h, true } }) {
        writeKnown(c.age, QJsonObject { { "dune|movie", true } });
        const ReleaseAvailability reloaded(throttle, network, ranking, clock, folder.filePath("availability.json"));
        EXPECT_EQ(reloaded.knownDownloadable(film("Dune")).has_value(), c.loaded) << c.age.count();
    }
}

TEST_F(ReleaseAvailabilityTest, BrowseFeedAsksBothCategoriesOfTheKindAndLastsFifteenMinutes)
{
    // Each category gives two releases, so the feed must merge both answers. The order expected
    // below follows the seeders, 50, 7 then 5, with the release that has no count last.
    torznab.route("GET", "/a", [](const RecordedRequest& request) {
        const QString category = request.queryValue("cat");
        if (category == "2000" || category == "5000")
            return FakeResponse::text(torznabFeed({ { "Premier.2024.1080p", 5 }, { "Commun.2024.1080p", 7 } }));
        return FakeResponse::text(torznabFeed({ { "Sans.Compte.2024", -1 }, { "Second.2024.720p", 50 } }));
    });
    // The second indexer fails at each request, yet the first one's releases must still make up
    // the feed.
    torznab.route("GET", "/b", FakeResponse::text("", 500));
    availability->update(QList<TorznabSource> { indexer("A", "/a"), indexer("B", "/b") });

    const QList<ReleaseResult> films = run(availability->browse(MediaKind::movie));

    EXPECT_EQ(titles(films),
        (QStringList { "Second.2024.720p", "Commun.2024.1080p", "Premier.2024.1080p", "Sans.Compte.2024" }));
    QStringList categories;
    for (const RecordedRequest& request : torznab.requests("/a"))
        categories.append(request.queryValue("cat"));
    categories.sort();
    EXPECT_EQ(categories, (QStringList { "2000", "2020" }));

    clock.advance(std::chrono::seconds(ReleaseAvailability::BrowseFreshness) - 1s);
    EXPECT_EQ(titles(run(availability->browse(MediaKind::movie))), titles(films));
    // Still the two requests of the first call, one for each category: the feed came from memory.
    // One second later it is rebuilt, which brings the count to four.
    EXPECT_EQ(torznab.requestCount("/a"), 2);
    clock.advance(1s);
    (void)run(availability->browse(MediaKind::movie));
    EXPECT_EQ(torznab.requestCount("/a"), 4) << "a feed 15 minutes old is rebuilt";

    // Cleared so that the categories gathered below are those of the series alone.
    torznab.clearRequests();
    (void)run(availability->browse(MediaKind::series));
    categories.clear();
    for (const RecordedRequest& request : torznab.requests("/a"))
        categories.append(request.queryValue("cat"));
    categories.sort();
    EXPECT_EQ(categories, (QStringList { "5000", "5020" }));
    EXPECT_TRUE(reports.isEmpty()) << "a feed reports no source health";
}

/// Two callers of the films' feed, the second asking while the first waits.
QCoro::Task<QList<QList<ReleaseResult>>> browsedTwice(ReleaseAvailability& availability)
{
    // A QCoro task starts running as soon as it is called, so both calls are under way before the
    // first co_await. Awaiting the first before making the second would test the kept feed instead
    // of the shared one.
    auto first = availability.browse(MediaKind::movie);
    auto second = availability.browse(MediaKind::movie);
    QList<ReleaseResult> firstFeed = co_await first;
    QList<ReleaseResult> secondFeed = co_await second;
    co_return QList { firstFeed, secondFeed };
}

TEST_F(ReleaseAvailabilityTest, CallersOfAFeedUnderWayShareItsRequests)
{
    torznab.route("GET", "/a", FakeResponse::text(torznabFeed({ { "Premier.2024.1080p", 5 } })));
    availability->update(QList<TorznabSource> { indexer("A", "/a") });

    const QList<QList<ReleaseResult>> feeds = run(browsedTwice(*availability));

    EXPECT_EQ(titles(feeds[0]), QStringList { "Premier.2024.1080p" });
    EXPECT_EQ(titles(feeds[1]), titles(feeds[0]));
    // Two categories asked once for both callers; separate searches would have made four requests.
    EXPECT_EQ(torznab.requestCount("/a"), 2) << "each category asked once";
}
