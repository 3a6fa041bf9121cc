// The downloads screen's work at each poll, and the release picker's "owned already" check: one
// list update of 200 transfers (a tenth of them moved) beside a library of 20,000 files whose names
// are cached, the rebuilding of that cache when the library changes, the screen's own refresh as
// the view sees it (the lists over an engine holding the 200 transfers, a third of them complete
// with their file on disk, then the main block read by each of the view's bindings), and the
// check over 5,000 titles made once per request.
// Run from a Release build: build/release/bench/bench_DownloadsScreen

#include "BenchSupport.h"
#include "FakeTransmission.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/DownloadEngine.h"
#include "Store/LibraryStore.h"
#include "TestClock.h"
#include "TestSandbox.h"
#include "Views/Downloads/DownloadListModel.h"
#include "Views/Downloads/DownloadsScreen.h"
#include "Views/Downloads/ReleasePicker.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

using namespace BenchSupport;

namespace {

constexpr int TitleCount = 5'000;
constexpr int FilesPerTitle = 4;
constexpr int TransferCount = 200;
constexpr int Polls = 200;
constexpr int BlockBindings = 5; // the view shows one of five blocks, each bound to the block's name

const char* const Names[] = { "Dune.Part.Two.2024.MULTi.2160p.WEB-DL", "The.Bear.S03E04.1080p.WEB-DL.VOSTFR",
    "Anatomie.d.une.chute.2023.FRENCH.1080p.BluRay", "Shogun.2024.S01.1080p.TRUEFRENCH.HDTV" };

QList<Torrent> transfers()
{
    // Indexes 0, 3, 6 up to 198 are complete, which makes 67 transfers, and the other 133 stand at
    // 0.4. The index added to the name and the hash keeps each one distinct: index 12 gives 38
    // letters "a" followed by "12".
    QList<Torrent> list;
    for (int index = 0; index < TransferCount; ++index) {
        Torrent torrent;
        torrent.id = index + 1;
        torrent.hash = QStringLiteral("%1").arg(index, 40, 10, QLatin1Char('a'));
        torrent.name = QString::fromLatin1(Names[index % 4]) + QString::number(index);
        torrent.status = Torrent::Status::Downloading;
        torrent.totalBytes = 4'000'000'000;
        torrent.percentDone = index % 3 == 0 ? 1.0 : 0.4;
        torrent.downloadRate = 1'000'000;
        torrent.peersConnected = 12;
        torrent.etaSeconds = 600;
        list.append(torrent);
    }
    return list;
}

// The transfers as the daemon lists them, the complete ones with their file written in `folder`.
QJsonArray daemonTransfers(const QString& folder)
{
    // Ids, hashes, names and the choice of complete transfers follow the same formulas as
    // transfers(), so both measures work on the same set. Change one and the other must follow.
    QJsonArray entries;
    for (int index = 0; index < TransferCount; ++index) {
        const bool complete = index % 3 == 0;
        const QString name = QString::fromLatin1(Names[index % 4]) + QString::number(index);
        QJsonObject entry = FakeTransmission::transfer(index + 1,
            QStringLiteral("%1").arg(index, 40, 10, QLatin1Char('a')), complete ? 6 : 4, complete ? 1.0 : 0.4, folder);
        entry.insert("name", name);
        entry.insert("files", QJsonArray { QJsonObject { { "name", name + "/film.mkv" }, { "length", 4e9 } } });
        // An unfinished transfer at 0.4 has 0.4 × 4e9 = 1.6e9 bytes, which keeps the file figures
        // in step with the overall progress.
        entry.insert("fileStats", QJsonArray { QJsonObject { { "bytesCompleted", complete ? 4e9 : 1.6e9 } } });
        entries.append(entry);
        // The path on disk repeats the name given under "files", placed below the download folder.
        // Opening for writing is enough to create the file; it stays empty, so 67 films announced
        // at 4 GB each take no room.
        if (complete && QDir().mkpath(folder + '/' + name)) {
            QFile file(folder + '/' + name + "/film.mkv");
            (void)file.open(QIODevice::WriteOnly);
        }
    }
    return entries;
}

void report(const char* what, const QList<double>& milliseconds)
{
    // The sorted copy serves the worst figure only, as median() sorts its own. The list must not
    // be empty, because last() has no answer then; the callers pass 20 or 200 times.
    QList<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-52s médiane %7.3f ms   pire %7.3f ms\n", what, median(milliseconds), sorted.last());
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.*.info=false"));
    TestSandbox sandbox;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
    auto database = VimboDatabase::open(path, Clock::system());
    if (!database)
        fail(database.error().description());
    if (auto filled = insertAll(**database, makeLibrary(TitleCount, FilesPerTitle)); !filled)
        fail(filled.error().description());
    UserDefaults defaults;
    AppSettings settings(defaults);
    LibraryStore store(**database, settings, Clock::system());
    // The store's items are read by the filename callback below, so the load has to finish before
    // anything is measured.
    QCoro::waitFor(store.waitForLoad());
    // This engine is not started here: it supplies the library's filenames and stands in the row
    // sources, with no daemon behind it. It is declared after the store, so it is destroyed first
    // and its callback does not outlive the store it refers to.
    DownloadEngine engine({}, Clock::system());
    engine.setLibraryFilenames([&store] {
        QSet<QString> names;
        for (const LibraryItem& item : store.items())
            for (const VideoFile& file : item.files)
                names.insert(file.filename);
        return names;
    });
    std::printf("Médiathèque : %d titres, %d fichiers ; %d transferts\n", TitleCount, TitleCount * FilesPerTitle,
        TransferCount);

    QList<double> rebuilds;
    // Keeps the set from the last run. The row sources point to it and the second engine's
    // callback copies it, so it has to live as long as they do.
    QSet<QString> names;
    for (int run = 0; run < 20; ++run)
        rebuilds.append(timed([&] { names = engine.libraryFilenames(); }).wallMilliseconds());
    report("Noms des fichiers de la médiathèque (à chaque changement)", rebuilds);

    DownloadListModel incoming;
    DownloadListModel sharing;
    // The last member answers true for any path without looking at the disk, which keeps file
    // access by that check out of the list update figures.
    const DownloadRowSources sources { &engine, &names, [](const QString&) { return true; } };
    QList<Torrent> list = transfers();
    QList<double> polls;
    for (int poll = 0; poll < Polls; ++poll) {
        // Poll 3 moves rows 3, 13, 23 up to 193, twenty in all, and poll 4 the next twenty. Over
        // 200 polls each row comes up 20 times, so one that starts at 0.4 ends near 0.42. The
        // change is made before the clock starts.
        for (int index = poll % 10; index < TransferCount; index += 10)
            list[index].percentDone = std::min(0.99, list[index].percentDone + 0.001);
        // Splitting the transfers between the two lists is timed along with the updates, as one
        // poll needs both.
        polls.append(timed([&] {
            QList<Torrent> going;
            QList<Torrent> done;
            for (const Torrent& torrent : list)
                (torrent.percentDone >= 1.0 ? done : going).append(torrent);
            incoming.update(going, sources);
            sharing.update(done, sources);
        }).wallMilliseconds());
    }
    report("Mise à jour des listes à chaque relevé", polls);

    TestClock clock; // the engine's own poll loop waits on virtual time: only the refreshes below run
    FakeTransmission daemon;
    daemon.torrents = daemonTransfers(sandbox.path(QStringLiteral("Téléchargements")));
    daemon.recordAsOurDaemon(sandbox.root());
    DownloadEngineSettings engineSettings;
    engineSettings.transmissionPort = [port = daemon.port()] { return port; };
    DownloadEngine polled(engineSettings, clock);
    int daemonLookups = 0;
    // Counts each request for the daemon's program, then passes it on to the usual lookup, so the
    // engine gets the same answer as without the counter.
    polled.setDaemonLocator([&daemonLookups] {
        ++daemonLookups;
        return DownloadEngine::daemonPath();
    });
    // Hands over the set built earlier instead of walking the store again, so the screen's figures
    // do not include that rebuild.
    polled.setLibraryFilenames([&names] { return names; });
    QCoro::waitFor(polled.start());
    // Without a running engine the screen would be timed over empty lists, so the program stops
    // here.
    if (!polled.isRunning())
        fail(QStringLiteral("Le moteur n'a pas démarré : ") + polled.lastErrorText());
    DownloadsScreen screen;
    screen.setServices({ .engine = &polled, .store = &store });
    QList<double> screenPolls;
    // Drops the lookups made while starting the engine and connecting the screen; the total
    // printed below covers the polls alone.
    daemonLookups = 0;
    for (int poll = 0; poll < Polls; ++poll) {
        // The results are thrown away because only their cost matters. Whatever blockName() costs
        // is paid five times per poll, against once for the refresh and the summary.
        screenPolls.append(timed([&] {
            screen.refreshSharedDownloads();
            for (int binding = 0; binding < BlockBindings; ++binding)
                (void)screen.blockName();
            (void)screen.summary();
        }).wallMilliseconds());
    }
    report("Relevé vu par l'écran : listes puis liaisons", screenPolls);
    // A check on the set-up as much as a figure: daemonTransfers() writes a file for 67 transfers,
    // the number to compare this count with.
    const auto revealed = std::count_if(screen.sharing()->rows().begin(), screen.sharing()->rows().end(),
        [](const DownloadRowData& row) { return !row.revealPath.isEmpty(); });
    std::printf("%-52s %lld sur %d\n", "Lignes terminées dont le fichier est sur le disque", qlonglong(revealed),
        screen.sharing()->count());
    std::printf("%-52s %d pour %d relevés\n", "Recherches du programme du moteur sur le disque", daemonLookups, Polls);

    QList<double> checks;
    for (int run = 0; run < 20; ++run) {
        // A new picker for each run starts with nothing left from the one before. The title is one
        // the library lacks, since its own read like "Été numéro 12", so the check cannot end on a
        // match. Building the picker and the request stays off the clock.
        ReleasePicker picker;
        const PendingDownload request
            = PendingDownload::make(ReleaseQuery { .title = QStringLiteral("Titre absent %1").arg(run) });
        checks.append(timed([&] { picker.setServices({ .store = &store }, request); }).wallMilliseconds());
    }
    report("« Déjà dans la médiathèque » (une fois par demande)", checks);
    return 0;
}
