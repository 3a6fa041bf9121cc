/*
 * Runs a MissingEpisodes block against a real metadata service whose TMDB address is a fake HTTP
 * server, with a real library store, series watcher and download engine around it. A test puts a
 * series in the library through series(), which also points the block at it, then calls load() to
 * compare the files with what the fake lists, and reads the block's body, texts and seasons. The
 * fake gives series 42 three episodes in season 1 and two in season 2, so the expected counts are
 * out of 5. Routes may be replaced between loads to make TMDB fail or recover.
 */
#include "Views/Downloads/MissingEpisodes.h"

#include "App/AppState.h"
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "LibraryStoreFixture.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/SeriesWatcher.h"
#include "Services/Download/SourceReputation.h"
#include "Services/Metadata/MissingEpisodesService.h"
#include "Services/Metadata/RelaySwitch.h"
#include "Services/Network/HTTPClient.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

using Body = MissingEpisodes::Body;

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// Numbers run from 1 to `count`; a count of 0 gives an empty list. The default date is the one the
// first test expects to read back as "1 janvier 2020".
QJsonArray episodes(int count, const QString& airDate = QStringLiteral("2020-01-01"))
{
    QJsonArray list;
    for (int number = 1; number <= count; ++number)
        list.append(QJsonObject { { "episode_number", number }, { "name", QStringLiteral("Épisode %1").arg(number) },
            { "air_date", airDate } });
    return list;
}

class MissingEpisodesTest : public LibraryStoreFixture
{
protected:
    // Sets the routes before a test body runs, so a test that wants a failure replaces one of them
    // afterwards. Services are handed to the block last, once the watcher exists.
    MissingEpisodesTest()
    {
        open();
        tmdb.route("GET", "/3/tv/42",
            FakeResponse::json(json({ { "id", 42 }, { "name", "Série" },
                { "seasons",
                    QJsonArray {
                        QJsonObject { { "season_number", 1 } }, QJsonObject { { "season_number", 2 } } } } })));
        tmdb.route("GET", "/3/tv/42/season/1", FakeResponse::json(json({ { "id", 1 }, { "episodes", episodes(3) } })));
        tmdb.route("GET", "/3/tv/42/season/2", FakeResponse::json(json({ { "id", 2 }, { "episodes", episodes(2) } })));
        // No daemon: following a series starts no pass.
        engine.setDaemonLocator([] { return std::nullopt; });
        // The watcher's release search answers with an empty Availability, so following a series
        // finds nothing to download here.
        watcher = std::make_unique<SeriesWatcher>(
            *store, engine, [](ReleaseQuery) -> QCoro::Task<Availability> { co_return Availability {}; }, reputation,
            *settings, clock);
        block.setServices({ &service, &appState, store.get(), watcher.get() });
    }

    // A destructor's body runs before members are destroyed, so the watcher goes first, while the
    // block, the engine and the store are still alive. Left to member order, the block, declared
    // after it, would go before it.
    ~MissingEpisodesTest() override { watcher.reset(); }

    // Adds a series with one file for each (season, episode) pair in `owned`; no `tmdbID` means a
    // series TMDB does not know. The year and poster are set after addMedia, hence the second
    // write with upsert. The store is reloaded before the block gets the id, so that it looks at
    // the finished series.
    Media series(std::optional<qint64> tmdbID, const QList<std::pair<int, int>>& owned)
    {
        Media media = addMedia(QStringLiteral("Série"), MediaKind::series, tmdbID);
        media.year = 2019;
        media.posterURL = QStringLiteral("https://image.example/affiche.jpg");
        EXPECT_TRUE(database->upsert(media));
        for (const auto& [season, episode] : owned)
            addFile(media, QStringLiteral("S%1E%2.mkv").arg(season).arg(episode), season, episode);
        reload();
        block.setMediaID(media.id);
        return media;
    }

    // Runs one comparison to its end while moving the test clock. `force` asks TMDB again; without
    // it a cached answer will do.
    void load(bool force) { TestTasks::drive(block.runLoad(force), clock); }

    // Declaration order matters from here on: `service` is built from `http`, `tmdb` and `relay`,
    // and `watcher` refers to `engine` and `reputation`, so each must come after what it uses.
    FakeHttpServer tmdb;
    HTTPClient http { clock };
    RelaySwitch relay;
    MissingEpisodesService service { http, clock, MetadataConfiguration { QStringLiteral("cle") },
        MetadataEndpoints { .tmdbApiBase = tmdb.baseUrl().toString(), .tmdbRelaySwitch = &relay } };
    AppState appState { *defaults };
    DownloadEngine engine { DownloadEngineSettings {}, clock };
    SourceReputation reputation { clock, sandbox.path(QStringLiteral("source-reputation.json")) };
    std::unique_ptr<SeriesWatcher> watcher;
    MissingEpisodes block;
};

