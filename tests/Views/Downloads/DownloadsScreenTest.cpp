/*
 * Checks what the downloads screen shows, from its main block and summary text to its two lists,
 * banner and removal prompt, as the engine, network and library change. The fake daemon's
 * transfers are set in `fake.torrents`, and a poll through the engine brings them to the screen,
 * whose getters and models are then read. Shared downloads take another way in: a set of hashes
 * held by the fixture, reread on `refreshSharedDownloads()`. Expectations about transfers
 * therefore come after a poll, and signal spies are created just before the change they count.
 */
#include "Views/Downloads/DownloadsScreen.h"

#include "PickerFixture.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/SeedRescue.h"
#include "TestWait.h"

#include <QAbstractItemModelTester>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTimer>

namespace {

using Block = DownloadsScreen::Block;

// The hash is the id padded on the left to 40 characters with "f", so id 7 gives 39 times "f" and
// then "7". Tests rebuild the same string to mark a transfer as shared, so both spellings must
// stay alike.
QJsonObject transfer(int id, const QString& name, double percentDone, int status = 4, qint64 size = 1'000'000'000)
{
    QJsonObject entry
        = FakeTransmission::transfer(id, QStringLiteral("%1").arg(id, 40, 10, QLatin1Char('f')), status, percentDone);
    entry.insert("name", name);
    // Both sizes get the same value, as for a transfer with all its files wanted. `insert`
    // replaces whatever the fixture had put under these keys.
    entry.insert("totalSize", size);
    entry.insert("sizeWhenDone", size);
    return entry;
}

// Titles come out in model order, so comparing the list checks the sorting as well as which rows
// are present.
QStringList rowTitles(const DownloadListModel& model)
{
    QStringList names;
    for (const DownloadRowData& row : model.rows())
        names.append(row.title);
    return names;
}

class DownloadsScreenTest : public PickerFixture
{
protected:
    void SetUp() override
    {
        // The function reads `sharedHashes` when it is called, not now, so a test can change the
        // set later without setting the services again.
        screen.setServices(
            { engine.get(), settings.get(), appState.get(), store.get(), [this] { return sharedHashes; } });
    }

    // Blocks until the refresh coroutine has ended, so the lines after it see the result of that
    // poll and not the previous state.
    void poll() { QCoro::waitFor(engine->refresh()); }

    DownloadsScreen screen;
    // The testers watch both models through every test and abort on the first broken model rule,
    // such as a row count that disagrees with the announced insertions. They take their models
    // from `screen`, so they must be declared after it.
    QAbstractItemModelTester incomingTester { screen.incoming(),
        QAbstractItemModelTester::FailureReportingMode::Fatal };
    QAbstractItemModelTester sharingTester { screen.sharing(), QAbstractItemModelTester::FailureReportingMode::Fatal };
    QSet<QString> sharedHashes;
};

TEST_F(DownloadsScreenTest, MainBlockFollowsTheEngine)
{
    EXPECT_EQ(screen.block(), Block::engineStopped);
    EXPECT_EQ(screen.summary(), QStringLiteral("Moteur arrêté"));
    EXPECT_EQ(
        screen.stoppedMessage(), QStringLiteral("Le moteur démarre à la demande et n'écoute que sur votre machine."));

    ASSERT_TRUE(startEngine());
    EXPECT_EQ(screen.block(), Block::empty);
    EXPECT_EQ(screen.summary(), QStringLiteral("Moteur prêt"));

    // Nothing stops the engine or polls here: replacing the locator is enough for the next read of
    // the block to say the program is missing.
    engine->setDaemonLocator([] { return std::nullopt; });
    EXPECT_EQ(screen.block(), Block::engineMissing);
}

// A download shared with a friend and not yet started is in no list but in its own section above
// them: the screen is not "Aucun téléchargement" below it.
TEST_F(DownloadsScreenTest, ASharedDownloadWaitingToStartIsNoEmptyScreen)
{
    ASSERT_TRUE(startEngine());
    ASSERT_EQ(screen.block(), Block::empty);

    // No transfer in the fake daemon has this hash, so the shared set alone must turn the block
    // from empty to lists.
    sharedHashes = { QStringLiteral("%1").arg(7, 40, 10, QLatin1Char('f')) };
    screen.refreshSharedDownloads();
    EXPECT_EQ(screen.block(), Block::lists);
    EXPECT_EQ(screen.incoming()->count(), 0);

    sharedHashes.clear();
    screen.refreshSharedDownloads();
    EXPECT_EQ(screen.block(), Block::empty);
}

// A computer that reaches no network downloads nothing, whatever the engine says: the screen
// says so beside it, and no longer once a route is back.
TEST_F(DownloadsScreenTest, OfflineTheScreenSaysSoBesideTheEngine)
{
    // Opening for writing truncates the file, so each call replaces the whole table. The file
    // closes when the lambda returns, which puts the rows on disk before the network is looked at.
    const auto routes = [&](const QByteArray& rows) {
        QFile table(sandbox.path(QStringLiteral("net/route")));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n" + rows);
    };
    // A table with its header and no row stands for a computer without any route.
    routes({});
    NetworkLook::Sources sources;
    sources.procNet = sandbox.path(QStringLiteral("net"));
    NetworkWatch network(clock, sources);
    DownloadsScreen::Services services { engine.get(), settings.get(), appState.get(), store.get() };
    services.network = &network;
    screen.setServices(services);
    ASSERT_TRUE(startEngine());

    EXPECT_TRUE(screen.isOffline());
    EXPECT_EQ(screen.block(), Block::empty);
    EXPECT_EQ(screen.summary(), QStringLiteral("Moteur prêt · hors ligne"));
    EXPECT_EQ(screen.emptySymbol(), QStringLiteral("wifi.exclamationmark"));
    EXPECT_EQ(screen.emptyMessage(),
        QStringLiteral("Cet ordinateur n'est relié à aucun réseau : rien ne peut se télécharger avant son retour."));
    QJsonObject stalled = transfer(1, "Film.A", 0.5);
    // The rate is forced to zero because moving bytes would count as proof of a network and drop
    // "hors ligne" from the summary.
    stalled.insert("rateDownload", 0);
    fake.torrents = { stalled };
    poll();
    EXPECT_EQ(screen.summary(), QStringLiteral("1 en cours · hors ligne"));
    // Bytes arriving, or leaving once it is complete, show a network the routes do not.
    QJsonObject seeding = transfer(1, "Film.A", 1.0, 6);
    seeding.insert("rateUpload", 2'500'000);
    for (const auto& [moving, summary] :
        { std::pair { transfer(1, "Film.A", 0.99), "1 en cours" }, std::pair { seeding, "1 en partage (1 Go)" } }) {
        fake.torrents = { moving };
        poll();
        EXPECT_EQ(screen.summary(), QString::fromUtf8(summary));
    }
    fake.torrents = { transfer(1, "Film.A", 0.5) };
    poll();

    // A destination and mask of all zeros make this row the default route.
    routes("wlp2s0\t00000000\tFE01A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n");
    // Created only now, so the notifications of the earlier polls are not counted among the
    // changes.
    QSignalSpy changes(&screen, &DownloadsScreen::stateChanged);
    // No poll follows, so the single `stateChanged` has to come from the network watch itself.
    network.refresh(true);
    EXPECT_FALSE(screen.isOffline());
    EXPECT_EQ(screen.summary(), QStringLiteral("1 en cours"));
    EXPECT_EQ(changes.size(), 1);
}

// A poll reads what the screen already knows: it looks on disk neither for the daemon program nor
// for a finished transfer's file. Each is looked for again when something that can change it happens.
TEST_F(DownloadsScreenTest, APollLooksForNothingOnDisk)
{
    const QString folder = sandbox.path(QStringLiteral("Téléchargements"));
    const QString data = folder + QStringLiteral("/Film.A/film.mkv");
    // Creates an empty file, although the transfer announces 1e9 bytes: the path to reveal depends
    // on the file being there, not on its size.
    auto writeData = [&] {
        QDir().mkpath(QFileInfo(data).path());
        QFile file(data);
        return file.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(writeData());
    QJsonObject finished = transfer(1, "Film.A", 1.0, 6);
    finished.insert("downloadDir", folder);
    // File names are relative to `downloadDir`: the folder joined with "Film.A/film.mkv" gives
    // exactly `data`.
    finished.insert("files", QJsonArray { QJsonObject { { "name", "Film.A/film.mkv" }, { "length", 1e9 } } });
    finished.insert("fileStats", QJsonArray { QJsonObject { { "bytesCompleted", 1e9 } } });
    fake.torrents = { finished, transfer(2, "Film.B", 0.5) };
    int lookups = 0;
    bool installed = true;
    // Counts each search for the daemon program, and lets the test uninstall it by flipping
    // `installed`.
    engine->setDaemonLocator([&] {
        ++lookups;
        return installed ? std::optional<QString>(QStringLiteral("/usr/bin/transmission-daemon")) : std::nullopt;
    });
    ASSERT_TRUE(startEngine());
    poll();
    // `value(0)` gives a default row when the list is empty, so a missing row fails the comparison
    // instead of crashing the test.
    auto revealed = [&] { return screen.sharing()->rows().value(0).revealPath; };
    ASSERT_EQ(revealed(), data);

    // Starting the engine may look for the program, so counting begins again from here.
    lookups = 0;
    ASSERT_TRUE(QFile::remove(data));
    for (int round = 0; round < 3; ++round) {
        poll();
        EXPECT_EQ(screen.blockName(), QStringLiteral("lists"));
    }
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(revealed(), data); // as last looked for

    // A library change is one of the events that make the screen look again, and it now finds the
    // file gone.
    addFile(addMedia(QStringLiteral("Film C")), QStringLiteral("Film.C.mkv"));
    reload();
    EXPECT_EQ(revealed(), QString());

    ASSERT_TRUE(writeData());
    // Putting the file back is not enough, since polls alone do not look. A transfer new to the
    // list is what triggers the search.
    fake.torrents.append(transfer(3, "Film.D", 0.1));
    poll();
    EXPECT_EQ(revealed(), data);

    // Must come before `stop()`, so that the search made once the engine has stopped already finds
    // no program.
    installed = false;
    engine->stop(); // ends the stand-in daemon, as it ends ours
    EXPECT_EQ(screen.block(), Block::engineMissing);
    EXPECT_EQ(screen.blockName(), QStringLiteral("engineMissing"));
    // The count has stayed at 0 since its reset, so neither the library reload nor the new
    // transfer searched for the program.
    EXPECT_EQ(lookups, 1); // once for both reads
    installed = true;
    // The old daemon ends in the background; the engine is started again only when none is left
    // stopping.
    ASSERT_TRUE(TestWait::until([] { return DownloadEngine::stoppingDaemons().isEmpty(); }));
    ASSERT_TRUE(startEngine());
    EXPECT_EQ(screen.block(), Block::lists);
}

TEST_F(DownloadsScreenTest, ListsSplitAtCompletionAndLeaveSharedDownloadsOut)
{
    // At 0.999 a transfer is still incoming; only 1.0 moves it to sharing. The two complete ones
    // add up to 2 + 0.5 = 2.5 billion bytes, shown as "2,5 Go".
    fake.torrents = { transfer(1, "Film.A.1080p", 0.999), transfer(2, "Film.B", 1.0, 6, 2'000'000'000),
        transfer(3, "Film.C", 0.2), transfer(4, "Film.D", 1.0, 6, 500'000'000), transfer(5, "Film.E", 0.5),
        transfer(6, "Partagé", 0.5) };
    // Filled with "F" and then lowered, which gives the same hash as `transfer(6, …)`.
    sharedHashes = { QStringLiteral("%1").arg(6, 40, 10, QLatin1Char('F')).toLower() };
    ASSERT_TRUE(startEngine());
    poll();

    EXPECT_EQ(rowTitles(*screen.incoming()), QStringList({ "Film.A.1080p", "Film.C", "Film.E" }));
    EXPECT_EQ(rowTitles(*screen.sharing()), QStringList({ "Film.B", "Film.D" }));
    EXPECT_EQ(screen.block(), Block::lists);
    EXPECT_EQ(screen.summary(), QStringLiteral("3 en cours · 2 en partage (2,5 Go)"));
    // Every transfer's rate counts, the shared one's too.
    EXPECT_EQ(screen.incomingDetail(), QStringLiteral("195 ko/s au total"));
    EXPECT_EQ(screen.sharingDetail(), QStringLiteral("2,5 Go offerts · 0 octet envoyés"));

    // Every incomplete transfer is now shared, so the "en cours" part leaves the summary
    // altogether instead of reading "0 en cours". No poll is needed for it.
    sharedHashes = { QStringLiteral("%1").arg(1, 40, 10, QLatin1Char('f')),
        QStringLiteral("%1").arg(3, 40, 10, QLatin1Char('f')), QStringLiteral("%1").arg(5, 40, 10, QLatin1Char('f')),
        QStringLiteral("%1").arg(6, 40, 10, QLatin1Char('f')) };
    screen.refreshSharedDownloads();
    EXPECT_EQ(screen.summary(), QStringLiteral("2 en partage (2,5 Go)"));
}

// A view loses its selection and scroll position when its model resets, so polls must be turned
// into row-level changes.
TEST_F(DownloadsScreenTest, APollChangesRowsInPlace)
{
    fake.torrents = { transfer(1, "Film.A", 0.1), transfer(2, "Film.B", 0.2), transfer(3, "Film.C", 0.3) };
    ASSERT_TRUE(startEngine());
    poll();
    // The spies come after the first poll, whose insertions would otherwise be counted.
    QSignalSpy reset(screen.incoming(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(screen.incoming(), &QAbstractItemModel::dataChanged);
    QSignalSpy removed(screen.incoming(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(screen.incoming(), &QAbstractItemModel::rowsInserted);

    fake.torrents[1] = transfer(2, "Film.B", 0.25);
    poll();
    ASSERT_EQ(changed.size(), 1);
    // The first argument of `dataChanged` is the top-left index: only Film.B, at row 1, went from
    // 0.2 to 0.25.
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);

    QJsonObject first = transfer(3, "Film.C", 0.3);
    first.insert("queuePosition", 0); // moved to the top of the queue
    // One poll moves Film.C to the front, drops Film.B and adds Film.D. With one removal and one
    // insertion counted, the move of Film.C cannot have been done as a removal and an insertion.
    fake.torrents = { first, transfer(1, "Film.A", 0.1), transfer(4, "Film.D", 0.0) };
    poll();
    EXPECT_EQ(rowTitles(*screen.incoming()), QStringList({ "Film.C", "Film.A", "Film.D" }));
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(reset.size(), 0);
}

TEST_F(DownloadsScreenTest, RatesPanelAndRatioBanner)
{
    QJsonObject uploading = transfer(1, "Film.A", 1.0, 6);
    // 2048 bytes per second reads "2 ko/s", while the idle direction shows a dash instead of a
    // zero.
    uploading.insert("rateUpload", 2048);
    fake.torrents = { uploading };
    ASSERT_TRUE(startEngine());
    poll();

    EXPECT_TRUE(screen.ratesShown());
    EXPECT_EQ(screen.downloadRateText(), QStringLiteral("—"));
    EXPECT_TRUE(screen.showsUploadRate());
    EXPECT_EQ(screen.uploadRateText(), QStringLiteral("2 ko/s"));
    EXPECT_FALSE(screen.hasRatioAlert());
    EXPECT_EQ(screen.ratioLine(), QString());
}

TEST_F(DownloadsScreenTest, RemovalOfALibraryFileNeverOffersItsDeletion)
{
    const Media film = addMedia(QStringLiteral("Film A"));
    addFile(film, QStringLiteral("Film.A.mkv"));
    reload();
    // Builds the set from the store at each call. The first transfer's name is in it and the
    // second's is not, which decides whether deletion is offered.
    engine->setLibraryFilenames([this] {
        QSet<QString> names;
        for (const LibraryItem& item : store->items())
            for (const VideoFile& file : item.files)
                names.insert(file.filename);
        return names;
    });
    screen.setServices({ engine.get(), settings.get(), appState.get(), store.get() });
    fake.torrents = { transfer(1, "Film.A.mkv", 1.0, 6), transfer(2, "Autre.mkv", 1.0, 6) };
    ASSERT_TRUE(startEngine());
    poll();

    screen.requestRemoval(1);
    EXPECT_EQ(screen.removalTitle(), QStringLiteral("Retirer « Film.A.mkv » ?"));
    EXPECT_FALSE(screen.removalOffersDeletion());
    EXPECT_TRUE(screen.removalMessage().startsWith(QStringLiteral("Ce fichier appartient à votre médiathèque")));
    screen.removeWithFiles(); // whatever the caller asks, the file stays
    // The request leaves asynchronously, hence the wait. The comparison below also fails if the
    // key is absent, so the refusal to delete must be sent explicitly.
    ASSERT_TRUE(TestWait::until([&] { return !fake.calls("torrent-remove").isEmpty(); }));
    EXPECT_EQ(fake.calls("torrent-remove")[0].arguments.value("delete-local-data"), false);
    EXPECT_FALSE(screen.hasPendingRemoval());

    screen.requestRemoval(2);
    EXPECT_TRUE(screen.removalOffersDeletion());
    EXPECT_EQ(screen.removalMessage(),
        QStringLiteral("« Retirer de la liste » conserve ce qui a déjà été téléchargé sur le disque."));
    screen.cancelRemoval();
    EXPECT_FALSE(screen.hasPendingRemoval());
    // Still the one call from the first removal: asking and then cancelling sends nothing to the
    // daemon.
    EXPECT_EQ(fake.calls("torrent-remove").size(), 1);
}

// The banner's button runs one catch-up pass at a time, says what the pass is doing while it runs,
// and keeps its report line after it.
TEST_F(DownloadsScreenTest, TheRatioBannerRunsTheCatchUpPassAndKeepsItsReport)
{
    Media film = addMedia(QStringLiteral("Film A"));
    film.metadataState = MetadataState::matched;
    ASSERT_TRUE(database->upsert(film));
    VideoFile file = addFile(film, QStringLiteral("Film.A.mkv"));
    file.size = 2'000'000'000;
    ASSERT_TRUE(database->upsert(file));
    reload();
    // Holds the probe open until the test starts the timer, so the running state can be read in
    // the middle of the pass.
    QTimer answer;
    answer.setSingleShot(true);
    int probes = 0;
    SeedRescue rescue(
        *store, *engine,
        [&](ReleaseQuery) -> QCoro::Task<Availability> {
            ++probes;
            // A single shot, started once.
            co_await qCoro(&answer, &QTimer::timeout);
            co_return Availability {};
        },
        *settings, clock, sandbox.path(QStringLiteral("seed-rescue.json")));
    DownloadsScreen::Services services { engine.get(), settings.get(), appState.get(), store.get() };
    services.seedRescue = &rescue;
    screen.setServices(services);
    QJsonObject refused = transfer(1, "Film.B", 0.1);
    refused.insert("rateDownload", 0);
    // The banner's figures are read out of this tracker message: 0.456 is rounded to "0,46" and 1
    // becomes "1,00".
    refused.insert(
        "trackerStats", QJsonArray { QJsonObject { { "lastAnnounceResult", "Ratio too low: 0.456, minimum is 1" } } });
    fake.torrents = { refused };
    testsPorts = true;
    fake.answer("port-test", [](const QJsonObject&) { return QJsonObject { { "port-is-open", true } }; });
    ASSERT_TRUE(startEngine());
    QCoro::waitFor(engine->testPeerPort(true));
    poll();
    ASSERT_TRUE(screen.hasRatioAlert());
    EXPECT_EQ(screen.ratioLine(), QStringLiteral("Votre ratio est de 0,46, le tracker en exige 1,00"));
    EXPECT_EQ(screen.rescueButtonTitle(), QStringLiteral("Remettre en partage"));
    EXPECT_EQ(screen.rescueReport(), QString());
    QSignalSpy changes(&screen, &DownloadsScreen::rescueChanged);

    screen.rescue();
    // The timer may start only once the probe is waiting on it: a timeout fired earlier would be
    // missed and the pass would never end.
    ASSERT_TRUE(TestWait::until([&] { return probes == 1; }));
    EXPECT_TRUE(screen.rescueRunning());
    EXPECT_EQ(screen.rescueButtonTitle(), QStringLiteral("Recherche…"));
    EXPECT_EQ(screen.rescueProgress(), QStringLiteral("Recherche d'une source pour « Film A »…"));
    screen.rescue(); // the button is disabled while a pass runs
    answer.start(0);
    ASSERT_TRUE(TestWait::until([&] { return !screen.rescueRunning(); }));

    // Still one probe, so the second `rescue()` started no other pass.
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(screen.rescueButtonTitle(), QStringLiteral("Remettre en partage"));
    EXPECT_EQ(screen.rescueProgress(), QString());
    // The probe answered with no release, so the only candidate, Film A, could not be put back.
    EXPECT_EQ(screen.rescueReport(), QStringLiteral("0 sur 1 remis"));
    EXPECT_GE(changes.count(), 3) << "running, progress and report each repaint the banner";
}

TEST_F(DownloadsScreenTest, OpeningATitleFindsItInTheLibraryOrStaysOnDownloads)
{
    const Media film = addMedia(QStringLiteral("Film"));
    reload();
    fake.torrents = { transfer(1, "Film (2019)", 0.5), transfer(2, "Film S01E02", 0.5) };
    ASSERT_TRUE(startEngine());
    poll();
    appState->selectSection(SidebarSection::downloads);

    screen.openDetail(1);
    ASSERT_EQ(appState->path().size(), 1);
    EXPECT_EQ(appState->path().first(), AppRoute::media(film.id));

    screen.openDetail(2);
    // Film S01E02 names an episode, and the library holds only a film, so nothing is opened.
    EXPECT_TRUE(appState->path().size() == 1) << "the selection did not change, so the path stays";
    EXPECT_EQ(DownloadsScreen::libraryMatch(QStringLiteral("FILM (2019)"), *store), film.id);
    // Case is ignored, but a trailing space is enough to prevent a match.
    EXPECT_EQ(DownloadsScreen::libraryMatch(QStringLiteral("Film (2019) "), *store), std::nullopt);
}

TEST_F(DownloadsScreenTest, RetryingElsewhereAsksForRemovalAndOpensThePicker)
{
    fake.torrents = { transfer(1, "Show.S02E05.1080p", 0.3), transfer(2, "Film.2019.1080p", 0.3) };
    ASSERT_TRUE(startEngine());
    poll();

    // The old transfer is not removed at once: the screen only asks, while the search for another
    // release is handed to the app state.
    screen.retryElsewhere(1);
    EXPECT_TRUE(screen.hasPendingRemoval());
    ASSERT_TRUE(appState->pendingDownload().has_value());
    const ReleaseQuery series = appState->pendingDownload()->query;
    EXPECT_EQ(series.kind, MediaKind::series);
    // "Show.S02E05.1080p" is cut at its episode mark: the title before it, then season 2 and
    // episode 5.
    EXPECT_EQ(series.title, QStringLiteral("Show"));
    EXPECT_EQ(series.season, 2);
    EXPECT_EQ(series.episode, 5);
    const QUuid first = appState->pendingDownload()->id;

    screen.retryElsewhere(2);
    const ReleaseQuery film = appState->pendingDownload()->query;
    // Each retry makes a request with its own id, so a second one is told apart from the one it
    // replaces.
    EXPECT_NE(appState->pendingDownload()->id, first);
    EXPECT_EQ(film.kind, MediaKind::movie);
    EXPECT_EQ(film.title, QStringLiteral("Film.2019.1080p")) << "a film keeps the row's title";
    EXPECT_EQ(film.year, 2019);
}

} // namespace
