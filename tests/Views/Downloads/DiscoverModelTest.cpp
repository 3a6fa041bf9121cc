// The discover screen's view model over a real library store and settings, with fake sources on
// the test clock: which list each mode reads, paging and its limits, de-duplication, the checks
// at the sources, how loading ends, and what a restart does to the loads and checks still running.
#include "Downloads/DiscoverModel.h"

#include "../ServicesFixture.h"
#include "FakeDiscoverSources.h"
#include "Services/Download/ReleaseSearchEngine.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using List = DiscoverSources::List;
using Order = DiscoverFeed::Order;

namespace {

// The year 2020 is read back later, where the checks at the sources must carry the year of the
// title they search for.
MetadataCandidate candidate(qint64 id, const QString& title)
{
    MetadataCandidate made;
    made.id = id;
    made.title = title;
    made.originalTitle = title;
    made.year = 2020;
    return made;
}

/// `count` titles with ids from `firstID`.
QList<MetadataCandidate> titlesFrom(qint64 firstID, int count)
{
    // The id is part of the name, so a test can key a release or a delay by title: titlesFrom(37,
    // 8) holds ids 37 to 44, and "Titre 42" is the one with id 42.
    QList<MetadataCandidate> list;
    for (int index = 0; index < count; ++index)
        list.append(candidate(firstID + index, QStringLiteral("Titre %1").arg(firstID + index)));
    return list;
}

// Passing std::nullopt for the seeders makes a release whose source gives no count, which is not
// the same input as a count of zero.
ReleaseResult release(const QString& name, std::optional<int> seeders = 10)
{
    ReleaseResult made;
    made.title = name;
    made.seeders = seeders;
    made.source = QStringLiteral("Site");
    return made;
}

/// A feed title's name as the grouping reads it back: letters only, so that no number reads as a
/// year or an episode.
QString feedTitle(int index)
{
    // Two letters count in base 26: 0 gives "FilmAa", 25 "FilmAz" and 26 "FilmBa". Names stay
    // distinct and made of letters up to index 675; beyond that the first letter runs past Z.
    return QStringLiteral("Film") + QChar(u'A' + index / 26) + QChar(u'a' + index % 26);
}

} // namespace

// Loads, lookups and checks wait on the test clock, so nothing lands until a test advances it,
// unless the fake's delay is zero. A test prepares the fake's answers, calls start(), then
// appear(), and moves time with clock.advance() or settle().
class DiscoverModelTest : public ServicesFixture
{
protected:
    DiscoverModelTest()
        : fake(clock)
        , search(*defaults, QStringLiteral("http://127.0.0.1:1"))
    {
        // One active source is the least the model needs: without any, appear() loads nothing.
        onlyFrenchSites(*settings, oneFrenchSite());
    }

    /// Opens the store and gives the model its services; the screen has not appeared yet.
    void start()
    {
        // A test that needs titles in the library before the model starts has the store open
        // already, and it must not be opened a second time.
        if (!store)
            open();
        discover.configure({ store.get(), settings.get(), &search, fake.sources() });
    }

