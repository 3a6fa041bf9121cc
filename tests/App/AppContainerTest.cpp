/*
 * Checks the container as a whole: which services it creates and in what order, how they follow
 * the settings, what a launch does and what a quit leaves behind. A test sets preferences and
 * options first, since make() reads them, then calls bootstrap() to await the launch sequence, or
 * launch() to start it and wait for its effects. Local fakes stand in for the backend and the
 * download daemon. Some tests change things shared by the whole process, such as the thread pool,
 * the window icon and the environment, and put them back or clear them before they end.
 */
#include "App/AppState.h"
#include "App/ReleaseSourceClients.h"
#include "AppContainerFixture.h"
#include "AppTestSupport.h"
#include "Design/DockProgress.h"
#include "DriveTask.h"
#include "FakeTransmission.h"
#include "LogCapture.h"
#include "PlaybackFixtures.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/OutsideReading.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/UpdateService.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Download/SeedRescue.h"
#include "Services/Download/SeriesWatcher.h"
#include "Services/Download/SharedDownloadService.h"
#include "Services/Library/FolderWatcher.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/TV/GrandEcran.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <limits>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString ShellCategory = u"com.vimbo.app.shell"_s;

// Picks the shell's messages that start with the prefix and returns the rest of each, in the order
// they were logged.
QStringList stepsOf(const LogCapture& log, const QString& prefix)
{
    QStringList steps;
    for (const QString& message : log.messages(ShellCategory)) {
        if (message.startsWith(prefix))
            steps.append(message.mid(prefix.size()));
    }
    return steps;
}

using AppContainerTest = AppContainerFixture;

TEST_F(AppContainerTest, CreatesTheServicesThatExistInTheirOrder)
{
    // Must exist before make(), because the messages it collects are logged while the container is
    // being built.
    LogCapture log;

    make();

    // Both the content and the order are compared, so a service added, removed or moved in the
    // container has to be changed here too.
    const QStringList expected { u"réglages"_s, u"navigation"_s, u"images"_s, u"base de données"_s, u"médiathèque"_s,
        u"coordinateur de lecture"_s, u"lecteur"_s, u"grand écran"_s, u"moteur de téléchargement"_s, u"ménage"_s,
        u"rappels du moteur"_s, u"recherche de releases"_s, u"disponibilité des releases"_s, u"sous-titres"_s,
        u"épisodes manquants"_s, u"journal des renommages"_s, u"rappels de la médiathèque"_s, u"vigie"_s, u"réseau"_s,
        u"rattrapage du partage"_s, u"séries suivies"_s, u"compte"_s, u"synchronisation"_s, u"profil"_s,
        u"activité"_s, u"relais des téléchargements"_s, u"regarder à deux"_s, u"serveur du téléphone"_s,
        u"téléchargements à deux"_s, u"plantages et mises à jour"_s };
    EXPECT_EQ(stepsOf(log, u"Création : "_s), expected);
}

// The backend client goes to the address of the preferences with the key of the settings, and
// without an address it stays unconfigured and sends nothing.
TEST_F(AppContainerTest, TheBackendClientTakesTheAddressAndKeyOfTheLaunch)
{
    FakeHttpServer backend;
    backend.route("POST", "/auth/v1/recover", FakeResponse::json("{}"));
    prefer([&](AppSettings&, UserDefaults& defaults) {
        // The slash at the end checks that the client still reaches /auth/v1/recover when the
        // stored address ends with one.
        defaults.setValue(u"account.url"_s, backend.baseUrl().toString() + u"/"_s);
    });
    AppContainer& made = make();

    ASSERT_TRUE(made.backend().isConfigured());
    EXPECT_TRUE(TestTasks::finish(made.backend().requestPasswordReset(u"a@example.org"_s)).ok());
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().header("apikey"), made.settings()->backendPublishableKey().toUtf8());
}

