// The download screens over a real transmission-daemon: a release picked from a fake indexer
// completes (a local torrent over data on disk) and the row commands reach the daemon.
#include "App/AppState.h"
#include "DaemonFixture.h"
#include "FakeHttpServer.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Download/SourceReputation.h"
#include "Services/Metadata/MissingEpisodesService.h"
#include "Services/Metadata/RelaySwitch.h"
#include "Services/Network/HTTPClient.h"
#include "Store/LibraryStore.h"
#include "Views/Downloads/DownloadsScreen.h"
#include "Views/Downloads/MissingEpisodes.h"
#include "Views/Downloads/ReleasePicker.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

namespace {

/// Station Eleven as TMDB lists it: one season of two aired episodes.
void serveSeries(FakeHttpServer& tmdb)
{
    // Lets the routes below be written as braced key and value lists, which convert to a
    // QJsonObject at the call.
    const auto json = [](const QJsonObject& object) { return FakeResponse::json(QJsonDocument(object).toJson()); };
    // The id in the path is the `tmdbID` that addSeries() stores; the two have to change together.
    tmdb.route("GET", "/3/tv/86831",
        json({ { "id", 86831 }, { "name", "Station Eleven" },
            { "seasons", QJsonArray { QJsonObject { { "season_number", 1 } } } } }));
    QJsonArray episodes;
    // size() is read before the append, so the first name becomes episode 1 and the second episode
    // 2.
    for (const char* name : { "Wheel of Fire", "A Hypocritical Fire" })
        episodes.append(
            QJsonObject { { "episode_number", episodes.size() + 1 }, { "name", name }, { "air_date", "2021-12-16" } });
    tmdb.route("GET", "/3/tv/86831/season/1", json({ { "id", 1 }, { "episodes", episodes } }));
}

/// A series identified on TMDB whose folder holds its first episode.
Media addSeries(VimboDatabase& database, const QString& folder)
{
    // Writes database rows and nothing else: the episode's file is not created on disk. The series
    // goes in before the file that refers to it by `mediaID`.
    Media media;
    media.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    media.kind = MediaKind::series;
    // The series is keyed by its folder, and the file's path is built from the same string, so
    // both point to the one place where the second test expects the download to end up.
    media.libraryKey = folder;
    media.title = QStringLiteral("Station Eleven");
    media.sortTitle = Media::sortKey(media.title);
    media.year = 2021;
    media.tmdbID = 86831;
    media.metadataState = MetadataState::matched;
    media.addedAt = media.updatedAt = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(database.upsert(media));
    VideoFile file;
    file.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    file.mediaID = media.id;
    file.filename = QStringLiteral("Station.Eleven.S01E01.1080p.mkv");
    file.path = folder + QLatin1Char('/') + file.filename;
    file.size = 1'000'000;
    // Season 1, episode 1 is what the library owns. Against the two episodes of serveSeries(),
    // that leaves S01E02 as the missing one.
    file.season = 1;
    file.episode = 1;
    file.addedAt = media.addedAt;
    EXPECT_TRUE(database.upsert(file));
    return media;
}

// An empty list gives an empty string, so the function can be polled before a row exists. A row
// must have at least one status item, since first() is called on that list unchecked.
QString firstStatus(const DownloadListModel& list)
{
    return list.rows().isEmpty() ? QString() : list.rows().first().statusItems.first().toMap().value("text").toString();
}

// Joins a real daemon to two local servers: `indexer` answers the search, `web` serves the torrent
// and plays the tracker. Later members are built from earlier ones, as `availability` is from
// `throttle`, `network` and `ranking`, so the order of declaration has to be kept; `screen` comes
// last and is destroyed first.
class DownloadsWithTheDaemon : public DaemonFixture
{
protected:
    DownloadsWithTheDaemon()
    {
        // A bencoded tracker answer with an interval of 1800 seconds and an empty peer list. With
        // no peer to download from, a transfer can complete only from data already on disk.
        web.route("GET", "/announce", FakeResponse::text("d8:intervali1800e5:peers0:e"));
        // The data file is made before serveRelease(), which builds the torrent from it.
        data = makeData("Film.2019.1080p.mkv");
        serveRelease(QStringLiteral("Film.2019.1080p"), data);
        const QList<TorznabSource> sources { TorznabSource {
            QUuid::createUuid(), QStringLiteral("Index local"), indexer.baseUrl().toString() + "/api", true, {} } };
        appSettings.setFrenchTrackers({});
        // The setters are called through member pointers, which works as long as the four have the
        // same signature.
        for (auto setter : { &AppSettings::setPirateBayURL, &AppSettings::setPublicIndexURL,
                 &AppSettings::setTorrentsCsvURL, &AppSettings::setNyaaURL })
            (appSettings.*setter)(QString());
        // The search engine and the availability service both get the same list, whose single
        // source is the local indexer.
        search.setSources(sources);
        availability.update(sources);
        screen.setServices({ &engine, &appSettings, &appState });
    }

