/*
 * Checks the functions that tie the download engine to the library store, the database, the
 * settings and the source reputation. Each test asks ServiceCallbacks for a callback, calls it
 * directly or lets an engine call it, and looks at what reached the other side. Several callbacks
 * are kept longer than the store or engine they were made from, and must then give an empty answer
 * or do nothing. Fake HTTP and Transmission servers stand in for the network, while the database
 * is a real one in a sandbox.
 */
#include "App/ServiceCallbacks.h"

#include "AppTestSupport.h"
#include "FakeHttpServer.h"
#include "FakeTransmission.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/SourceReputation.h"
#include "Services/Metadata/RelaySwitch.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QJsonArray>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using AppTest::jsonFixture;

namespace {

const QString ImageBase = u"https://image.tmdb.org/t/p/"_s;

/// A library store on a real database in a sandbox, whose metadata service talks to a fake TMDB.
class ServiceCallbacksTest : public testing::Test
{
protected:
    // The order matters: the key and the endpoints are ready before the store is built, and its
    // first load is awaited so that no test begins with a half-loaded library.
    ServiceCallbacksTest()
    {
        settings.setTmdbKey(u"cle-tmdb"_s);
        auto opened = VimboDatabase::open(sandbox.path(u"data/vimbo.sqlite"_s), Clock::system());
        EXPECT_TRUE(opened);
        database = std::move(*opened);
        MetadataEndpoints endpoints;
        // The three addresses lead to the same fake server, so a request by any of these ways is
        // answered and counted there.
        endpoints.tmdbApiBase = endpoints.omdbApiBase = endpoints.relay.baseUrl = tmdb.baseUrl().toString();
        endpoints.tmdbImageBase = ImageBase;
        endpoints.tmdbRelaySwitch = &tmdbSwitch;
        endpoints.omdbRelaySwitch = &omdbSwitch;
        store = std::make_unique<LibraryStore>(*database, settings, Clock::system(), endpoints);
        QCoro::waitFor(store->waitForLoad());
    }

    /// A film of the library with files at these paths.
    void addFilm(const QString& title, qint64 tmdbID, const QStringList& paths)
    {
        Media media;
        media.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        media.kind = MediaKind::movie;
        media.libraryKey = u"/Films/"_s + title;
        media.title = title;
        media.sortTitle = Media::sortKey(title);
        media.tmdbID = tmdbID;
        media.addedAt = media.updatedAt = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(database->upsert(media));
        for (const QString& path : paths) {
            VideoFile file;
            file.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            file.mediaID = media.id;
            file.path = path;
            file.filename = QFileInfo(path).fileName();
            file.addedAt = media.addedAt;
            ASSERT_TRUE(database->upsert(file));
        }
        // The rows were written straight to the database, so the store has to read them again
        // before its callbacks can see the film.
        QCoro::waitFor(store->reloadFromDatabase());
    }

    // Runs the resolver's coroutine to its end, so that a test can compare the result directly.
    // The transfer is always presented as a film.
    std::optional<Artwork> resolve(const DownloadEngine::ArtworkResolver& resolver, const QString& name)
    {
        return QCoro::waitFor(resolver(name, MediaKind::movie));
    }