TEST_F(AppContainerTest, WithoutABackendAddressTheClientSendsNothing)
{
    // The address is removed rather than emptied; the call must then fail in the client itself
    // with notConfigured, as no server is there to answer.
    prefer([](AppSettings&, UserDefaults& defaults) { defaults.remove(u"account.url"_s); });
    AppContainer& made = make();

    EXPECT_FALSE(made.backend().isConfigured());
    EXPECT_EQ(TestTasks::finish(made.backend().requestPasswordReset(u"a@example.org"_s)).error(),
        AccountError::notConfigured());
}

struct BackendAddressCase
{
    const char* name;
    std::optional<QString> address; ///< "account.url"; none: removed
    // Expected both for the client being configured and for the store counting on a metadata
    // relay: the two must agree.
    bool relayed;
};

class BackendAddresses : public AppContainerFixture, public testing::WithParamInterface<BackendAddressCase>
{
};

// The texts about keys say that the TMDB key is needed exactly when the backend client has no
// address it may use: the relay they would promise is that backend's.
TEST_P(BackendAddresses, TheKeysTextsFollowTheBackendClient)
{
    prefer([](AppSettings&, UserDefaults& defaults) {
        if (GetParam().address)
            defaults.setValue(u"account.url"_s, *GetParam().address);
        else
            defaults.remove(u"account.url"_s);
    });
    AppContainer& made = make();

    EXPECT_EQ(made.backend().isConfigured(), GetParam().relayed);
    EXPECT_EQ(made.store()->hasMetadataRelay(), GetParam().relayed);
}

INSTANTIATE_TEST_SUITE_P(AppContainer, BackendAddresses,
    testing::Values(BackendAddressCase { "None", std::nullopt, false }, BackendAddressCase { "Empty", u""_s, false },
        BackendAddressCase { "Secure", u"https://serveur.example.org/"_s, true },
        BackendAddressCase { "ThisMachine", u"http://127.0.0.1:54321"_s, true },
        BackendAddressCase { "InTheClearElsewhere", u"http://serveur.example.org"_s, false }),
    [](const testing::TestParamInfo<BackendAddressCase>& info) { return info.param.name; });

TEST_F(AppContainerTest, ScreensReachTheVeryServicesTheContainerKeeps)
{
    AppContainer& made = make();

    // Reads a service by its property name, the way QML does. A misspelt or undeclared property
    // gives a null pointer and so differs from the service the getter returns.
    const auto service = [&](const char* name) { return made.property(name).value<QObject*>(); };
    EXPECT_EQ(service("settings"), made.settings());
    EXPECT_EQ(service("appState"), made.appState());
    EXPECT_EQ(service("images"), made.images());
    EXPECT_EQ(service("store"), made.store());
    EXPECT_EQ(service("playback"), made.playback());
    EXPECT_EQ(service("player"), made.player());
    EXPECT_EQ(service("downloads"), made.downloads());
    EXPECT_EQ(service("releaseSearch"), made.releaseSearch());
    EXPECT_EQ(service("subtitles"), made.subtitles());
    EXPECT_EQ(service("seedRescue"), made.seedRescue());
    EXPECT_EQ(service("networkWatch"), made.networkWatch());
    EXPECT_EQ(service("seriesWatcher"), made.seriesWatcher());
    EXPECT_EQ(service("grandEcran"), made.grandEcran());
    EXPECT_EQ(service("updates"), made.updates());
    EXPECT_EQ(service("sharedDownloads"), made.sharedDownloads());
    // The store must work on the container's own database and settings: a second instance of
    // either would let the two drift apart.
    EXPECT_EQ(&made.store()->database(), &made.database());
    EXPECT_EQ(&made.store()->settings(), made.settings());
}

// The shared downloads read every 8 s while the program is in front, every 60 s behind it.
TEST_F(AppContainerTest, TheSharedDownloadsFollowTheApplicationInFrontOrBehind)
{
    AppContainer& made = make();
    ASSERT_NE(qGuiApp, nullptr);

    // The signal is emitted by hand, as no window system changes the state during the test. The
    // flag is read straight after, so the service must follow within the emission.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(made.sharedDownloads()->isForeground());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(made.sharedDownloads()->isForeground());
}