    /// The indexer lists one release, `name`, whose torrent covers `dataFile` (of 200 kB).
    void serveRelease(const QString& name, const QString& dataFile)
    {
        // The announce address is put inside the torrent, so the daemon reports to the route that
        // the constructor serves.
        web.route("GET", "/release.torrent",
            FakeResponse { 200, {}, makeTorrent(dataFile, web.baseUrl().toString() + "/announce") });
        // The name goes into the XML as it is, so it must not contain characters such as & or <.
        // The size given here matches the 200 kB of the data file.
        const QByteArray feed
            = R"(<?xml version="1.0"?><rss version="2.0" xmlns:torznab="http://torznab.com/schemas/2015/feed"><channel><item><title>)"
            + name.toUtf8() + "</title><link>" + web.baseUrl().toString().toUtf8()
            + R"(/release.torrent</link><size>200000</size><torznab:attr name="seeders" value="7"/></item></channel></rss>)";
        indexer.route("GET", "/api", FakeResponse::text(feed));
    }

    /// Polls like the screen's engine until `done` holds; the ceiling is for a loaded machine.
    bool pollUntil(const std::function<bool()>& done)
    {
        // The engine is refreshed before the condition is tested, so `done` judges what the daemon
        // has just reported and not an older list.
        return waitUntil(
            [&] {
                QCoro::waitFor(engine.refresh());
                return done();
            },
            std::chrono::seconds(60));
    }