    /// Runs every wait on the clock until nothing waits any more.
    void settle()
    {
        // The bound on turns makes a load that keeps asking for more fail the test instead of
        // hanging it. The assertion below leaves this helper only; the calling test still runs on
        // after a failure.
        for (int turn = 0; turn < 10'000 && clock.pendingSleepers() > 0; ++turn)
            clock.advanceToNextDeadline();
        ASSERT_EQ(clock.pendingSleepers(), 0u);
    }

    /// A feed of `count` titles, each with one release, identified as TMDB ids from 100.
    void feedOf(int count, MediaKind kind = MediaKind::movie)
    {
        // Release names carry a year and a resolution after the title, while the identities are
        // keyed by the bare title, so a lookup succeeds only if the grouping cuts the name back
        // correctly. feedOf(3) gives FilmAa, FilmAb and FilmAc the ids 100, 101 and 102.
        QList<ReleaseResult> releases;
        for (int index = 0; index < count; ++index) {
            releases.append(release(feedTitle(index) + QStringLiteral(".2021.1080p.WEB")));
            fake.identities.insert(feedTitle(index), candidate(100 + index, feedTitle(index)));
        }
        // Replaces the feed of that kind, whereas identities add up over calls.
        fake.feed[kind] = releases;
    }

    QList<qint64> ids() const
    {
        QList<qint64> list;
        for (const DiscoverEntry& entry : discover.entries())
            list.append(entry.id());
        return list;
    }

    QList<qint64> pageNumbers() const
    {
        QList<qint64> numbers;
        for (const DiscoverSources::Page& page : fake.pagesAsked)
            numbers.append(page.page);
        return numbers;
    }

    // Declaration order matters: the model is given a pointer to `search` and the sources of
    // `fake`, so it is declared after both and destroyed before them. The tester needs the model's
    // entry model to exist, hence its place at the end; it follows the model's signals through the
    // whole test and aborts the run at the first inconsistent one.
    FakeDiscoverSources fake;
    ReleaseSearchEngine search;
    DiscoverModel discover;
    QAbstractItemModelTester tester { discover.entryModel(), QAbstractItemModelTester::FailureReportingMode::Fatal };
};

struct ModeCase
{
    const char* name;
    Order order;
    const char* text;
    qint64 genreID;
    bool feedHasTitles;
    std::optional<List> firstList; ///< none: the feed is read and no catalogue page
    // Reads of the feed within the first second, counting the one that came back empty before the
    // fallback.
    int browseCalls;
};

class DiscoverModeTest : public DiscoverModelTest, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(DiscoverModeTest, TheFirstLoadReadsTheListOfItsMode)
{
    const ModeCase& mode = GetParam();
    if (mode.feedHasTitles)
        feedOf(3);
    fake.pages = [](const DiscoverSources::Page&) { return titlesFrom(1, 3); };
    // The mode is chosen before start() hands over the services, so that the load begun by
    // appear() is the first one and the counts below belong to it alone.
    discover.setOrder(mode.order);
    discover.setGenreID(mode.genreID);
    discover.setQuery(QString::fromUtf8(mode.text));
    discover.submit();
    start();

    discover.appear();
    EXPECT_TRUE(discover.isLoading());
    // One second lets one reply land. That is enough for the fallback case too: the empty feed
    // comes back and the catalogue page is asked for in the same step.
    clock.advance(1s);

    EXPECT_EQ(fake.browseCalls, mode.browseCalls);
    if (!mode.firstList) {
        EXPECT_TRUE(fake.pagesAsked.isEmpty());
        EXPECT_FALSE(discover.usingCatalogue());
        return;
    }
    ASSERT_FALSE(fake.pagesAsked.isEmpty());
    // The text is expected trimmed, " dune " as "dune". The genre id stays in the page even when a
    // search wins over it: that case expects List::search together with genre 18.
    const DiscoverSources::Page expected { MediaKind::movie, *mode.firstList, 1, QString::fromUtf8(mode.text).trimmed(),
        mode.genreID };
    EXPECT_EQ(fake.pagesAsked.first(), expected);
    EXPECT_TRUE(discover.usingCatalogue());
}

// The feed has titles in all cases but the fallback one, so a catalogue read there is due to the
// mode and not to an empty feed.
const ModeCase ModeCases[] = {
    { "PopularReadsTheCatalogueNotTheFeed", Order::popularity, "", 0, true, List::popular, 0 },
    { "TopRatedReadsTheBestRated", Order::topRated, "", 0, true, List::topRated, 0 },
    { "NewestReadsTheFeed", Order::newest, "", 0, true, std::nullopt, 1 },
    { "NewestWithAnEmptyFeedFallsBackToTheCatalogue", Order::newest, "", 0, false, List::popular, 1 },
    { "ASearchSkipsTheFeed", Order::newest, " dune ", 0, true, List::search, 0 },
    { "AGenreScopesTheCatalogue", Order::topRated, "", 18, true, List::genre, 0 },
    { "ASearchWinsOverTheGenre", Order::popularity, "dune", 18, true, List::search, 0 },
};

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Modes, DiscoverModeTest, ::testing::ValuesIn(ModeCases), [](const auto& info) { return info.param.name; });