TEST_F(AppContainerTest, TheRankingFollowsTheReleaseSettings)
{
    // These values are in place before make(), which checks what the ranking starts with; the
    // setters further down check that it follows later changes.
    prefer([](AppSettings& settings, UserDefaults&) {
        settings.setPreferFrenchReleases(true);
        settings.setMinimumResolution(2160);
    });
    AppContainer& made = make();
    EXPECT_TRUE(made.releaseRanking().preferFrench());
    EXPECT_EQ(made.releaseRanking().preferredResolution(), 2160);

    made.settings()->setPreferFrenchReleases(false);
    made.settings()->setMinimumResolution(0);

    EXPECT_FALSE(made.releaseRanking().preferFrench());
    // A minimum of 0 sets no floor, and the ranking then prefers 1080.
    EXPECT_EQ(made.releaseRanking().preferredResolution(), 1080);
}

TEST_F(AppContainerTest, TheReleaseSourcesFollowTheSettings)
{
    prefer([](AppSettings& settings, UserDefaults&) {
        settings.setNyaaURL(u"http://127.0.0.1:9/"_s);
        // An address made only of spaces counts as empty, so this source gets no client.
        settings.setPirateBayURL(u" "_s);
    });
    AppContainer& made = make();
    ASSERT_TRUE(made.releaseSources()->nyaa());
    EXPECT_EQ(made.releaseSources()->nyaa()->baseURL(), u"http://127.0.0.1:9/"_s);
    EXPECT_FALSE(made.releaseSources()->pirateBay());

    // Changed on a live container: the client must go at once, without a new launch.
    made.settings()->setTorrentsCsvURL(QString());

    EXPECT_FALSE(made.releaseSources()->torrentsCsv());
}

TEST_F(AppContainerTest, TheNormalDatabaseLeavesNoFatalError)
{
    AppContainer& made = make();

    EXPECT_EQ(made.database().fileURL(), VimboDatabase::defaultURL());
    EXPECT_FALSE(made.fatalError());
    // Screens read the same state as a string, where empty means no error.
    EXPECT_EQ(made.property("fatalError").toString(), QString());
    // The fallback folder is created only when it is needed, so a normal launch leaves no trace of
    // it.
    EXPECT_FALSE(QFileInfo::exists(options.fallbackFolder));
}

TEST_F(AppContainerTest, AnUnopenableDatabaseStartsOnAFallbackAndSaysWhy)
{
    // A folder standing where the database file should be makes it impossible to open, whatever
    // rights the test runs with.
    ASSERT_TRUE(QDir().mkpath(VimboDatabase::defaultURL()));

    AppContainer& made = make();

    EXPECT_EQ(made.database().fileURL(), options.fallbackFolder + u"/vimbo-fallback.sqlite"_s);
    ASSERT_TRUE(made.fatalError());
    // Only the beginning is compared, because the reason after the colon comes from the failed
    // opening.
    EXPECT_TRUE(made.fatalError()->startsWith(
        u"Impossible d'ouvrir la base de données ("_s + VimboDatabase::defaultURL() + u") : "_s));
    EXPECT_EQ(made.property("fatalError").toString(), *made.fatalError());
}

TEST_F(AppContainerTest, WithoutAnyDatabaseNoContainerIsMade)
{
    ASSERT_TRUE(QDir().mkpath(VimboDatabase::defaultURL()));
    // The fallback folder is a link to a target that is never created, so no database can be
    // opened there either.
    ASSERT_TRUE(QFile::link(sandbox.path(u"ailleurs"_s), options.fallbackFolder));

    // Calls create() directly, since the failure it returns is what the test is about.
    auto made = AppContainer::create(options);

    ASSERT_FALSE(made);
    EXPECT_TRUE(made.error().startsWith(u"Impossible d'ouvrir la base de données"_s)) << made.error().toStdString();
}

struct Launch
{
    const char* name;
    // Whether library folders are set up before the launch.
    bool folders;
    bool scanOnLaunch;
    QStringList steps; ///< in the order they happened
    // Whether the store's folder watcher runs once the launch is over.
    bool watching;
    bool subtitleSweep; ///< scheduled at the end of the library step
};