    FakeHttpServer web;
    FakeHttpServer indexer;
    QString data;
    UserDefaults defaults;
    AppSettings appSettings { defaults };
    AppState appState { defaults };
    ReleaseSearchEngine search { defaults, QStringLiteral("http://127.0.0.1:1") };
    QNetworkAccessManager network;
    IndexerThrottle throttle { Clock::system() };
    SourceReputation reputation { Clock::system(), m_sandbox.path(QStringLiteral("source-reputation.json")) };
    ReleaseRanking ranking { reputation };
    ReleaseAvailability availability { throttle, network, ranking, Clock::system(),
        m_sandbox.path(QStringLiteral("availability.json")) };
    DownloadEngine engine { settings(freePorts()), Clock::system() };
    DownloadsScreen screen;
};

// Follows one release through its whole life: picked, completed from the data on disk, paused,
// resumed, removed with its file kept, then added again and removed along with its file.
TEST_F(DownloadsWithTheDaemon, APickedReleaseCompletesAndTheRowCommandsReachTheDaemon)
{
    // Starts the engine as opening the screen does; the two checks after it confirm that the
    // daemon runs and is being polled.
    QCoro::waitFor(screen.runAppearance());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    EXPECT_TRUE(engine.isPolling());
    ReleasePicker picker;
    // The null pointer stands where the other test passes its library store: here the picker works
    // without a library.
    picker.setServices({ &availability, &reputation, &engine, nullptr, &appSettings, &search, &appState },
        PendingDownload::make(ReleaseQuery { .title = QStringLiteral("Film"), .year = 2019 }));
    QCoro::waitFor(picker.loadResults());
    ASSERT_EQ(picker.releases()->count(), 1);

    QCoro::waitFor(picker.add(picker.visibleResults().first()));
    ASSERT_TRUE(pollUntil([&] { return screen.sharing()->count() == 1; })) << engine.lastErrorText().toStdString();
    // A copy and not a reference, because the polls that follow can rebuild the list the row comes
    // from.
    const DownloadRowData row = screen.sharing()->rows().first();
    // The title comes from the title and year that were asked for, not from the release name
    // "Film.2019.1080p"; the quality tag keeps the 1080p.
    EXPECT_EQ(row.title, QStringLiteral("Film (2019)"));
    EXPECT_EQ(row.qualityTags, QStringList({ "1080p" }));
    EXPECT_EQ(row.revealPath, data);
    EXPECT_EQ(screen.summary(), QStringLiteral("1 en partage (200 ko)"));
    const qint64 id = row.torrent.id;

    // The button pauses what it shows: a row still reported stopped while the daemon checks the
    // file would be started instead.
    ASSERT_TRUE(pollUntil([&] { return firstStatus(*screen.sharing()) == QStringLiteral("En partage"); }))
        << firstStatus(*screen.sharing()).toStdString();
    screen.togglePause(id);
    ASSERT_TRUE(pollUntil([&] { return firstStatus(*screen.sharing()) == QStringLiteral("Partage en pause"); }))
        << firstStatus(*screen.sharing()).toStdString();
    // The same call with the same id resumes the transfer, because togglePause() goes by the state
    // the row shows at that moment.
    screen.togglePause(id);
    ASSERT_TRUE(pollUntil([&] { return firstStatus(*screen.sharing()) == QStringLiteral("En partage"); }));

    // Named as a library file: "remove with its files" keeps the file.
    engine.setLibraryFilenames([] { return QSet<QString> { QStringLiteral("Film.2019.1080p.mkv") }; });
    screen.setServices({ &engine, &appSettings, &appState });
    // Removal takes two steps: requestRemoval() says which transfer is meant, and
    // removeWithFiles(), which takes no id, acts on it.
    screen.requestRemoval(id);
    screen.removeWithFiles();
    ASSERT_TRUE(pollUntil([&] { return engine.torrents().isEmpty(); }));
    EXPECT_TRUE(QFile::exists(data));
    EXPECT_EQ(screen.block(), DownloadsScreen::Block::empty);

    // Any other transfer goes with its files when asked.
    engine.setLibraryFilenames([] { return QSet<QString>(); });
    screen.setServices({ &engine, &appSettings, &appState });
    // A new picker goes through the same search. The data file survived the first removal, so the
    // transfer can complete from it a second time.
    ReleasePicker again;
    again.setServices({ &availability, &reputation, &engine, nullptr, &appSettings, &search, &appState },
        PendingDownload::make(ReleaseQuery { .title = QStringLiteral("Film"), .year = 2019 }));
    QCoro::waitFor(again.loadResults());
    QCoro::waitFor(again.add(again.visibleResults().first()));
    ASSERT_TRUE(pollUntil([&] { return screen.sharing()->count() == 1; }));
    screen.requestRemoval(screen.sharing()->rows().first().torrent.id);
    screen.removeWithFiles();
    ASSERT_TRUE(pollUntil([&] { return engine.torrents().isEmpty(); }));
    // Waited for separately: the transfer leaving the list does not mean that its file is already
    // gone.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(data); }, std::chrono::seconds(60)));
    engine.stop();
}

// From a series page to a finished download: the missing-episodes block compares the series with
// TMDB and asks for the episode the disk lacks, the picker made from that request finds it at the
// indexer, and the daemon completes it in the series' own folder (the data is there already, not
// in the films folder), where the downloads screen shows it shared.
TEST_F(DownloadsWithTheDaemon, AnEpisodeAskedForOnASeriesPageCompletesInTheSeriesFolder)
{
    const QString folder = m_films + QStringLiteral("/Station Eleven");
    // The path given to makeData() includes the series' folder, so the data lies where the daemon
    // has to look for it if the download is directed there.
    const QString episode = makeData(QStringLiteral("Station Eleven/Station.Eleven.S01E02.1080p.mkv"));
    // Called after the constructor's own serveRelease(), so the indexer now offers the episode in
    // place of the film.
    serveRelease(QStringLiteral("Station.Eleven.S01E02.1080p.WEB"), episode);
    FakeHttpServer tmdb;
    serveSeries(tmdb);
    auto opened = VimboDatabase::open(m_sandbox.path(QStringLiteral("data/vimbo.sqlite")), Clock::system());
    ASSERT_TRUE(opened);
    // The result is checked before it is dereferenced. The database is declared ahead of the store
    // that uses it, so it is destroyed after it.
    const std::unique_ptr<VimboDatabase> database = std::move(*opened);
    // Set before the store is built, so the store does not start fetching metadata by itself
    // during the test.
    appSettings.setAutoFetchMetadata(false);
    // Also ahead of the store, whose first load then finds the series; waitForLoad() makes sure
    // that load is over before the block looks the series up.
    const Media series = addSeries(*database, folder);
    RelaySwitch relay;
    // The addresses set here, with the relay's on the line after, all lead to the one local
    // server.
    MetadataEndpoints endpoints { .tmdbApiBase = tmdb.baseUrl().toString(),
        .tmdbImageBase = tmdb.baseUrl().toString(),
        .omdbApiBase = tmdb.baseUrl().toString(),
        .tmdbRelaySwitch = &relay,
        .omdbRelaySwitch = &relay };
    endpoints.relay.baseUrl = tmdb.baseUrl().toString();
    LibraryStore store(*database, appSettings, Clock::system(), endpoints);
    QCoro::waitFor(store.waitForLoad());
    HTTPClient http { Clock::system() };
    MissingEpisodesService service { http, Clock::system(), MetadataConfiguration { QStringLiteral("cle") },
        endpoints };
    MissingEpisodes block;
    block.setServices({ &service, &appState, &store });
    block.setMediaID(series.id);
    QCoro::waitFor(screen.runAppearance());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();

    QCoro::waitFor(block.runLoad(false));
    // Two episodes have aired and one is recorded, so one is missing. The text includes the count,
    // in the singular.
    ASSERT_EQ(block.subtitle(), QStringLiteral("1 épisode absent du disque")) << block.errorText().toStdString();
    // The request is not returned but left in the application's state, where the next line looks
    // for it and the picker takes it up.
    block.searchEpisode(1, 2);
    ASSERT_TRUE(appState.pendingDownload().has_value());
    ReleasePicker picker;
    // Unlike in the first test, the picker is given the store, and its request is the one the
    // block made and not one written by hand.
    picker.setServices(
        { &availability, &reputation, &engine, &store, &appSettings, &search, &appState }, *appState.pendingDownload());
    QCoro::waitFor(picker.loadResults());
    ASSERT_EQ(picker.releases()->count(), 1);
    QCoro::waitFor(picker.add(picker.visibleResults().first()));

    ASSERT_TRUE(pollUntil([&] { return screen.sharing()->count() == 1; })) << engine.lastErrorText().toStdString();
    const DownloadRowData row = screen.sharing()->rows().first();
    // The file shown is the one made at the start, so the daemon has adopted it where it lay and
    // not completed a copy elsewhere.
    EXPECT_EQ(row.revealPath, episode);
    EXPECT_EQ(QFileInfo(row.revealPath).path(), folder);
    EXPECT_EQ(screen.summary(), QStringLiteral("1 en partage (200 ko)"));
    // Stops the engine while the store, the database and the local server, all locals of this
    // test, still exist.
    engine.stop();
}

} // namespace
