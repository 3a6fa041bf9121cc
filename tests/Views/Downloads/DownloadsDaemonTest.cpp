// The download screens over a real transmission-daemon: a release picked from a fake indexer
// completes (a local torrent over data on disk) and the row commands reach the daemon.
#include "App/AppState.h"
#include "DaemonFixture.h"
#include "FakeHttpServer.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Download/SourceReputation.h"
#include "Views/Downloads/DownloadsScreen.h"
#include "Views/Downloads/ReleasePicker.h"

#include <QFile>
#include <QNetworkAccessManager>

namespace {

QString firstStatus(const DownloadListModel& list)
{
    return list.rows().isEmpty() ? QString() : list.rows().first().statusItems.first().toMap().value("text").toString();
}

class DownloadsWithTheDaemon : public DaemonFixture
{
protected:
    DownloadsWithTheDaemon()
    {
        web.route("GET", "/announce", FakeResponse::text("d8:intervali1800e5:peers0:e"));
        data = makeData("Film.2019.1080p.mkv");
        web.route("GET", "/film.torrent",
            FakeResponse { 200, {}, makeTorrent(data, web.baseUrl().toString() + "/announce") });
        const QByteArray feed
            = R"(<?xml version="1.0"?><rss version="2.0" xmlns:torznab="http://torznab.com/schemas/2015/feed"><channel><item><title>Film.2019.1080p</title><link>)"
            + web.baseUrl().toString().toUtf8()
            + R"(/film.torrent</link><size>200000</size><torznab:attr name="seeders" value="7"/></item></channel></rss>)";
        indexer.route("GET", "/api", FakeResponse::text(feed));
        const QList<TorznabSource> sources { TorznabSource {
            QUuid::createUuid(), QStringLiteral("Index local"), indexer.baseUrl().toString() + "/api", true, {} } };
        appSettings.setFrenchTrackers({});
        for (auto setter : { &AppSettings::setPirateBayURL, &AppSettings::setPublicIndexURL,
                 &AppSettings::setTorrentsCsvURL, &AppSettings::setNyaaURL })
            (appSettings.*setter)(QString());
        search.setSources(sources);
        availability.update(sources);
        screen.setServices({ &engine, &appSettings, &appState });
    }

    /// Polls like the screen's engine until `done` holds; the ceiling is for a loaded machine.
    bool pollUntil(const std::function<bool()>& done)
    {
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

TEST_F(DownloadsWithTheDaemon, APickedReleaseCompletesAndTheRowCommandsReachTheDaemon)
{
    QCoro::waitFor(screen.runAppearance());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    EXPECT_TRUE(engine.isPolling());
    ReleasePicker picker;
    picker.setServices({ &availability, &reputation, &engine, nullptr, &appSettings, &search, &appState },
        PendingDownload::make(ReleaseQuery { .title = QStringLiteral("Film"), .year = 2019 }));
    QCoro::waitFor(picker.loadResults());
    ASSERT_EQ(picker.releases()->count(), 1);

    QCoro::waitFor(picker.add(picker.visibleResults().first()));
    ASSERT_TRUE(pollUntil([&] { return screen.sharing()->count() == 1; })) << engine.lastErrorText().toStdString();
    const DownloadRowData row = screen.sharing()->rows().first();
    EXPECT_EQ(row.title, QStringLiteral("Film (2019)"));
    EXPECT_EQ(row.qualityTags, QStringList({ "1080p" }));
    EXPECT_EQ(row.revealPath, data);
    EXPECT_EQ(screen.summary(), QStringLiteral("1 en partage (200 ko)"));
    const qint64 id = row.torrent.id;

    screen.togglePause(id);
    ASSERT_TRUE(pollUntil([&] { return firstStatus(*screen.sharing()) == QStringLiteral("Partage en pause"); }))
        << firstStatus(*screen.sharing()).toStdString();
    screen.togglePause(id);
    ASSERT_TRUE(pollUntil([&] { return firstStatus(*screen.sharing()) == QStringLiteral("En partage"); }));

    // Named as a library file: "remove with its files" keeps the file.
    engine.setLibraryFilenames([] { return QSet<QString> { QStringLiteral("Film.2019.1080p.mkv") }; });
    screen.setServices({ &engine, &appSettings, &appState });
    screen.requestRemoval(id);
    screen.removeWithFiles();
    ASSERT_TRUE(pollUntil([&] { return engine.torrents().isEmpty(); }));
    EXPECT_TRUE(QFile::exists(data));
    EXPECT_EQ(screen.block(), DownloadsScreen::Block::empty);

    // Any other transfer goes with its files when asked.
    engine.setLibraryFilenames([] { return QSet<QString>(); });
    screen.setServices({ &engine, &appSettings, &appState });
    ReleasePicker again;
    again.setServices({ &availability, &reputation, &engine, nullptr, &appSettings, &search, &appState },
        PendingDownload::make(ReleaseQuery { .title = QStringLiteral("Film"), .year = 2019 }));
    QCoro::waitFor(again.loadResults());
    QCoro::waitFor(again.add(again.visibleResults().first()));
    ASSERT_TRUE(pollUntil([&] { return screen.sharing()->count() == 1; }));
    screen.requestRemoval(screen.sharing()->rows().first().torrent.id);
    screen.removeWithFiles();
    ASSERT_TRUE(pollUntil([&] { return engine.torrents().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(data); }, std::chrono::seconds(60)));
    engine.stop();
}

} // namespace