// Lets GoogleTest print a case by its name. It is found through the argument's type, so it has to
// stay in the same namespace as Launch.
void PrintTo(const Launch& launch, std::ostream* os)
{
    *os << launch.name;
}

class LaunchSequence : public AppContainerFixture, public testing::WithParamInterface<Launch>
{
};

TEST_P(LaunchSequence, StartsTheEngineThenOpensTheLibraryAsTheSettingsSay)
{
    const Launch& launch = GetParam();
    if (launch.folders)
        useLibraryFolders();
    prefer([&](AppSettings& settings, UserDefaults&) { settings.setScanOnLaunch(launch.scanOnLaunch); });
    QStringList steps;
    // Stands for the engine's start: being asked for a daemon records the step, and finding none
    // keeps any real process from being launched.
    options.daemonLocator = [&]() -> std::optional<QString> {
        steps.append(u"moteur"_s);
        return std::nullopt;
    };
    AppContainer& made = make();
    // A new scan date is taken as the sign that a scan took place. The connection is made before
    // bootstrap(), so the launch scan cannot be missed.
    QObject::connect(made.store(), &LibraryStore::lastScanDateChanged, [&] { steps.append(u"analyse"_s); });

    QCoro::waitFor(made.bootstrap());

    EXPECT_EQ(steps, launch.steps);
    EXPECT_EQ(made.store()->watcher().isWatching(), launch.watching);
    EXPECT_EQ(made.subtitles()->isSweepScheduled(), launch.subtitleSweep);
    EXPECT_FALSE(made.downloads()->lastErrorText().isEmpty()); // no daemon here: the engine says so
}

// Without a folder nothing is scanned even though scanOnLaunch is true. With folders, turning
// scanOnLaunch off removes only the scan: the watching and the subtitle sweep remain.
INSTANTIATE_TEST_SUITE_P(AppContainer, LaunchSequence,
    testing::Values(Launch { "noFolder", false, true, { u"moteur"_s }, false, false },
        Launch { "scanOnLaunch", true, true, { u"moteur"_s, u"analyse"_s }, true, true },
        Launch { "watchOnly", true, false, { u"moteur"_s }, true, true }),
    [](const testing::TestParamInfo<Launch>& info) { return std::string(info.param.name); });

TEST_F(AppContainerTest, TheLaunchSequenceRunsOnce)
{
    useLibraryFolders();
    AppContainer& made = make();
    int scans = 0;
    QObject::connect(made.store(), &LibraryStore::lastScanDateChanged, [&] { ++scans; });

    // The sequence is asked for three times, twice awaited and once through launch(); only the
    // first may have an effect.
    QCoro::waitFor(made.bootstrap());
    QCoro::waitFor(made.bootstrap());
    made.launch();
    // Waits for at least one of each, then the exact counts are checked: a second lookup or scan
    // seen by then makes them 2.
    TestWait::until([&] { return daemonLookups >= 1 && scans >= 1; });

    EXPECT_EQ(daemonLookups, 1);
    EXPECT_EQ(scans, 1);
}

// The store's first load reads the database on the thread pool; the container must not free the
// database under it. One pool thread, held busy, keeps that read queued until the container goes.
TEST_F(AppContainerTest, QuittingDuringTheFirstLoadLeavesTheDatabaseToTheRead)
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    // The pool belongs to the whole process, so its size is kept to be restored at the end.
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    QSemaphore release;
    // Takes the only thread, so the store's read queued by make() cannot start.
    pool.start([&release] { release.acquire(); });
    AppContainer& made = make();
    // Without a load still pending the test would prove nothing about quitting during one.
    ASSERT_TRUE(made.store()->isLoading());
    // Frees the pool from another thread, because the main thread will be inside reset() and may
    // be waiting there for the queued read. The 200 ms give the quit time to begin first.
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        release.release();
    });

    container.reset();

    releaser.join();
    // Lets the queued read finish before the test ends, so a read that touched a freed database
    // would show up here and not in a later test.
    pool.waitForDone();
    pool.setMaxThreadCount(threads);
}

