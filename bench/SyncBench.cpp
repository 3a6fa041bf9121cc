// First sync of a large library against the backend's test peer on loopback: 5,000 titles, 50,000
// progress rows and 2,000 history events go up, then everything comes back down. Reports the run's
// wall and processor time and the longest the interface thread was held at once (a 5 ms timer's
// largest gap). Run from a Release build: build/release/bench/bench_Sync

#include "BackendPeer.h"
#include "BenchSupport.h"
#include "PgCluster.h"
#include "Persistence/AppSettings.h"
#include "Persistence/LibraryStore.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SyncService.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

using namespace BenchSupport;

namespace {

constexpr int TitleCount = 5'000;
constexpr int FilesPerTitle = 10;
constexpr int HistoryEvents = 2'000;

void addHistory(VimboDatabase& database, const Library& library)
{
    auto done = database.db().transaction([&]() -> Result<Done, SQLiteError> {
        for (int index = 0; index < HistoryEvents; ++index) {
            const VideoFile& file = library.files.at(index * 7 % library.files.size());
            const QList<SQLValue> row { SQLValue::text(file.mediaID), SQLValue::text(file.id),
                SQLValue::real(double(Epoch.toSecsSinceEpoch() + index * 60) + 0.25), SQLValue::real(100),
                SQLValue::real(2700), SQLValue::text(index % 2 ? QStringLiteral("started") : QStringLiteral("finished")) };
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.*.info=false"));
    TestSandbox sandbox;
    QString error;
    const std::unique_ptr<PgCluster> cluster = PgCluster::start(error);
    if (!cluster || !cluster->createBackendDatabase(QStringLiteral("banc"), true, error))
        fail(error);
    BackendPeer peer(cluster->connectionInfo(QStringLiteral("banc")).toUtf8(), {});
    if (!peer.start(error))
        fail(error);

    auto opened = VimboDatabase::open(sandbox.path(QStringLiteral("vimbo.sqlite")), Clock::system());
    if (!opened)
        fail(opened.error().description());
    VimboDatabase& database = **opened;
    const Library library = makeLibrary(TitleCount, FilesPerTitle);
    if (auto filled = insertAll(database, library); !filled)
        fail(filled.error().description());
    addHistory(database, library);

    UserDefaults defaults;
    AppSettings settings(defaults);
    settings.setAutoFetchMetadata(false);
    LibraryStore store(database, settings, Clock::system());
    QCoro::waitFor(store.waitForLoad());
    SupabaseClient client(peer.baseUrl(), BackendPeer::apiKey(), Clock::system());
    AccountService account(client, Clock::system());
    QCoro::waitFor(account.signUp(QStringLiteral("banc@example.org"), QStringLiteral("motdepasse")));
    if (!account.isSignedIn())
        fail(account.lastError().value_or(QStringLiteral("compte non créé")));
    database.setAccount(account.session()->userID);
    SyncService sync(account, store, Clock::system());

    QElapsedTimer sinceTick;
    qint64 longestHold = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestHold = std::max(longestHold, sinceTick.restart());
    });
    sinceTick.start();
    ticker.start();
    const Timing run = timed([&] { QCoro::waitFor(sync.sync()); });
    ticker.stop();
    if (sync.state() != SyncService::State::idle)
        fail(QStringLiteral("Synchronisation échouée : ") + sync.failure());

    std::printf("Première synchronisation : %d titres, %d progressions, %d événements\n", TitleCount,
        TitleCount * FilesPerTitle, HistoryEvents);
    std::printf("  durée %.2f s (processeur %.2f s), fil de l'interface tenu au plus %lld ms d'affilée\n",
        run.wallMilliseconds() / 1000, run.cpuMilliseconds() / 1000, static_cast<long long>(longestHold));
    return 0;
}
