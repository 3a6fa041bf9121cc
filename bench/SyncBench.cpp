// First sync of a large library against the backend's test peer on loopback: 5,000 titles, 50,000
// progress rows and 2,000 history events go up, then everything comes back down. Then a second
// computer of the account, with the same titles and nothing played, takes it all in its first sync.
// Reports each run's wall and processor time and the longest the interface thread was held at once
// (a 5 ms timer's largest gap). Run from a Release build: build/release/bench/bench_Sync

#include "BackendPeer.h"
#include "BenchSupport.h"
#include "Persistence/AppSettings.h"
#include "PgCluster.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SyncService.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

using namespace BenchSupport;

namespace {

// 5,000 titles of 10 files make the 50,000 progress rows announced in the report, one for each
// file.
constexpr int TitleCount = 5'000;
constexpr int FilesPerTitle = 10;
constexpr int HistoryEvents = 2'000;

// Writes the history straight into the database, in one transaction: an insert that fails returns
// its error from the lambda, and the benchmark stops with that error. The library must hold at
// least one file, as its size is the divisor below.
void addHistory(VimboDatabase& database, const Library& library)
{
    auto done = database.db().transaction([&]() -> Result<Done, SQLiteError> {
        for (int index = 0; index < HistoryEvents; ++index) {
            // Takes every seventh file: event 1 falls on file 7 and event 1,999 on file 13,993, so
            // with 50,000 files no file comes twice. The modulo keeps the index in range for a
            // smaller library.
            const VideoFile& file = library.files.at(index * 7 % library.files.size());
            // Events are one minute apart and a quarter of a second off the whole second, so
            // played_at carries a fraction. Even indexes are "finished", odd ones "started", with
            // the same position and duration.
            const QList<SQLValue> row { SQLValue::text(file.mediaID), SQLValue::text(file.id),
                SQLValue::real(double(Epoch.toSecsSinceEpoch() + index * 60) + 0.25), SQLValue::real(100),
                SQLValue::real(2700),
                SQLValue::text(index % 2 ? QStringLiteral("started") : QStringLiteral("finished")) };
            if (auto inserted = database.db().run(QStringLiteral("INSERT INTO history (media_id, file_id, played_at, "
                                                                 "position, duration, event) VALUES (?,?,?,?,?,?);"),
                    row);
                !inserted)
                return inserted.error();
        }
        return Done {};
    });
    if (!done)
        fail(done.error().description());
}

/// One computer of the account: its library database, store and sync.
struct Computer
{
    // Members are destroyed from last to first, so the sync goes before the account and store it
    // was built on, and the database goes last. Keep this order when adding a member.
    std::unique_ptr<VimboDatabase> database;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<AccountService> account;
    std::unique_ptr<SyncService> sync;
};

// Fills a new database, then makes the store and waits for its load, so the store starts from the
// whole library. The account service is made but nobody is signed in, and `sync` stays null until
// join().
void open(
    Computer& computer, const QString& path, const Library& library, AppSettings& settings, SupabaseClient& client)
{
    auto opened = VimboDatabase::open(path, Clock::system());
    if (!opened)
        fail(opened.error().description());
    computer.database = std::move(*opened);
    if (auto filled = insertAll(*computer.database, library); !filled)
        fail(filled.error().description());
    computer.store = std::make_unique<LibraryStore>(*computer.database, settings, Clock::system());
    QCoro::waitFor(computer.store->waitForLoad());
    computer.account = std::make_unique<AccountService>(client, Clock::system());
}

// Second half of the setup, to be called after a sign-up or sign-in has finished: the session is
// read only once isSignedIn() has been checked. The database is given the user's id before the
// sync service is made.
void join(Computer& computer)
{
    if (!computer.account->isSignedIn())
        fail(computer.account->lastError().value_or(QStringLiteral("compte non créé")));
    computer.database->setAccount(computer.account->session()->userID);
    computer.sync = std::make_unique<SyncService>(*computer.account, *computer.store, Clock::system());
}

/// One whole run, with the longest the interface thread went without turning its event loop.
void measure(const char* what, SyncService& sync)
{
    QElapsedTimer sinceTick;
    qint64 longestHold = 0;
    QTimer ticker;
    ticker.setInterval(5);
    // restart() returns the milliseconds since the last tick and starts again from zero. A free
    // event loop already shows about 5 ms, so the figure includes the timer's own interval.
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestHold = std::max(longestHold, sinceTick.restart()); });
    // Started before the ticker, so the first tick has a valid time to measure from.
    sinceTick.start();
    ticker.start();
    // waitFor() turns the event loop while the sync is suspended, which lets the ticker fire
    // during the run.
    const Timing run = timed([&] { QCoro::waitFor(sync.sync()); });
    ticker.stop();
    // A sync that did not end idle has failed, and its times would mean nothing.
    if (sync.state() != SyncService::State::idle)
        fail(QStringLiteral("Synchronisation échouée : ") + sync.failure());
    // These counts come from the constants, not from what travelled; the check at the end of
    // main() does the counting for the second computer.
    std::printf("%s : %d titres, %d progressions, %d événements\n", what, TitleCount, TitleCount * FilesPerTitle,
        HistoryEvents);
    std::printf("  durée %.2f s (processeur %.2f s), fil de l'interface tenu au plus %lld ms d'affilée\n",
        run.wallMilliseconds() / 1000, run.cpuMilliseconds() / 1000, static_cast<long long>(longestHold));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.*.info=false"));
    TestSandbox sandbox;
    QString error;
    // Declared before the peer that connects to it, so the cluster is still there when the peer is
    // destroyed.
    const std::unique_ptr<PgCluster> cluster = PgCluster::start(error);
    if (!cluster || !cluster->createBackendDatabase(QStringLiteral("banc"), true, error))
        fail(error);
    BackendPeer peer(cluster->connectionInfo(QStringLiteral("banc")).toUtf8(), {});
    if (!peer.start(error))
        fail(error);
    UserDefaults defaults;
    AppSettings settings(defaults);
    // Both computers share these settings, so this is set before either store is made.
    settings.setAutoFetchMetadata(false);
    // One client serves both account services; it is built after the peer has started, from the
    // address the peer gives.
    SupabaseClient client(peer.baseUrl(), BackendPeer::apiKey(), Clock::system());
    const QString email = QStringLiteral("banc@example.org");
    const QString password = QStringLiteral("motdepasse");

    const Library library = makeLibrary(TitleCount, FilesPerTitle);
    Computer first;
    open(first, sandbox.path(QStringLiteral("premier/vimbo.sqlite")), library, settings, client);
    // Added after open(), which fills only what the library holds, and before the sync that is to
    // send it.
    addHistory(*first.database, library);
    QCoro::waitFor(first.account->signUp(email, password));
    join(first);
    measure("Première synchronisation", *first.sync);

    // Titles and files stay the same, so incoming rows find their file. With progress emptied, any
    // progress found later on this computer came from the account.
    Library unplayed = library;
    unplayed.progress.clear();
    Computer second;
    open(second, sandbox.path(QStringLiteral("second/vimbo.sqlite")), unplayed, settings, client);
    QCoro::waitFor(second.account->signIn(email, password));
    join(second);
    measure("Second ordinateur, première synchronisation", *second.sync);
    // A film's rows all land on its first file.
    qsizetype received = 0;
    qsizetype placed = 0;
    // Expected rows are counted title by title: a series with 10 files counts 10, a film with 10
    // files counts 1. This runs after the measure, so it costs the timing nothing.
    for (const LibraryItem& item : second.store->items()) {
        received += item.progress.size();
        placed += item.media.kind == MediaKind::movie ? 1 : item.files.size();
    }
    if (received != placed)
        fail(QStringLiteral("Le second ordinateur a reçu %1 progressions sur %2").arg(received).arg(placed));
    return 0;
}