    // Members are destroyed from the last to the first: the store goes before the database, the
    // relay switches, the fake server and the settings it was given, and the sandbox folder goes
    // last.
    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings { defaults };
    FakeHttpServer tmdb;
    RelaySwitch tmdbSwitch;
    RelaySwitch omdbSwitch;
    std::unique_ptr<VimboDatabase> database;
    std::unique_ptr<LibraryStore> store;
};

TEST_F(ServiceCallbacksTest, ArtworkOfATransferIsTheTitleItsNameIdentifies)
{
    tmdb.route("GET", "/3/search/movie", jsonFixture(u"tmdb/metadata/search_dune.json"_s));
    const DownloadEngine::ArtworkResolver resolver = ServiceCallbacks::transferArtwork(*store);

    EXPECT_EQ(resolve(resolver, u"Dune.2021.1080p.WEB-DL.x264-GRP"_s),
        (Artwork { u"Dune"_s, ImageBase + u"w500/dune21.jpg"_s }));
    ASSERT_EQ(tmdb.requestCount("/3/search/movie"), 1);
    // Only the title taken from the release name is searched for: year, resolution and group are
    // not part of the query.
    EXPECT_EQ(tmdb.requests("/3/search/movie").first().queryValue(u"query"_s), u"Dune"_s);
}

TEST_F(ServiceCallbacksTest, ArtworkIsNotLookedUpForAOneLetterTitleNorAfterTheStore)
{
    tmdb.route("GET", "/3/search/movie", jsonFixture(u"tmdb/metadata/search_unrelated.json"_s));
    const DownloadEngine::ArtworkResolver resolver = ServiceCallbacks::transferArtwork(*store);

    // The title comes down to "X", too short to search for, so the count of requests stays at 0.
    EXPECT_EQ(resolve(resolver, u"X.2020.1080p.WEB-DL"_s), std::nullopt);
    EXPECT_EQ(tmdb.requestCount("/3/search/movie"), 0);
    EXPECT_EQ(resolve(resolver, u"Titre.Inconnu.2020.1080p"_s), std::nullopt); // TMDB knows nothing close
    // The resolver outlives the store here. It answers with nothing and sends no request: the
    // count stays at 1, from the unknown title above.
    store.reset();
    EXPECT_EQ(resolve(resolver, u"Dune.2021.1080p"_s), std::nullopt);
    EXPECT_EQ(tmdb.requestCount("/3/search/movie"), 1);
}

// Kept in the database, a record saved by one launch's engine is what the next launch's reads.
TEST_F(ServiceCallbacksTest, ReportedCompletionsAreKeptInTheDatabase)
{
    const DownloadEngine::CompletionRecord record = ServiceCallbacks::completionRecord(*database);
    EXPECT_TRUE(record.load().isEmpty());

    record.save({ u"bbb"_s, u"aaa"_s });

    // A set has no order of its own, so the stored text is sorted: "bbb" and "aaa" go in, and
    // "aaa" comes first.
    EXPECT_EQ(database->value(u"reportedCompletions"_s), uR"(["aaa","bbb"])"_s);
    EXPECT_EQ(ServiceCallbacks::completionRecord(*database).load(), (QSet<QString> { u"aaa"_s, u"bbb"_s }));
    // setValue takes the value first and the key second. A stored text that is not a list reads as
    // an empty record instead of failing.
    database->setValue(u"{pas une liste"_s, u"reportedCompletions"_s);
    EXPECT_TRUE(record.load().isEmpty());
}

// One case of the test below: the setting, and whether the wish must be gone afterwards.
struct Completion
{
    bool scanAfterDownload;
    bool wishPruned;
};

// GoogleTest finds this function by its name and argument type, and uses it to show the parameter
// in its messages.
void PrintTo(const Completion& completion, std::ostream* os)
{
    *os << (completion.scanAfterDownload ? "scan after download" : "no scan");
}

class DownloadCompletion : public ServiceCallbacksTest, public testing::WithParamInterface<Completion>
{
};

TEST_P(DownloadCompletion, IsAnnouncedThenScannedForWhenTheSettingsSaySo)
{
    settings.setScanAfterDownload(GetParam().scanAfterDownload);
    // The film in the library and the wish share the id 438631, so the wish is already fulfilled
    // but still listed. Its removal is the visible sign that the scan ran.
    addFilm(u"Dune"_s, 438631, { u"/Films/Dune.mkv"_s });
    store->toggleWishlist(MetadataCandidate { .id = 438631, .title = u"Dune"_s }, MediaKind::movie);
    DownloadEngine engine(DownloadEngineSettings {}, Clock::system());
    // No D-Bus connection has this name, so the notifier gets an unconnected one and the test
    // shows nothing on the desktop.
    DesktopNotifier notifier(QDBusConnection(QStringLiteral("absent")));
    Torrent torrent;
    torrent.name = u"Dune.2021.1080p.WEB-DL"_s;

    ServiceCallbacks::downloadCompleted(*store, settings, engine, notifier)(torrent);

    EXPECT_EQ(store->banner()->text(), u"Téléchargement terminé — Dune.2021.1080p.WEB-DL"_s);
    EXPECT_EQ(store->banner()->kind(), BannerMessage::Kind::success);
    if (GetParam().wishPruned) {
        EXPECT_TRUE(TestWait::until([&] { return store->wishlist().isEmpty(); }));
    }
    // With the scan off there is nothing to wait for, so this pause gives an unwanted removal time
    // to show before the list is checked.
    QTest::qWait(50);
    EXPECT_EQ(store->wishlist().isEmpty(), GetParam().wishPruned);
}

INSTANTIATE_TEST_SUITE_P(ServiceCallbacks, DownloadCompletion,
    testing::Values(Completion { true, true }, Completion { false, false }),
    [](const testing::TestParamInfo<Completion>& info) {
        // The suffix becomes part of the test's name, where GoogleTest accepts only letters,
        // digits and underscores.
        return info.param.scanAfterDownload ? std::string("scanAfterDownload") : std::string("noScan");
    });

TEST_F(ServiceCallbacksTest, ACompletionAfterTheStoreIsGoneDoesNothing)
{
    DownloadEngine engine(DownloadEngineSettings {}, Clock::system());
    DesktopNotifier notifier(QDBusConnection(QStringLiteral("absent")));
    const DownloadEngine::CompletionHandler completed
        = ServiceCallbacks::downloadCompleted(*store, settings, engine, notifier);
    // The engine and the notifier are still alive; only the store the handler was made from is
    // gone.
    store.reset();

    completed(Torrent {}); // must not touch the store
}

TEST_F(ServiceCallbacksTest, LibraryFileNamesAreNamesNotPathsEachOnce)
{
    // Two copies in different folders share one file name, so the three paths of this test give
    // two names.
    addFilm(u"Dune"_s, 438631, { u"/Films/A/Dune.mkv"_s, u"/Films/B/Dune.mkv"_s });
    addFilm(u"Fargo"_s, 275, { u"/Films/Fargo (1996).mkv"_s });
    const DownloadEngine::LibraryFilenames names = ServiceCallbacks::libraryFilenames(*store);

    EXPECT_EQ(names(), (QSet<QString> { u"Dune.mkv"_s, u"Fargo (1996).mkv"_s }));
    store.reset();
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(ServiceCallbacksTest, HeldFilesAreTheEnginesWhileItExists)
{
    FakeTransmission daemon;
    // Complete: the engine reads its files at once.
    QJsonObject transfer = FakeTransmission::transfer(1, u"aaa"_s, 6, 1.0, u"/Films"_s);
    // The name is relative to the transfer's folder: "/Films" and "Dune (2021)/dune.mkv" make the
    // path expected below.
    transfer.insert("files", QJsonArray { QJsonObject { { "name", "Dune (2021)/dune.mkv" }, { "length", 1000 } } });
    transfer.insert("fileStats", QJsonArray { QJsonObject { { "bytesCompleted", 1000 }, { "wanted", true } } });
    daemon.torrents = { transfer };
    daemon.recordAsOurDaemon(sandbox.root());
    DownloadEngineSettings engineSettings;
    // The port is copied into the function, which therefore does not depend on the fake daemon
    // when it is called.
    engineSettings.transmissionPort = [port = daemon.port()] { return port; };
    auto engine = std::make_unique<DownloadEngine>(engineSettings, Clock::system());
    QCoro::waitFor(engine->start());
    ASSERT_TRUE(engine->isRunning()) << engine->lastErrorText().toStdString();
    const std::function<HeldFiles()> held = ServiceCallbacks::heldFiles(*engine);

    EXPECT_EQ(held(), (HeldFiles { { u"/Films/Dune (2021)/dune.mkv"_s }, {} }));
    // The function was made from this engine and is called again after its end; it must then
    // return an empty HeldFiles.
    engine.reset();
    EXPECT_EQ(held(), HeldFiles());
}

// A transfer whose tracker refuses it counts against the source of its label.
TEST_F(ServiceCallbacksTest, TrackerFailuresReachTheSourceReputation)
{
    SourceReputation reputation(Clock::system(), sandbox.path(u"data/source-reputation.json"_s));
    FakeTransmission daemon;
    // Unfinished at 0.3, with no download rate and a refusal as the last announce result: this is
    // the transfer to be counted as a failure.
    QJsonObject refused = FakeTransmission::transfer(1, u"aaa"_s, 4, 0.3);
    refused.insert("rateDownload", 0);
    refused.insert("trackerStats", QJsonArray { QJsonObject { { "lastAnnounceResult", "Forbidden" } } });
    daemon.torrents = { refused };
    daemon.recordAsOurDaemon(sandbox.root());
    // The label ties the transfer "aaa" to the source "Nyaa". It is saved before the engine
    // exists, so that the source is known when the transfer is first read.
    DownloadEngine::saveLabels({ { u"aaa"_s, DownloadInfo { u"Dune"_s, std::nullopt, u"Nyaa"_s } } });
    DownloadEngineSettings engineSettings;
    engineSettings.transmissionPort = [port = daemon.port()] { return port; };
    DownloadEngine engine(engineSettings, Clock::system());
    // Set before start(), so that the failure found while starting already has somewhere to go.
    engine.setSourceReports(ServiceCallbacks::sourceReports(reputation));

    QCoro::waitFor(engine.start());

    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    EXPECT_EQ(reputation.failures(u"Nyaa"_s), 1);
}

} // namespace
