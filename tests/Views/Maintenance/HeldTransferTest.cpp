// A transfer whose file list the engine does not hold whole (not read yet, empty, failed, over the
// reply cap, cut at its 10,000th file) still holds its file: the renamer, the title's deletion, the
// sheets and the clean-up all leave it where the daemon writes it.
#include "FakeEngineFixture.h"
#include "Maintenance/IncompleteFilesSheet.h"
#include "Maintenance/SheetActions.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Automation/StorageJanitor.h"
#include "Services/Library/JournalRenommage.h"
#include "Store/LibraryStore.h"
#include "WatchedFilmFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace {

// Crosses five states of a transfer's file list with four consumers that could move or delete its
// file, and checks that the video stays at its path. The fixture puts the video on disk and in the
// database, opens a store over it and lets that store ask the fake engine which files are held.
// The test then starts the engine, gives it the transfer and runs one pass before the chosen
// consumer acts. Each consumer must report that it did nothing, and the file itself is checked
// last.
enum class ListState { notYetRead, empty, failed, overTheCap, cut };
enum class Consumer { renamer, deletion, sheet, janitor };

// The transfer's name is also the folder of its files: the path on disk, the engine's entry and
// the listed names are all built from these two constants and must agree.
const QString TransferName = QStringLiteral("En.Cours.2021");
const QString VideoName = QStringLiteral("En.Cours.2021.mkv");

/// Nothing listens there: the store's metadata service never reaches a real host.
MetadataEndpoints unreachable()
{
    const QString address = QStringLiteral("http://127.0.0.1:9");
    MetadataEndpoints endpoints;
    endpoints.tmdbApiBase = endpoints.tmdbImageBase = endpoints.omdbApiBase = endpoints.relay.baseUrl = address;
    return endpoints;
}

/// `count` small files of the transfer's folder, then its video: the video is the last of them.
QJsonObject listedFiles(QJsonObject entry, int count, int nameLength = 8)
{
    // The two arrays run in parallel: the entry at one index of the stats describes the file at
    // the same index, so both are appended to together.
    QJsonArray files;
    QJsonArray stats;
    // The padding makes the reply heavy: with 200 letters a name reaches 224 characters, so 70,000
    // of them come to nearly 16 million before the JSON around them.
    const QString padding(nameLength, u'n');
    for (int i = 0; i < count; ++i) {
        // The first call fills %1 and %2 together and the second fills %3: for i = 0 and eight
        // letters of padding, "En.Cours.2021/nnnnnnnn-0.txt".
        files.append(QJsonObject {
            { "name", QStringLiteral("%1/%2-%3.txt").arg(TransferName, padding).arg(i) }, { "length", 10 } });
        stats.append(QJsonObject { { "bytesCompleted", 10 }, { "wanted", true } });
    }
    // Last on purpose: a list cut after `count` entries loses exactly the video. With a count of 0
    // the video is the only entry.
    files.append(QJsonObject { { "name", TransferName + u'/' + VideoName }, { "length", 1'000'000 } });
    stats.append(QJsonObject { { "bytesCompleted", 0 }, { "wanted", true } });
    entry.insert("files", files);
    entry.insert("fileStats", stats);
    return entry;
}

class HeldTransfer : public FakeEngineFixture, public testing::WithParamInterface<std::tuple<ListState, Consumer>>
{
protected:
    HeldTransfer()
        : path(m_films + u'/' + TransferName + u'/' + VideoName)
    {
        QDir().mkpath(QFileInfo(path).path());
        writeStaleFile(path, 64);
        // With both off, the store neither fetches nor renames by itself, which leaves the
        // consumer under test as the one acting on the file.
        appSettings.setAutoFetchMetadata(false);
        appSettings.setRenameAfterMatch(false);
        appSettings.setMoviesFolderPath(m_films);
        appSettings.setAutoCleanupDays(30);
        auto opened = VimboDatabase::open(m_sandbox.path(QStringLiteral("data/vimbo.sqlite")), Clock::system());
        EXPECT_TRUE(opened);
        database = std::move(*opened);
        // The title is stored before the store is built, so that the load awaited below finds it.
        addTitle();
        store = std::make_unique<LibraryStore>(*database, appSettings, Clock::system(), unreachable());
        QCoro::waitFor(store->waitForLoad());
        // The engine does not exist yet while the fixture is being built, hence the null check:
        // until then no file is held.
        store->setHeldFilesProvider([this] { return m_engine ? m_engine->heldFiles() : HeldFiles(); });
        store->setJournalRenommage(&journal);
    }

    void addTitle() { storeWatchedFilm(*database, path, 1'000'000); }

