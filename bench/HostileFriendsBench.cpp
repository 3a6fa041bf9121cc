// What one hostile friend can leave for an account to read, replayed against the real services on
// the backend's test peer (loopback, private PostgreSQL): 90,000 proposals waiting for the account's
// answer (left as a project made before the cap could hold them), an activity row at every bound,
// and a séance the account hosts with 5,000 presences at their bound. For each, the interface
// thread's longest hold (a probe's queued calls, as the phone's pings see it) and the resident
// memory's growth, beside the same probe over an idle event loop (the machine's own share). Run from
// a Release build: build/release/bench/bench_HostileFriends

#include "BackendPeer.h"
#include "BenchSupport.h"
#include "DriveTask.h"
#include "FakeWatchPlayer.h"
#include "InterfaceHold.h"
#include "Persistence/AppSettings.h"
#include "PgCluster.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/ActivityService.h"
#include "Services/Account/BackendRow.h"
#include "Services/Account/FriendActivity.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/WatchTogetherService.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/SharedDownloadService.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <functional>

using namespace BenchSupport;
using namespace Qt::StringLiterals;

namespace {

constexpr int Proposals = 90'000;
constexpr int Presences = 5'000;

/// The resident set now, in megabytes.
long residentMegabytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.simplified().split(' ').value(1).toLong() / 1024;
    }
    return 0;
}

/// Runs SQL in the peer's database as the project's maintenance; its output.
QString maintenance(const PgCluster& cluster, const QString& database, const QString& sql)
{
    QTemporaryFile file(u"/tmp/vimbo-banc-XXXXXX.sql"_s);
    QString output;
    if (!file.open() || file.write(sql.toUtf8()) < 0 || !file.flush()
        || !cluster.runFiles(database, { file.fileName() }, output))
        fail(output);
    return output.trimmed();
}

template <typename T> T awaited(QCoro::Task<T> task)
{
    return TestTasks::finish(std::move(task));
}