TEST_F(DiscoverModelTest, CataloguePagesFillAFirstScreenThenWaitForTheEndOfTheGrid)
{
    // Pages do not overlap: page 1 holds ids 100 to 119 and page 2 ids 200 to 219, so two pages
    // make exactly the 40 titles at which the load pauses.
    fake.pages = [](const DiscoverSources::Page& page) { return titlesFrom(page.page * 100, 20); };
    start();

    discover.appear();
    EXPECT_EQ(discover.contentName(), "loading");
    EXPECT_EQ(discover.subtitle(), "Lecture du catalogue…");
    clock.advance(1s);
    EXPECT_EQ(discover.entries().size(), 20);
    EXPECT_EQ(discover.contentName(), "grid");
    EXPECT_EQ(pageNumbers(), QList<qint64>({ 1, 2 })) << "fewer than 40 titles: the load goes on by itself";
    // The spies are set up after the first page, so they see the growth from 20 to 40 titles
    // alone.
    QSignalSpy resets(discover.entryModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(discover.entryModel(), &QAbstractItemModel::rowsInserted);
    clock.advance(1s);
    EXPECT_EQ(discover.entries().size(), 40);
    EXPECT_TRUE(resets.isEmpty()) << "a grid that grows keeps its cards";
    ASSERT_EQ(inserted.size(), 1);
    // Argument 1 of rowsInserted is the first new row: 20 means the second page went in after the
    // 20 cards already shown.
    EXPECT_EQ(inserted.first().at(1).toInt(), 20);
    EXPECT_FALSE(discover.isLoading());
    EXPECT_EQ(pageNumbers(), QList<qint64>({ 1, 2 })) << "40 titles: it waits for the grid";
    EXPECT_EQ(discover.checkedCount(), 40);
    EXPECT_EQ(discover.subtitle(), "40 titres à découvrir au catalogue");

    // With 40 entries the next load starts at index 28, that is once no more than 12 cards remain
    // counting the one that appeared; index 27 is one short of it.
    discover.cardAppeared(27);
    EXPECT_EQ(fake.pagesAsked.size(), 2) << "13 cards from the end";
    discover.cardAppeared(28);
    EXPECT_EQ(pageNumbers(), QList<qint64>({ 1, 2, 3 }));
    discover.cardAppeared(39);
    discover.loadMore();
    EXPECT_EQ(fake.pagesAsked.size(), 3) << "one load at a time";
}

TEST_F(DiscoverModelTest, KnownTitlesAreDroppedAndAPageOfThemDoesNotEndTheCatalogue)
{
    // Page 2 repeats page 1 entirely and adds nothing. Page 3 holds ids 5, 6, 7 and 6 again, so it
    // covers both a title known from an earlier page and one repeated within its own page. Only 6
    // and 7 are new there.
    fake.pages = [](const DiscoverSources::Page& page) {
        switch (page.page) {
        case 1:
            return titlesFrom(1, 5);
        case 2:
            return titlesFrom(1, 5);
        case 3:
            return titlesFrom(5, 3) + titlesFrom(6, 1);
        default:
            return QList<MetadataCandidate> {};
        }
    };
    start();

    discover.appear();
    settle();

    EXPECT_EQ(pageNumbers(), QList<qint64>({ 1, 2, 3, 4 }));
    EXPECT_EQ(ids(), QList<qint64>({ 1, 2, 3, 4, 5, 6, 7 })) << "each title once, in page order";
    // The pages returned 14 titles up to here, but repeats in the catalogue are not counted as
    // checked.
    EXPECT_EQ(discover.checkedCount(), 7);
    EXPECT_TRUE(discover.isExhausted()) << "an empty page ends the catalogue";
    // The last card appearing would normally ask for a page; once the catalogue has ended it does
    // not.
    discover.cardAppeared(6);
    EXPECT_EQ(fake.pagesAsked.size(), 4);
}

TEST_F(DiscoverModelTest, AFailedPageEndsTheCatalogueUntilTheNextRestart)
{
    // No answer is set in `fake.pages`, and this first page read is the one that fails.
    start();
    discover.appear();
    settle();
    EXPECT_TRUE(discover.isExhausted());
    EXPECT_EQ(discover.contentName(), "empty");
    EXPECT_EQ(discover.emptyTitle(), "Rien de disponible");
    EXPECT_EQ(discover.emptyMessage(), "Aucun des titres du catalogue n'a été trouvé chez vos sources.");
    EXPECT_EQ(discover.subtitle(), "0 titre à découvrir au catalogue");

    // The source works again from here on, so what holds loadMore() back is the recorded end and
    // not another failure. restart() clears that end and reads from page 1.
    fake.pages = [](const DiscoverSources::Page& page) {
        return page.page == 1 ? titlesFrom(1, 2) : QList<MetadataCandidate> {};
    };
    discover.loadMore();
    EXPECT_EQ(fake.pagesAsked.size(), 1) << "nothing more after the end";
    discover.restart();
    settle();
    EXPECT_EQ(ids(), QList<qint64>({ 1, 2 }));
}

TEST_F(DiscoverModelTest, TheCatalogueEndsAfterItsFiveHundredthPage)
{
    // One new title a page, so that the number of entries equals the number of pages read, and no
    // empty or repeated page can end the catalogue before the limit does.
    fake.pages = [](const DiscoverSources::Page& page) { return titlesFrom(page.page * 10, 1); };
    // Without a delay a page lands with no advance of the clock, so the loop below can scroll on
    // straight away.
    fake.delay = 0ms;
    start();
    discover.appear();
    // 600 lies above the 500 pages expected: if the limit were lost, the loop would still stop and
    // the expectations below would fail.
    for (int scroll = 0; scroll < 600 && !discover.isExhausted(); ++scroll)
        discover.cardAppeared(int(discover.entries().size()) - 1);

    EXPECT_TRUE(discover.isExhausted());
    EXPECT_EQ(fake.pagesAsked.size(), 500);
    EXPECT_EQ(fake.pagesAsked.last().page, 500);
    EXPECT_EQ(discover.entries().size(), 500);
}

TEST_F(DiscoverModelTest, FeedTitlesAreIdentifiedInBatchesAFewAtATimeUntilTheFeedRunsOut)
{
    feedOf(30);
    discover.setOrder(Order::newest);
    start();

    discover.appear();
    EXPECT_EQ(discover.subtitle(), "Lecture des nouveautés de vos indexeurs…");
    // The first second brings the feed in and starts the lookups of the first 24 titles; none of
    // them has ended yet.
    clock.advance(1s);
    EXPECT_EQ(discover.queuedTitles(), 6) << "24 taken for the first batch";
    clock.advance(1s);
    EXPECT_EQ(discover.entries().size(), 6) << "entries arrive as their lookups end";
    EXPECT_EQ(discover.checkedText(), "6 fiches identifiées");
    // What is left is the rest of the first batch, the 6 queued titles, and then a second read of
    // the feed, which finds the same 30 titles and so ends it.
    settle();

    EXPECT_EQ(discover.entries().size(), 30);
    EXPECT_EQ(fake.mostLookupsAtOnce, DiscoverModel::LookupConcurrency);
    EXPECT_EQ(fake.lookedUp.size(), 30) << "no title is looked up twice";
    EXPECT_EQ(fake.browseCalls, 2) << "a refill brought nothing new";
    EXPECT_TRUE(discover.isExhausted());
    EXPECT_FALSE(discover.isLoading());
    EXPECT_FALSE(discover.usingCatalogue());
    EXPECT_TRUE(fake.pagesAsked.isEmpty());
    EXPECT_EQ(discover.subtitle(), "30 titres à découvrir chez vos indexeurs");
}

TEST_F(DiscoverModelTest, AFeedOfFewIdentifiableTitlesEndsInsteadOfLookingThemUpAgain)
{
    feedOf(5);
    // Titles 1 and 3 have no identity any more. They are dropped from the list and from the count,
    // yet must be remembered as looked up: the feed still holds them when it is read again, and
    // trying them once more would never end.
    fake.identities.remove(feedTitle(1));
    fake.identities.remove(feedTitle(3));
    discover.setOrder(Order::newest);
    start();

    discover.appear();
    settle();

    EXPECT_EQ(ids(), QList<qint64>({ 100, 102, 104 }));
    EXPECT_EQ(fake.lookedUp.size(), 5);
    EXPECT_TRUE(discover.isExhausted());
    EXPECT_EQ(discover.checkedCount(), 3);
}

TEST_F(DiscoverModelTest, ARefillWithNewTitlesQueuesOnlyThose)
{
    feedOf(3);
    discover.setOrder(Order::newest);
    start();
    discover.appear();
    clock.advance(1s);
    // An empty queue shows that the three titles were taken already, so the title added next can
    // come in only through a refill.
    ASSERT_EQ(discover.queuedTitles(), 0);

    // The feed changes while the first titles are looked up: the refill brings one new title.
    fake.feed[MediaKind::movie].append(release(feedTitle(7) + QStringLiteral(".2021.720p")));
    fake.identities.insert(feedTitle(7), candidate(107, feedTitle(7)));
    settle();

    EXPECT_EQ(ids(), QList<qint64>({ 100, 101, 102, 107 }));
    // The refill brings four titles, three of them known: three lookups before it and one after.
    EXPECT_EQ(fake.lookedUp.size(), 4);
    EXPECT_TRUE(discover.isExhausted());
}

TEST_F(DiscoverModelTest, ATitleFoundInTwoBatchesIsListedOnceAndCountedTwice)
{
    feedOf(26);
    // Title 25 now leads to id 100, as title 0 does. A batch takes 24 titles, 0 to 23, so the two
    // are identified in different batches and the repeat has to be caught against entries already
    // listed.
    fake.identities.insert(feedTitle(25), candidate(100, feedTitle(0)));
    discover.setOrder(Order::newest);
    start();

    discover.appear();
    settle();

    EXPECT_EQ(discover.entries().size(), 25);
    // Unlike repeats in catalogue pages, each identified feed title counts, here 26 for 25
    // entries.
    EXPECT_EQ(discover.checkedCount(), 26);
    EXPECT_EQ(ids().count(100), 1);
}

TEST_F(DiscoverModelTest, CataloguePagesShowAtOnceAndTheirReleasesArriveAsChecksEnd)
{
    // The library holds a film with TMDB id 3 and a series with id 4, while the page lists films 1
    // to 9: id 3 must match and id 4 must not.
    const Media owned = addMedia(QStringLiteral("Titre 3"), MediaKind::movie, 3);
    addMedia(QStringLiteral("Une série"), MediaKind::series, 4);
    QList<MetadataCandidate> page = titlesFrom(1, 9);
    fake.pages
        = [page](const DiscoverSources::Page& asked) { return asked.page == 1 ? page : QList<MetadataCandidate> {}; };
    fake.releases.insert(QStringLiteral("Titre 1"), { release(QStringLiteral("Titre.1.2020.2160p.MULTI"), 152) });
    fake.releases.insert(QStringLiteral("Titre 2"), { release(QStringLiteral("Titre.2.2020.1080p"), std::nullopt) });
    // The check of "Titre 1" starts first but ends last, so results have to find their entry by
    // title and not by the order in which they arrive.
    fake.probeDelays.insert(QStringLiteral("Titre 1"), 3s);
    start();

    discover.appear();
    clock.advance(1s);
    ASSERT_EQ(discover.entries().size(), 9);
    EXPECT_EQ(discover.entries().at(2).localID, owned.id);
    EXPECT_FALSE(discover.entries().at(3).localID) << "a series with the same TMDB id is another title";
    EXPECT_TRUE(discover.entries().at(0).releases.isEmpty()) << "listed before the checks end";
    EXPECT_EQ(fake.mostProbesAtOnce, DiscoverModel::CheckConcurrency);

    clock.advance(1s);
    EXPECT_EQ(discover.entries().at(1).releases.size(), 1) << "the quicker check lands first";
    EXPECT_TRUE(discover.entries().at(0).releases.isEmpty());
    settle();

    // Resolution and language are read from the release name: "2160p" gives 2160 and "MULTI"
    // counts as French.
    const DiscoverEntry& first = discover.entries().at(0);
    EXPECT_EQ(first.bestSeeders(), 152);
    EXPECT_EQ(first.bestResolution(), 2160);
    EXPECT_TRUE(first.hasFrench());
    EXPECT_EQ(discover.entries().at(1).bestSeeders(), 0) << "no seeder count known";
    // Nine titles less the owned one.
    EXPECT_EQ(fake.probes.size(), 8) << "the owned title is not searched";
    for (const ReleaseQuery& query : std::as_const(fake.probes)) {
        EXPECT_NE(query.title, "Titre 3");
        EXPECT_EQ(query.year, 2020);
        EXPECT_FALSE(query.season);
    }
    EXPECT_EQ(discover.entries().size(), 9) << "titles without releases stay";
}

TEST_F(DiscoverModelTest, ALoadDroppedByARestartLeavesTheNewLoadItsFlagAndItsList)
{
    // 45 titles are more than the 40 at which a load pauses, so one page is enough for each kind
    // and no second page blurs the counts.
    fake.pages = [](const DiscoverSources::Page& page) {
        return page.kind == MediaKind::movie ? titlesFrom(1, 45) : titlesFrom(500, 45);
    };
    start();
    discover.appear();
    clock.advance(500ms);

    // Changing the kind restarts half a second into the films' load. Their page lands within the
    // next half second, while the series page, asked for only now, needs the half second after
    // that.
    discover.setKind(MediaKind::series);
    EXPECT_TRUE(discover.isLoading());
    clock.advance(500ms);

    EXPECT_TRUE(discover.entries().isEmpty()) << "the films' page arrived after the restart";
    // The dropped load ends in this interval. If it cleared the loading flag on its way out, the
    // grid would look finished, and a scroll could start a second load beside the series one.
    EXPECT_TRUE(discover.isLoading()) << "the series load still runs";
    EXPECT_EQ(fake.pagesAsked.size(), 2) << "no second load beside the running one";
    clock.advance(500ms);
    EXPECT_EQ(discover.entries().first().id(), 500);
    EXPECT_FALSE(discover.isLoading());
}

TEST_F(DiscoverModelTest, ChecksOfAnEarlierListPutNoReleasesOnTheNewOne)
{
    // The films are ids 37 to 44 and the series has id 42 too, so a late result matched by id
    // alone would land on the wrong title.
    fake.pages = [](const DiscoverSources::Page& page) {
        if (page.page > 1)
            return QList<MetadataCandidate> {};
        if (page.kind == MediaKind::series)
            return QList<MetadataCandidate> { candidate(42, QStringLiteral("Dune : Prophecy")) };
        return titlesFrom(37, 8);
    };
    fake.releases.insert(QStringLiteral("Titre 42"), { release(QStringLiteral("Dune.2021.MULTI.2160p")) });
    // The checks of 37 to 42 start together, and this delay keeps the one for 42 running well past
    // the restart.
    fake.probeDelays.insert(QStringLiteral("Titre 42"), 5s);
    start();
    discover.appear();
    clock.advance(1s);
    ASSERT_EQ(fake.probes.size(), 6);

    discover.setKind(MediaKind::series);
    settle();

    ASSERT_EQ(ids(), QList<qint64>({ 42 }));
    EXPECT_TRUE(discover.entries().first().releases.isEmpty()) << "the film's releases stay off the series";
    // Six film checks had started; 43 and 44 were still waiting and are dropped, which leaves one
    // more for the series.
    EXPECT_EQ(fake.probes.size(), 7) << "the films' remaining checks never start; the series is checked";
}

TEST_F(DiscoverModelTest, FeedTitlesIdentifiedAfterARestartAreNotReported)
{
    feedOf(10);
    discover.setOrder(Order::newest);
    start();
    discover.appear();
    clock.advance(1s);
    // All ten titles have left the queue: six lookups are running and four wait for their turn
    // when the order changes.
    ASSERT_EQ(discover.queuedTitles(), 0);

    fake.pages = [](const DiscoverSources::Page& page) {
        return page.page == 1 ? titlesFrom(1, 2) : QList<MetadataCandidate> {};
    };
    discover.setOrder(Order::popularity);
    settle();

    EXPECT_EQ(ids(), QList<qint64>({ 1, 2 }));
    // The six lookups that end after the restart add neither entries nor to the count; the 2 are
    // the catalogue's titles.
    EXPECT_EQ(discover.checkedCount(), 2);
    EXPECT_EQ(fake.lookedUp.size(), 6) << "lookups stop with the first round";
}

TEST_F(DiscoverModelTest, NothingLoadsWithoutAnActiveSource)
{
    onlyFrenchSites(*settings, {});
    fake.pages = [](const DiscoverSources::Page&) { return titlesFrom(1, 3); };
    start();

    discover.appear();
    EXPECT_FALSE(discover.isLoading());
    EXPECT_TRUE(fake.pagesAsked.isEmpty());
    EXPECT_EQ(discover.contentName(), "noSource");
    EXPECT_EQ(discover.subtitle(), "Réactivez une source pour commencer");
    EXPECT_EQ(discover.emptyTitle(), "Aucune source active");
    EXPECT_EQ(discover.emptyActionTitle(), "Ouvrir les réglages");

    // Turning a source back on has to redraw the screen, though it starts no load by itself; the
    // change of order below is the trigger.
    QSignalSpy redrawn(&discover, &DiscoverModel::stateChanged);
    onlyFrenchSites(*settings, oneFrenchSite());
    EXPECT_GE(redrawn.size(), 1);
    EXPECT_EQ(discover.contentName(), "empty") << "an active source shows, the list waits for a trigger";
    EXPECT_TRUE(fake.pagesAsked.isEmpty());
    discover.setOrder(Order::topRated);
    EXPECT_EQ(fake.pagesAsked.size(), 1);
}

TEST_F(DiscoverModelTest, TheSearchInForceFollowsSubmissionsAndTheClearButton)
{
    // Empty pages end each load after one read, so the last page asked for is the one of the
    // latest action.
    fake.pages = [](const DiscoverSources::Page&) { return QList<MetadataCandidate> {}; };
    start();
    discover.appear();
    settle();
    const auto lastPage = [&] { return fake.pagesAsked.last(); };

    // canSubmit() is stricter than submit(): a single character leaves it false, yet submit()
    // still searches for it.
    discover.setQuery(QStringLiteral("d"));
    EXPECT_FALSE(discover.canSubmit());
    EXPECT_EQ(fake.pagesAsked.size(), 1) << "typing starts nothing";
    discover.submit();
    EXPECT_EQ(lastPage().list, List::search);
    EXPECT_EQ(lastPage().text, "d") << "Return submits a single character";
    settle();
    EXPECT_EQ(discover.emptyMessage(), "Aucun résultat téléchargeable pour « d ».");
    EXPECT_EQ(discover.subtitle(), "0 résultat téléchargeable pour « d »");

    // Spaces and tabs trim to nothing, so submitting them drops the search for "d" and goes back
    // to the popular list.
    discover.setQuery(QStringLiteral(" \t "));
    EXPECT_FALSE(discover.canSubmit());
    discover.submit();
    EXPECT_EQ(discover.submittedQuery(), "");
    EXPECT_EQ(lastPage().list, List::popular);

    discover.setQuery(QStringLiteral("\tdune "));
    EXPECT_TRUE(discover.canSubmit());
    discover.submit();
    EXPECT_EQ(discover.submittedQuery(), "dune");
    EXPECT_EQ(discover.loadingText(), "Recherche chez vos indexeurs…");

    // A change of kind restarts with the submitted search kept: "dune" is now looked for among
    // series, from page 1.
    discover.setKind(MediaKind::series);
    EXPECT_EQ(discover.placeholder(), "Chercher une série…");
    EXPECT_EQ(lastPage(), (DiscoverSources::Page { MediaKind::series, List::search, 1, QStringLiteral("dune"), 0 }));

    // Clears both the typed text and the search in force and reloads at once, without a submit().
    discover.clearSearch();
    EXPECT_EQ(discover.query(), "");
    EXPECT_EQ(discover.submittedQuery(), "");
    EXPECT_EQ(lastPage().list, List::popular);
    EXPECT_EQ(discover.loadingText(), "Vimbo lit ce que vos indexeurs proposent, puis récupère les fiches.");
}