    /// The transfer downloading into the films folder, its list in `state` once a pass has run.
    [[nodiscard]] QJsonObject transfer(ListState state) const
    {
        QJsonObject entry = FakeTransmission::transfer(1, QStringLiteral("aaa"), 4, 0.5, m_films);
        // Together with the films folder, this name leads to the folder that holds the video, even
        // when no list names the video itself.
        entry.insert("name", TransferName);
        switch (state) {
        case ListState::notYetRead: // a magnet whose metadata has not come: no list is asked for
            entry.insert("totalSize", 0);
            return entry;
        case ListState::empty:
            entry.insert("files", QJsonArray());
            entry.insert("fileStats", QJsonArray());
            return entry;
        case ListState::failed:
            // The entry carries a whole list here; the failure comes from the test, which makes
            // the request for it fail.
            return listedFiles(entry, 0);
        case ListState::overTheCap: // about 20 MB of names
            return listedFiles(entry, 70'000, 200);
        case ListState::cut:
            // One entry more than the engine keeps: the small files fill the bound and the video
            // falls just past it.
            return listedFiles(entry, int(DownloadEngine::FilesKept));
        }
        return entry;
    }

    void act(Consumer consumer)
    {
        switch (consumer) {
        case Consumer::renamer:
            EXPECT_EQ(QCoro::waitFor(store->renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 0);
            return;
        case Consumer::deletion:
            EXPECT_FALSE(QCoro::waitFor(store->deleteFromDisk(store->items().value(0))));
            return;
        case Consumer::sheet:
            trashFromTheSheet();
            return;
        case Consumer::janitor:
            cleanUp();
            return;
        }
    }

    // A failed ASSERT leaves this helper only, not the test that called it, so the final checks on
    // the disk still run.
    void trashFromTheSheet()
    {
        IncompleteFilesSheet sheet;
        sheet.setStore(store.get());
        sheet.setDownloads(m_engine.get());
        QCoro::waitFor(sheet.examine());
        ASSERT_EQ(sheet.found().size(), 1);
        EXPECT_TRUE(sheet.isInUse(path));
        sheet.checkAll();
        EXPECT_TRUE(sheet.checked().isEmpty());
        // Even a path the sheet would not offer stays.
        EXPECT_EQ(
            SheetActions::trashBanner(QCoro::waitFor(store->trashFiles({ path }))).kind(), BannerMessage::Kind::error);
    }

    void cleanUp()
    {
        // Called once the engine is started, so the engine is used here without a null check.
        StorageJanitor janitor { *store, appSettings, Clock::system(), [this] { return m_engine->heldFiles(); },
            m_sandbox.path(QStringLiteral("data/downloaded-ledger.json")) };
        janitor.remember(path); // an earlier attempt that completed, as far as the clean-up knows
        // Proves that the file is due for clean-up by age and by ledger; without it, the count of
        // 0 below could mean that there was nothing to clean.
        ASSERT_EQ(janitor.candidates(QDateTime::currentDateTimeUtc()).size(), 1);
        EXPECT_EQ(QCoro::waitFor(janitor.run(QDateTime::currentDateTimeUtc())).count, 0);
    }

    const QString path;
    // The order of declaration counts: the settings are built on the defaults, and destruction
    // runs in reverse, so the store goes before the database, journal and settings it was given.
    UserDefaults defaults;
    AppSettings appSettings { defaults };
    JournalRenommage journal { Clock::system(), [this] { return QStringList { m_films }; },
        m_sandbox.path(QStringLiteral("data/renommages.json")) };
    std::unique_ptr<VimboDatabase> database;
    std::unique_ptr<LibraryStore> store;
};

TEST_P(HeldTransfer, TheLiveFileIsLeftWhereTheDaemonWritesIt)
{
    const auto [state, consumer] = GetParam();
    m_fake.onlyFieldsAsked = true;
    if (state == ListState::failed) {
        // Fails just the requests that ask for "files"; the others are answered, so the transfer
        // is still known while its list is not.
        m_fake.failWhen(
            "torrent-get", [](const QJsonObject& arguments) { return arguments["fields"].toArray().contains("files"); },
            QStringLiteral("disk error"));
    }
    ASSERT_TRUE(startQuiet());
    m_fake.torrents = { transfer(state) };
    pass();
    ASSERT_EQ(m_engine->torrents().size(), 1);
    // Confirms that the intended state was reached: the cut list is full yet lacks the video, and
    // the four other states leave no file at all.
    ASSERT_EQ(m_engine->torrents()[0].files.size(), state == ListState::cut ? DownloadEngine::FilesKept : 0);

    act(consumer);

    EXPECT_TRUE(QFile::exists(path));
    // The name the renamer would have given the video, in the same folder.
    EXPECT_FALSE(QFile::exists(m_films + u'/' + TransferName + QStringLiteral("/En Cours (2021).mkv")));
}

std::string caseName(const testing::TestParamInfo<std::tuple<ListState, Consumer>>& info)
{
    // Indexed by the enumerators' values, so the names must follow the order of the two enums: cut
    // (4) with janitor (3) gives "CutAtItsBoundJanitor".
    static const char* const states[] = { "NotYetRead", "Empty", "Failed", "OverTheCap", "CutAtItsBound" };
    static const char* const consumers[] = { "Renamer", "Deletion", "Sheet", "Janitor" };
    return std::string(states[int(std::get<0>(info.param))]) + consumers[int(std::get<1>(info.param))];
}

// Five states by four consumers: 20 tests.
INSTANTIATE_TEST_SUITE_P(ListsNotWhole, HeldTransfer,
    testing::Combine(testing::Values(ListState::notYetRead, ListState::empty, ListState::failed, ListState::overTheCap,
                         ListState::cut),
        testing::Values(Consumer::renamer, Consumer::deletion, Consumer::sheet, Consumer::janitor)),
    caseName);

} // namespace