void awaited(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

/// One case: `work` run under the probe, with the hold and the memory it took.
void measure(const QString& what, InterfaceHold::Probe& probe, const std::function<QString()>& work)
{
    // A probe call queued while the set-up held the thread (psql runs to its end) would count here.
    QTest::qWait(100);
    const long before = residentMegabytes();
    resetResidentPeak();
    probe.reset();
    const Timing run = timed([&] { std::printf("%s\n", qPrintable(what + u" : "_s + work())); });
    std::printf("  interface tenue au plus %.1f ms ; mémoire résidente %ld → %ld Mo (pointe %ld, +%ld Mo) ; "
                "%.2f s, processeur %.2f s\n",
        probe.longestMilliseconds(), before, residentMegabytes(), residentPeakMegabytes(),
        residentPeakMegabytes() - before, run.wallMilliseconds() / 1000, run.cpuMilliseconds() / 1000);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.vimbo.*.info=false"_s);
    TestSandbox sandbox;
    QString error;
    const std::unique_ptr<PgCluster> cluster = PgCluster::start(error);
    const QString database = u"banc"_s;
    if (!cluster || !cluster->createBackendDatabase(database, true, error))
        fail(error);
    BackendPeer peer(cluster->connectionInfo(database).toUtf8(), {});
    if (!peer.start(error))
        fail(error);
    SupabaseClient client(peer.baseUrl(), BackendPeer::apiKey(), Clock::system());

    // The hostile friend, through the client alone: its profile and its half of the friendship.
    const auto hostile = awaited(client.signUp(u"anne@example.org"_s, u"motdepasse"_s));
    if (!hostile)
        fail(hostile.error().description());
    (void)awaited(
        client.insertRows(QJsonArray { QJsonObject { { u"user_id"_s, hostile->userID }, { u"handle"_s, u"anne"_s } } },
            u"vimbo_profiles"_s, *hostile));

    // The account it aims at, with the program's services.
    UserDefaults defaults(sandbox.path(u"preferences.json"_s));
    AppSettings settings(defaults);
    AccountService account(client, Clock::system());
    awaited(account.signUp(u"bruno@example.org"_s, u"motdepasse"_s));
    if (!account.isSignedIn())
        fail(account.lastError().value_or(u"compte non créé"_s));
    SocialService social(account, defaults, Clock::system(), u"2.4.0"_s);
    if (!awaited(social.claim(u"bruno"_s)) || !awaited(social.addFriend(u"anne"_s)))
        fail(u"profil ou ami refusé"_s);
    const QString victim = account.session()->userID;
    (void)awaited(
        client.insertRows(QJsonArray { QJsonObject { { u"user_id"_s, hostile->userID }, { u"friend_id"_s, victim } } },
            u"vimbo_friends"_s, *hostile));

    maintenance(*cluster, database,
        uR"(INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, source, starts_at, state)
            SELECT '%1', '%2', 'movie:hash:' || left(md5(n::text), 16) || '|2024', 'Proposition numéro ' || n,
                'magnet:?xt=urn:btih:' || md5(n::text) || left(md5(n::text), 8) || '&dn=Proposition', 'Nyaa',
                now() + n * interval '1 minute', 'pending' FROM generate_series(1, %3) n;)"_s
            .arg(hostile->userID, victim)
            .arg(Proposals));
    const QString sizes = maintenance(
        *cluster, database, uR"(SELECT 'réponse entière ' || pg_size_pretty(sum(octet_length(row_to_json(d)::text)))
            FROM vimbo_shared_downloads d;)"_s);
    const QString answer = sizes.mid(sizes.indexOf(u"réponse"_s)).section(u'\n', 0, 0).trimmed();
    using namespace BackendRow;
    const FriendActivity activity { hostile->userID, QString(NameLength, u'é'), QString(KeyLength, u'k'),
        QString(TitleLength, u'é'), u"https://image.tmdb.org/t/p/w500/"_s + QString(AddressLength - 40, u'a'),
        QString(TitleLength, u'é'), true, QDateTime::currentDateTimeUtc() };
    (void)awaited(client.upsert(QList { activity }, u"vimbo_activity"_s, *hostile));

    InterfaceHold::Probe probe;
    // The machine's own share of a hold, for reference: the same probe over an idle event loop.
    measure(u"Repos, pour référence"_s, probe, [] {
        QTest::qWait(6'000);
        return u"6 s sans travail"_s;
    });
    NetworkWatch network(Clock::system());
    DownloadEngine engine(DownloadEngineSettings {}, Clock::system());
    SharedDownloadService shared(
        account, social, engine, settings, network, defaults, Clock::system(), MagnetLink::trackers());
    measure(u"%1 propositions d'un ami (%2)"_s.arg(Proposals).arg(answer), probe, [&] {
        for (int pass = 0; pass < 3; ++pass)
            awaited(shared.pass());
        return u"%1 invitations lues en 3 passages"_s.arg(shared.invitations().size());
    });

    settings.setShareActivity(true);
    ActivityService feed(account, settings, social, Clock::system());
    measure(u"Activité d'un ami à chaque borne"_s, probe, [&] {
        feed.startIfNeeded();
        if (!TestWait::until([&] { return !feed.friends().isEmpty(); }))
            fail(u"activité jamais lue"_s);
        return u"%1 ligne lue"_s.arg(feed.friends().size());
    });

    FakeWatchPlayer player(Clock::system());
    player.load(7200, 0, true);
    WatchTogetherService watch(account, Clock::system());
    watch.setTarget(&player);
    const std::optional<QString> code = awaited(watch.host(u"movie:tmdb:603"_s, u"Matrix"_s, std::optional<QString>()));
    if (!code)
        fail(watch.lastError().value_or(u"séance non ouverte"_s));
    maintenance(*cluster, database,
        uR"(INSERT INTO vimbo_watch_participants (session_id, user_id, display_name, last_seen)
            SELECT '%1', gen_random_uuid(), repeat('é', 100), now() FROM generate_series(1, %2);)"_s.arg(*code)
            .arg(Presences));
    measure(u"Séance aux %1 présences"_s.arg(Presences), probe, [&] {
        if (!TestWait::until([&] { return watch.participants().size() > 1; }))
            fail(u"présences jamais lues"_s);
        const qsizetype listed = watch.participants().size();
        // Three more passes of the loop, 2 s apart.
        QTest::qWait(6'000);
        return u"%1 présences listées"_s.arg(listed);
    });
    awaited(watch.leave());
    return 0;
}