TEST_F(MissingEpisodesTest, ComparesOnRequestAndOpensTheFirstSeasonWithGaps)
{
    // Season 1 is whole (3 of 3) and season 2 has 1 of 2, which leaves a single gap: S02E02.
    series(42, { { 1, 1 }, { 1, 2 }, { 1, 3 }, { 2, 1 } });
    EXPECT_EQ(block.body(), Body::notChecked);
    EXPECT_EQ(block.subtitle(), QStringLiteral("Comparer avec la liste TMDB"));
    EXPECT_TRUE(tmdb.requests().isEmpty()) << "nothing is asked before the user asks";

    load(false);

    EXPECT_EQ(block.body(), Body::gaps);
    EXPECT_EQ(block.subtitle(), QStringLiteral("1 épisode absent du disque"));
    const QVariantList seasons = block.seasons();
    ASSERT_EQ(seasons.size(), 1) << "a complete season has no card";
    const QVariantMap season = seasons.first().toMap();
    EXPECT_EQ(season.value("title"), QStringLiteral("Saison 2"));
    EXPECT_EQ(season.value("counts"), QStringLiteral("1/2"));
    EXPECT_EQ(season.value("missingText"), QStringLiteral("1 manquant"));
    EXPECT_TRUE(season.value("expanded").toBool());
    // Episode 1 of season 2 is on disk, so the first entry listed is episode 2.
    const QVariantMap episode = season.value("episodes").toList().first().toMap();
    EXPECT_EQ(episode.value("code"), QStringLiteral("S02E02"));
    EXPECT_EQ(episode.value("help"), QStringLiteral("Chercher S02E02"));
    EXPECT_EQ(episode.value("airDate"), QStringLiteral("1 janvier 2020"));
    EXPECT_TRUE(block.showsRefresh());
}

TEST_F(MissingEpisodesTest, RefreshFetchesAgainAndKeepsOpenSeasons)
{
    // With no file at all, the 3 + 2 listed episodes are missing and season 1 is the first with
    // gaps.
    series(42, {});
    load(false);
    EXPECT_EQ(block.subtitle(), QStringLiteral("5 épisodes absents du disque"));
    EXPECT_EQ(block.expandedSeasons(), QSet<int>({ 1 }));
    // Opening 2 and closing 1 leaves {2}. The loads that follow keep 2 open and open the first
    // season with gaps again, hence {1, 2} at the end.
    block.toggleSeason(2);
    block.toggleSeason(1);

    load(false);
    EXPECT_EQ(tmdb.requestCount("/3/tv/42"), 1) << "an unforced comparison answers from the cache";
    load(true);
    EXPECT_EQ(tmdb.requestCount("/3/tv/42"), 2);
    EXPECT_EQ(block.expandedSeasons(), QSet<int>({ 1, 2 }));
}

// Covers two failures: a series without a TMDB id, which has no earlier result to fall back on,
// and a refused refresh after a good comparison, where the earlier gaps must survive.
TEST_F(MissingEpisodesTest, FailuresShowTheirTextAndKeepThePreviousGaps)
{
    series(std::nullopt, {});
    load(false);
    EXPECT_EQ(block.body(), Body::error);
    EXPECT_EQ(block.errorText(),
        QStringLiteral("Cette série n'est pas identifiée sur TMDB : impossible de savoir ce qui manque."));
    EXPECT_NE(block.subtitle(), QStringLiteral("Rien ne manque")) << "a first failure claims nothing";

    // Adds a second series and moves the block to it; this one has an id, so the load succeeds and
    // leaves 5 gaps to keep.
    series(42, {});
    load(false);
    // The 404 is met only because the next load is forced: an unforced one would answer from the
    // cache.
    tmdb.route("GET", "/3/tv/42", FakeResponse::json("{}", 404));
    load(true);
    EXPECT_EQ(block.body(), Body::error);
    EXPECT_EQ(block.subtitle(), QStringLiteral("5 épisodes absents du disque"));
    // Gaps are grouped by season: two entries for the 5 episodes.
    EXPECT_EQ(block.gaps().size(), 2);
}

TEST_F(MissingEpisodesTest, CompleteSeriesSaysSo)
{
    // The five pairs match the fake's lists exactly, 3 in season 1 and 2 in season 2.
    series(42, { { 1, 1 }, { 1, 2 }, { 1, 3 }, { 2, 1 }, { 2, 2 } });
    load(false);
    EXPECT_EQ(block.body(), Body::complete);
    EXPECT_EQ(block.subtitle(), QStringLiteral("Rien ne manque"));
}

