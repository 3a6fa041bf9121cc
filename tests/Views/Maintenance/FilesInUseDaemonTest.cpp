// A download in progress against the real transmission-daemon, kept offline on loopback: its file
// already carries its final name in the films folder (an earlier attempt left it there, hollow),
// and every part of the program that trashes, renames or cleans library files leaves it alone.
#include "DaemonFixture.h"
#include "FakeHttpServer.h"
#include "Maintenance/IncompleteFilesSheet.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Automation/StorageJanitor.h"
#include "Services/Library/JournalRenommage.h"
#include "Store/LibraryStore.h"
#include "WatchedFilmFixture.h"

#include <QFile>

using namespace std::chrono_literals;

namespace {

constexpr int Size = 1'000'000;

/// Nothing listens there: the store's metadata service never reaches a real host.
MetadataEndpoints nowhere()
{
    const QString address = QStringLiteral("http://127.0.0.1:9");
    MetadataEndpoints endpoints;
    endpoints.tmdbApiBase = endpoints.tmdbImageBase = endpoints.omdbApiBase = endpoints.relay.baseUrl = address;
    return endpoints;
}

class FilesInUseWithTheDaemon : public DaemonFixture
{
protected:
    FilesInUseWithTheDaemon()
        : path(makeData(QStringLiteral("En.Cours.2021.mkv"), Size))
    {
        web.route("GET", "/announce", FakeResponse::text("d8:intervali1800e5:peers0:e"));
        web.route("GET", "/release.torrent",
            FakeResponse { 200, {}, makeTorrent(path, web.baseUrl().toString() + "/announce") });
        // The release's bytes give way to what an earlier attempt left, written days ago: the
        // daemon finds none of its pieces there and waits for peers.
        writeStaleFile(path, Size);

        appSettings.setAutoFetchMetadata(false);
        appSettings.setRenameAfterMatch(false);
        appSettings.setMoviesFolderPath(m_films);
        auto opened = VimboDatabase::open(m_sandbox.path(QStringLiteral("data/vimbo.sqlite")), Clock::system());
        EXPECT_TRUE(opened);
        database = std::move(*opened);
        addTitle();
        store = std::make_unique<LibraryStore>(*database, appSettings, Clock::system(), nowhere());
        QCoro::waitFor(store->waitForLoad());
        store->setHeldFilesProvider([this] { return engine.heldFiles(); });
    }

    ~FilesInUseWithTheDaemon() override { engine.stop(); }

    void addTitle() { media = storeWatchedFilm(*database, path, Size); }

    /// Starts the engine and hands it the release; true once the daemon downloads it (checked,
    /// nothing of it found on disk).
    bool downloading()
    {
        QCoro::waitFor(engine.start());
        if (!engine.isRunning())
            return false;
        ReleaseResult release;
        release.title = QStringLiteral("En.Cours.2021.1080p");
        release.source = QStringLiteral("Mon indexeur");
        release.link = web.baseUrl().toString() + "/release.torrent";
        if (!QCoro::waitFor(engine.add(release, ReleaseQuery { QStringLiteral("En Cours") }, m_films)))
            return false;
        // Polled like the downloads screen polls; the ceiling is for a loaded machine.
        return waitUntil(
            [&] {
                QCoro::waitFor(engine.refresh());
                return engine.torrents().size() == 1 && !Torrent::isChecking(engine.torrents()[0].status)
                    && engine.torrents()[0].status != Torrent::Status::Stopped;
            },
            60s);
    }

    [[nodiscard]] LibraryItem item() const { return store->items().value(0); }

    FakeHttpServer web;
    const QString path;
    UserDefaults defaults;
    AppSettings appSettings { defaults };
    std::unique_ptr<VimboDatabase> database;
    std::unique_ptr<LibraryStore> store;
    Media media;
    DownloadEngine engine { settings(freePorts()), Clock::system() };
};

TEST_F(FilesInUseWithTheDaemon, ItsFileIsShownInUseAndNeverTrashed)
{
    ASSERT_TRUE(downloading()) << engine.lastErrorText().toStdString();
    ASSERT_LT(engine.torrents()[0].percentDone, 1.0);
    EXPECT_TRUE(engine.heldFiles().isHeld(path));

    IncompleteFilesSheet sheet;
    sheet.setStore(store.get());
    sheet.setDownloads(&engine);
    QCoro::waitFor(sheet.examine());
    ASSERT_EQ(sheet.found().size(), 1);
    EXPECT_TRUE(sheet.isInUse(path));
    sheet.checkAll();
    sheet.setChecked(path, true);
    EXPECT_TRUE(sheet.checked().isEmpty());
    EXPECT_EQ(QCoro::waitFor(store->trashFiles({ path })).failed,
        (QList<TrashFailure> { { path, TrashFailure::Reason::held } }));
    EXPECT_FALSE(QCoro::waitFor(store->deleteFromDisk(item())));

    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(FilesInUseWithTheDaemon, ItsFileIsNeitherRenamedNorCleanedUp)
{
    JournalRenommage journal { Clock::system(), [this] { return QStringList { m_films }; },
        m_sandbox.path(QStringLiteral("data/renommages.json")) };
    store->setJournalRenommage(&journal);
    appSettings.setAutoCleanupDays(30);
    StorageJanitor janitor { *store, appSettings, Clock::system(), [this] { return engine.heldFiles(); },
        m_sandbox.path(QStringLiteral("data/downloaded-ledger.json")) };
    janitor.remember(path); // an earlier attempt that completed, as far as the clean-up knows
    ASSERT_EQ(janitor.candidates(QDateTime::currentDateTimeUtc()).size(), 1);
    ASSERT_TRUE(downloading()) << engine.lastErrorText().toStdString();

    EXPECT_EQ(QCoro::waitFor(store->renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 0);
    EXPECT_EQ(QCoro::waitFor(janitor.run(QDateTime::currentDateTimeUtc())).count, 0);

    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(item().files.value(0).path, path);
    EXPECT_FALSE(QFile::exists(m_films + QStringLiteral("/En Cours (2021).mkv")));
}

} // namespace