// A reading of outside data (a film's index, an answer, a release source's page) gives nothing
// back but its value: the quit never waits for one, on either lane, even one held outside its steps
// (a disk that no longer answers). Had the quit waited, the readings would end only when the test's
// ceiling let them go.
TEST_F(AppContainerTest, QuittingLeavesTheReadingsOfOutsideDataUnderWay)
{
    make();
    // Shared with the readings and the ceiling thread, since a reading may outlive the scope that
    // started it.
    auto released = std::make_shared<QSemaphore>();
    // Blocks without ever taking a step of its budget, so a request to stop cannot reach it: it
    // ends only when a permit is released.
    const auto held = [released] {
        released->acquire();
        return 1;
    };
    QFuture<std::optional<int>> answer = OutsideReading::run(held, OutsideReading::Lane::shared);
    QFuture<std::optional<int>> page = OutsideReading::run(held, OutsideReading::Lane::sources);
    QSemaphore quit;
    // The ceiling: if the quit has not returned after 60 s, it releases both readings, so a quit
    // that waits for them makes the test fail instead of hanging.
    std::thread ceiling([&quit, released] {
        if (!quit.tryAcquire(1, 60'000))
            released->release(2);
    });

    container.reset();
    // Read before any permit is released: at this point both readings can still be running only if
    // the quit did not wait for them. The count is "at least 2" because it covers the whole
    // process.
    const bool leftUnderWay = answer.isRunning() && page.isRunning() && OutsideReading::underWay() >= 2;
    // Wakes the ceiling thread at once, so that join() does not last the 60 s.
    quit.release();
    ceiling.join();
    // One permit for each reading. If the ceiling has already released them, the extra permits go
    // unused.
    released->release(2);

    EXPECT_TRUE(leftUnderWay) << "the quit waited for the readings";
    answer.waitForFinished();
    page.waitForFinished();
    // The function itself returned 1, yet a reading stopped before its end must drop its value.
    EXPECT_EQ(answer.result(), std::nullopt) << "a reading the quit stopped gives nothing";
    EXPECT_TRUE(TestWait::until([] { return OutsideReading::underWay() == 0; })) << "a reading over still counts";
}

// The quit stops the readings of outside data under way, each at its next step, rather than leave
// them to run on beside the process's end: unstopped, this one would step on for ten minutes.
TEST_F(AppContainerTest, QuittingStopsTheReadingsOfOutsideDataAtTheirNextStep)
{
    make();
    auto stepping = std::make_shared<QSemaphore>();
    // Loops for as long as its budget grants steps. It signals at the first one, so the test can
    // quit knowing that the loop is really running.
    const auto endless = [stepping] {
        qint64 steps = 0;
        while (WorkBudget::takeStep()) {
            if (++steps == 1)
                stepping->release();
        }
        return steps;
    };
    // With no practical limit on steps and ten minutes of time, only the quit can end this reading
    // within the 60 s allowed below.
    QFuture<std::optional<qint64>> reading = OutsideReading::run(
        endless, OutsideReading::Lane::shared, { std::numeric_limits<qint64>::max(), std::chrono::minutes(10) });
    stepping->acquire();

    container.reset();

    ASSERT_TRUE(TestWait::until([&reading] { return reading.isFinished(); }, std::chrono::seconds(60)));
    // The step count returned by the function is discarded, since the reading was stopped and not
    // finished.
    EXPECT_EQ(reading.result(), std::nullopt);
    EXPECT_TRUE(OutsideReading::overWithin(std::chrono::seconds(60)));
}

// The mappings of libVLC's plugins in this process, as /proc/self/maps lists them.
int vlcPluginMappings()
{
    // Without this file the count is 0, which the test below refuses before it compares anything.
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    // Counts mappings and not plugins, as one library usually has several. Only equality before
    // and after the quit matters.
    return int(maps.readAll().count("/vlc/plugins/"));
}

// Releasing libVLC's last instance unloads each plugin it loaded, one mapping after another (some
// 350 plugins after a film): most of a quit's time. The quit leaves them to the process's end,
// which takes them back at once.
TEST_F(AppContainerTest, QuittingAfterAFilmLeavesLibVlcsPluginsToTheProcesssEnd)
{
    // Fails with the reason when the film cannot be played here, instead of passing without having
    // tested anything.
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    make();
    // The player is given an item inside a window to draw on. Both are declared here so that they
    // are still alive when the container is shut down below.
    QQuickWindow window;
    QQuickItem surface;
    surface.setParentItem(window.contentItem());
    surface.setSize({ 320, 180 });
    NativePlayer& player = *container->player();
    player.setSurface(&surface);
    player.open(PlaybackFixtures::path(u"Cue.mkv"_s), u"Cue"_s, u"F-Cue"_s, u"M1"_s, 0, false); // no sound to open
    // Half a second of film played means that decoding is under way and the plugins it needs are
    // loaded; counting earlier could miss some.
    ASSERT_TRUE(TestWait::until([&] { return player.position() >= 0.5; }));
    const int loaded = vlcPluginMappings();
    ASSERT_GT(loaded, 0);

    container->shutdown();
    container.reset();

    EXPECT_EQ(vlcPluginMappings(), loaded) << "the quit unloaded libVLC's plugins one by one";
}

TEST_F(AppContainerTest, TheLaunchPaintsTheIconInTheStoredTheme)
{
    prefer([](AppSettings&, UserDefaults& defaults) { defaults.setValue(u"appearance.theme"_s, u"ambre"_s); });
    AppContainer& made = make();
    // Cleared after make(), so the icon read below can only be the one painted by launch().
    QGuiApplication::setWindowIcon(QIcon());

    made.launch();

    const QImage icon = QGuiApplication::windowIcon().pixmap(512, 512).toImage();
    ASSERT_FALSE(icon.isNull());
    // The play triangle, at the centre, is drawn in the accent.
    EXPECT_EQ(icon.pixel(256, 256), AppThemes::accent(AppTheme::ambre).rgb());
    // The icon belongs to the application object, which outlives this test, so it is cleared for
    // the next ones.
    QGuiApplication::setWindowIcon(QIcon());
}

// The engine adopts a daemon at launch; what it reports reaches the library through the callbacks.
TEST_F(AppContainerTest, TheEngineAndTheLibraryReachOneAnother)
{
    FakeTransmission daemon;
    // One transfer, half done. The same transfer is later reported complete, and that change
    // between two readings is what the library must hear of.
    daemon.torrents = { FakeTransmission::transfer(1, u"aaa"_s, 4, 0.5, sandbox.path(u"Téléchargements"_s)) };
    // Marks the fake daemon as the program's own, which is what lets the engine adopt it.
    daemon.recordAsOurDaemon(sandbox.root());
    useLibraryFolders();
    AppTest::writeVideo(sandbox.path(u"Bibliothèque/Films/Un.Film.2020.1080p.mkv"_s));
    prefer([&](AppSettings& settings, UserDefaults&) {
        settings.setTransmissionPort(daemon.port());
        settings.setMaxSpeedProfile(false);
        // Keeps the scanned film from setting off metadata lookups.
        settings.setAutoFetchMetadata(false);
    });
    options.daemonLocator = {};
    AppContainer& made = make();
    QCoro::waitFor(made.bootstrap());
    ASSERT_TRUE(made.downloads()->isRunning()) << made.downloads()->lastErrorText().toStdString();

    daemon.torrents = { FakeTransmission::transfer(1, u"aaa"_s, 6, 1.0, sandbox.path(u"Téléchargements"_s)) };
    QCoro::waitFor(made.downloads()->refresh());

    ASSERT_TRUE(made.store()->banner());
    // From the engine to the library: the finished transfer becomes a banner in the store.
    EXPECT_EQ(made.store()->banner()->text(), u"Téléchargement terminé — Transfert 1"_s);
    // The other way round: the engine learns from the library which files it already holds, here
    // the one found by the scan at launch.
    EXPECT_EQ(made.downloads()->libraryFilenames(), QSet<QString> { u"Un.Film.2020.1080p.mkv"_s });
}

// The bar over the themed icon follows the transfers still incomplete, in the theme's accent, and
// goes with the last of them.
TEST_F(AppContainerTest, TheDownloadsProgressIsDrawnOverTheIconUntilAllIsComplete)
{
    FakeTransmission daemon;
    const QString folder = sandbox.path(u"Téléchargements"_s);
    daemon.torrents = { FakeTransmission::transfer(1, u"aaa"_s, 4, 0.5, folder),
        FakeTransmission::transfer(2, u"bbb"_s, 0, 0.1, folder) };
    daemon.recordAsOurDaemon(sandbox.root());
    prefer([&](AppSettings& settings, UserDefaults& defaults) {
        settings.setTransmissionPort(daemon.port());
        settings.setMaxSpeedProfile(false);
        defaults.setValue(u"appearance.theme"_s, u"cyan"_s);
    });
    options.daemonLocator = {};
    AppContainer& made = make();
    // Cleared first, so the key read after launch() is that of the themed icon.
    QGuiApplication::setWindowIcon(QIcon());
    made.launch();
    // Taken before the event loop turns again, while no progress is drawn yet. The key identifies
    // this very icon, so finding it again at the end shows that the bar was removed and not
    // painted over.
    const qint64 themedIcon = QGuiApplication::windowIcon().cacheKey();

    ASSERT_TRUE(QTest::qWaitFor([&] { return made.downloads()->isRunning(); }, 10000));
    QCoro::waitFor(made.downloads()->refresh());

    EXPECT_EQ(made.dockProgress().lastRendered(), 30); // two equal sizes at 50 % and 10 %
    const QImage drawn = QGuiApplication::windowIcon().pixmap(512, 512).toImage();
    // The bar is filled to 30 %, and this point lies in the filled part near its left end, hence
    // the accent.
    EXPECT_EQ(drawn.pixel(150, 457), AppThemes::accent(AppTheme::cyan).rgb()); // inside the bar

    daemon.torrents = { FakeTransmission::transfer(1, u"aaa"_s, 6, 1.0, folder),
        FakeTransmission::transfer(2, u"bbb"_s, 6, 1.0, folder) };
    QCoro::waitFor(made.downloads()->refresh());

    // -1 stands for no bar at all, as opposed to 0, a bar with nothing filled.
    EXPECT_EQ(made.dockProgress().lastRendered(), -1);
    EXPECT_EQ(QGuiApplication::windowIcon().cacheKey(), themedIcon);
    QGuiApplication::setWindowIcon(QIcon());
}

struct PortTestCase
{
    const char* name;
    const char* environment; ///< VIMBO_PORT_TESTS; nullptr leaves it unset
    std::optional<bool> preference; ///< "debug.portTests"
    // Whether at least one "port-test" call is expected to reach the daemon during the launch.
    bool tested;
};

void PrintTo(const PortTestCase& c, std::ostream* os)
{
    *os << c.name;
}

class EnginePortTests : public AppContainerFixture, public testing::WithParamInterface<PortTestCase>
{
};

// The daemon's port test has an outside service connect back: runs of the whole program here turn
// it off through the environment or the preferences.
TEST_P(EnginePortTests, FollowTheEnvironmentThenThePreference)
{
    const PortTestCase& c = GetParam();
    // The variable is shared by the whole process, and the value it had is put back at the end.
    const QByteArray saved = qgetenv("VIMBO_PORT_TESTS");
    // Both branches are needed: a value inherited from the shell or the test runner would
    // otherwise decide the cases that expect none.
    if (c.environment)
        qputenv("VIMBO_PORT_TESTS", c.environment);
    else
        qunsetenv("VIMBO_PORT_TESTS");
    FakeTransmission daemon;
    daemon.recordAsOurDaemon(sandbox.root());
    prefer([&](AppSettings& settings, UserDefaults& defaults) {
        settings.setTransmissionPort(daemon.port());
        settings.setMaxSpeedProfile(false);
        if (c.preference)
            defaults.setValue(u"debug.portTests"_s, *c.preference);
    });
    options.daemonLocator = {};
    AppContainer& made = make();

    QCoro::waitFor(made.bootstrap());

    EXPECT_TRUE(made.downloads()->isRunning());
    // Judged by the calls the fake daemon received, so the test sees what was really sent and not
    // what the engine says of itself.
    EXPECT_EQ(!daemon.calls(u"port-test"_s).isEmpty(), c.tested);
    qputenv("VIMBO_PORT_TESTS", saved);
}

// The environment wins over the preference in both directions: "0" with true gives no test, "1"
// with false gives one. With neither, the port is tested.
INSTANTIATE_TEST_SUITE_P(AppContainer, EnginePortTests,
    testing::Values(PortTestCase { "byDefault", nullptr, std::nullopt, true },
        PortTestCase { "offByPreference", nullptr, false, false },
        PortTestCase { "offByEnvironment", "0", true, false }, PortTestCase { "onByEnvironment", "1", false, true }),
    [](const testing::TestParamInfo<PortTestCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A program killed by SIGSEGV left a record: the next launch, signed in, looks for a release and
// sends one digest; the launch after sends none.
TEST_F(AppContainerTest, TheLaunchLooksForAnUpdateThenSendsEachCrashOnce)
{
    FakeHttpServer backend;
    // An empty list of releases: the launch asks and finds nothing to offer, so only the request
    // itself counts here.
    backend.route("GET", "/rest/v1/vimbo_releases", FakeResponse::json("[]"));
    backend.route("POST", "/rest/v1/vimbo_crashes", FakeResponse { 201, {}, {} });
    prefer([&](AppSettings&, UserDefaults& defaults) {
        defaults.setValue(u"account.url"_s, backend.baseUrl().toString());
    });
    options.crashFolder = sandbox.path(u"data/Vimbo/DiagnosticReports"_s);
    QDir().mkpath(options.crashFolder);
    QFile record(options.crashFolder + u"/1765700000-4242.crash"_s);
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    // The record has its header lines first, then "--", then the stack frames. Its time is the
    // present one, so it reads as a crash that has just happened.
    record.write("vimbo-crash 1\nversion 1.5.0\nsignal 11\ntime " + QByteArray::number(QDateTime::currentSecsSinceEpoch())
        + "\n--\n/home/u/.local/bin/vimbo(_Z8lireFilmv+0x12) [0x5500]\n");
    record.close();
    // An account that is always signed in and hands over its session at once, so sending needs no
    // sign-in request.
    options.account = UserAccount { [] { return true; }, []() -> QCoro::Task<Result<AccountSession, AccountError>> {
                           co_return AccountSession { u"jeton"_s, u"r"_s, {}, u"utilisateur"_s, {} };
                       } };

    QCoro::waitFor(make().bootstrap());
    // The first container must be gone before the next is made. Both work in the same sandbox, so
    // the second stands for a new launch of the same installation.
    container.reset();
    QCoro::waitFor(make().bootstrap());

    // One search for a release per launch, against a single digest for the two launches together:
    // the first must leave the record in a state that the second does not send again.
    EXPECT_EQ(backend.requestCount(u"/rest/v1/vimbo_releases"_s), 2);
    const QList<RecordedRequest> sent = backend.requests(u"/rest/v1/vimbo_crashes"_s);
    ASSERT_EQ(sent.size(), 1);
    // Signal 11 from the record is sent under its name.
    EXPECT_TRUE(sent.first().body.contains("\"exception\":\"SIGSEGV\"")) << sent.first().body.toStdString();
    // The frame is made readable: _Z8lireFilmv is demangled to lireFilm(), and the program's path
    // is cut down to vimbo.
    EXPECT_TRUE(sent.first().body.contains("vimbo lireFilm()")) << sent.first().body.toStdString();
}

} // namespace