// A season TMDB did not list is not a complete one: the block tells the failure, and « Réessayer »
// asks TMDB again rather than answering from a cache.
TEST_F(MissingEpisodesTest, ASeasonThatFailedNeverMakesTheSeriesComplete)
{
    // Season 2 is whole, so the one season that could show a gap is the one that fails. Dropping
    // it silently would make the series look complete.
    series(42, { { 2, 1 }, { 2, 2 } });
    // Replaced before the first load, so no good answer for season 1 is in the cache.
    tmdb.route("GET", "/3/tv/42/season/1", FakeResponse::text("panne", 503));

    load(false);

    EXPECT_EQ(block.body(), Body::error);
    EXPECT_NE(block.subtitle(), QStringLiteral("Rien ne manque"));
    EXPECT_FALSE(block.errorText().isEmpty());

    // Counted after the failure, so that the check at the end proves the forced load asked for
    // season 1 again.
    const qsizetype askedBefore = tmdb.requestCount("/3/tv/42/season/1");
    tmdb.route("GET", "/3/tv/42/season/1", FakeResponse::json(json({ { "id", 1 }, { "episodes", episodes(3) } })));
    load(true);
    EXPECT_EQ(block.body(), Body::gaps);
    // Season 1 now lists 3 episodes and none is on disk; season 2 adds nothing.
    EXPECT_EQ(block.subtitle(), QStringLiteral("3 épisodes absents du disque"));
    EXPECT_GT(tmdb.requestCount("/3/tv/42/season/1"), askedBefore);
}

// No comparison is loaded first: a request is built from the series in the library and the numbers
// given. Episode 5 is accepted although the fake lists only 3 in season 1.
TEST_F(MissingEpisodesTest, RequestsOpenThePickerWithTheSeriesFolder)
{
    const Media media = series(42, { { 1, 1 } });
    block.searchEpisode(1, 5);
    ASSERT_TRUE(appState.pendingDownload().has_value());
    const PendingDownload episode = *appState.pendingDownload();
    EXPECT_EQ(episode.query,
        (ReleaseQuery {
            .title = QStringLiteral("Série"), .year = 2019, .season = 1, .episode = 5, .kind = MediaKind::series }));
    EXPECT_EQ(episode.posterURL, media.posterURL);
    EXPECT_EQ(episode.preferredFolder, media.libraryKey) << "the first file's folder stands for a missing key";

    block.downloadSeason(2);
    // The new request takes the place of the pending one. Its own id tells it apart, even for the
    // same series.
    const PendingDownload season = *appState.pendingDownload();
    EXPECT_NE(season.id, episode.id);
    EXPECT_EQ(season.query.season, 2);
    // A season request leaves the episode empty, which is how it differs from a request for one
    // episode.
    EXPECT_EQ(season.query.episode, std::nullopt);
    EXPECT_EQ(season.query.originalTitle, std::nullopt);
}

TEST_F(MissingEpisodesTest, TheFollowButtonTogglesTheWatcherAndFollowsItsChanges)
{
    series(42, {});
    QSignalSpy changes(&block, &MissingEpisodes::followChanged);
    EXPECT_FALSE(block.followed());
    EXPECT_EQ(block.followTitle(), QStringLiteral("Suivre"));
    EXPECT_EQ(block.followSymbol(), QStringLiteral("bell"));

    block.toggleFollow();
    // The watcher knows the series by its TMDB id, not by its library id.
    EXPECT_TRUE(watcher->isFollowed(42));
    EXPECT_TRUE(block.followed());
    EXPECT_EQ(block.followTitle(), QStringLiteral("Série suivie"));
    EXPECT_EQ(block.followSymbol(), QStringLiteral("bell.fill"));
    // At least one signal, not exactly one: the number of notifications per change is not fixed by
    // this test.
    EXPECT_GE(changes.count(), 1);
    ASSERT_TRUE(store->banner().has_value());
    EXPECT_EQ(store->banner()->text(), QStringLiteral("« Série » suivie : les nouveaux épisodes seront récupérés."));

    // Stopped from elsewhere (another page of the same series): the label follows at once.
    changes.clear();
    // Goes straight to the watcher, so the block can learn of it only by listening to the
    // watcher's changes.
    watcher->toggleFollow(*store->item(block.mediaID()));
    EXPECT_FALSE(block.followed());
    EXPECT_GE(changes.count(), 1);
}

// Following needs a TMDB id. Without one the toggle leaves the watcher's list empty and the banner
// says what to do first.
TEST_F(MissingEpisodesTest, AnUnidentifiedSeriesIsNeverShownFollowed)
{
    series(std::nullopt, {});
    block.toggleFollow();
    EXPECT_FALSE(block.followed());
    EXPECT_TRUE(watcher->followed().isEmpty());
    ASSERT_TRUE(store->banner().has_value());
    EXPECT_EQ(store->banner()->text(), QStringLiteral("Identifiez d'abord la série pour pouvoir la suivre."));
}

TEST(MissingEpisodesCode, PadsToTwoDigits)
{
    EXPECT_EQ(MissingEpisodes::episodeCode(1, 5), QStringLiteral("S01E05"));
    // Two digits is a minimum width: 123 keeps its three digits.
    EXPECT_EQ(MissingEpisodes::episodeCode(12, 123), QStringLiteral("S12E123"));
}

} // namespace
