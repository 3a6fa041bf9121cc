// What one hostile friend can leave for an account to read, replayed against the real services on
// the backend's test peer (loopback, private PostgreSQL): 250 friends each with an avatar and a
// favourite, their avatars' texts filled to 262,144 characters (rows written under the backend's
// former bound) then to 65,536, read with the profile sheet's friends' tab shown; 90,000 proposals
// waiting for the account's answer (left as a project made before the cap could hold them), an
// activity row at every bound, and a séance the account hosts with 5,000 presences at their bound.
// For each, the interface thread's longest hold (a probe's queued calls, as the phone's pings see
// it) and the resident memory's growth, beside the same probe over an idle event loop (the
// machine's own share). Run from a Release build: build/release/bench/bench_HostileFriends
// (`bench_HostileFriends avatars [friends]` for the avatars alone, of that many friends)

#include "BackendPeer.h"
#include "BenchSupport.h"
#include "DriveTask.h"
#include "FakeWatchPlayer.h"
#include "Friends/ProfileSheet.h"
#include "HostilePictures.h"
#include "InterfaceHold.h"
#include "Persistence/AppSettings.h"
#include "PgCluster.h"
#include "Platform/Clock.h"
#include "Platform/OutsideReading.h"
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
constexpr int FriendsWithAvatars = 250; ///< unless the command line says otherwise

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

/// An avatar as the program writes it, its comment filling its text to `characters`.
QString avatarText(qsizetype characters)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(70, 110, 150));
    const QByteArray jpeg
        = QByteArray::fromBase64(SocialService::thumbnail(picture, SocialService::AvatarSide)->toLatin1());
    return QString::fromLatin1(HostilePictures::withComment(jpeg, characters / 4 * 3).toBase64());
}

/// `count` friends of `victim` (each way), each with a favourite and an avatar's text of
/// `characters`, each text its own (four characters of its comment differ); their avatars only when
/// `planted`.
void plantFriendsWithAvatars(const PgCluster& cluster, const QString& database, const QString& victim, int count,
    qsizetype characters, bool planted)
{
    // Characters 13 to 16 lie in the comment: any four Base64 digits leave a JPEG.
    const QString avatar
        = uR"(overlay('%1' placing lpad(n::text, 4, '0') from 13 for 4))"_s.arg(avatarText(characters));
    if (planted) {
        maintenance(cluster, database,
            uR"(UPDATE vimbo_profiles SET avatar = %1 FROM (SELECT user_id AS id, substr(handle, 4)::int AS n
                FROM vimbo_profiles WHERE handle LIKE 'ami%') a WHERE user_id = a.id;)"_s.arg(avatar));
        return;
    }
    // Rows written while the backend took 262,144 characters.
    maintenance(cluster, database,
        uR"(ALTER TABLE vimbo_profiles DROP CONSTRAINT IF EXISTS vimbo_profiles_avatar_check;
            INSERT INTO vimbo_profiles (user_id, handle, avatar)
                SELECT gen_random_uuid(), 'ami' || lpad(n::text, 3, '0'), %1 FROM generate_series(1, %2) n;
            INSERT INTO vimbo_friends (user_id, friend_id)
                SELECT '%3', user_id FROM vimbo_profiles WHERE handle LIKE 'ami%'
                UNION ALL SELECT user_id, '%3' FROM vimbo_profiles WHERE handle LIKE 'ami%';
            INSERT INTO vimbo_user_data (user_id, media_key, favorite, updated_at)
                SELECT user_id, 'movie:tmdb:' || substr(handle, 4)::int, true, now()
                FROM vimbo_profiles WHERE handle LIKE 'ami%';)"_s.arg(avatar)
            .arg(count)
            .arg(victim));
}

/// The friends read with the profile sheet's friends' tab shown, which builds its groups again at
/// each change, until every disc is made or refused.
QString friendsTabShown(SocialService& social, ProfileSheet& sheet)
{
    int told = 0;
    int built = 0;
    const QMetaObject::Connection telling
        = QObject::connect(&social, &SocialService::avatarsChanged, [&told] { ++told; });
    const QMetaObject::Connection building = QObject::connect(&sheet, &ProfileSheet::friendsTabChanged, [&] {
        (void)sheet.groups();
        ++built;
    });
    awaited(social.refresh());
    awaited(social.loadFriendFavorites());
    // The discs are told once made; texts that make none are never told (10 s is ample).
    (void)TestWait::until([&told] { return told > 0; }, std::chrono::seconds(10));
    if (!TestWait::until([] { return OutsideReading::underWay() == 0; }, std::chrono::minutes(5)))
        fail(u"avatars jamais faits"_s);
    QTest::qWait(200);
    int shown = 0;
    for (const QVariant& group : sheet.groups())
        shown += group.toMap().value(u"avatarSource"_s).toUrl().isEmpty() ? 0 : 1;
    QObject::disconnect(telling);
    QObject::disconnect(building);
    return u"%1 amis, %2 avatars montrés ; avatars annoncés %3 fois, groupes refaits %4 fois"_s
        .arg(social.friends().size())
        .arg(shown)
        .arg(told)
        .arg(built);
}

/// One case: `work` run under the probe, with the hold and the memory it took.
void measure(const QString& what, InterfaceHold::Probe& probe, const std::function<QString()>& work)
{
    // A probe call queued while the set-up held the thread (psql runs to its end) would count here.
    QTest::qWait(100);
    const long before = residentSetMegabytes();
    resetResidentPeak();
    probe.reset();
    const Timing run = timed([&] { std::printf("%s\n", qPrintable(what + u" : "_s + work())); });
    std::printf("  interface tenue au plus %.1f ms ; mémoire résidente %ld → %ld Mo (pointe %ld, +%ld Mo) ; "
                "%.2f s, processeur %.2f s\n",
        probe.longestMilliseconds(), before, residentSetMegabytes(), residentPeakMegabytes(),
        residentPeakMegabytes() - before, run.wallMilliseconds() / 1000, run.cpuMilliseconds() / 1000);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool avatarsAlone = argc > 1 && QByteArray(argv[1]) == "avatars";
    const int friends = avatarsAlone && argc > 2 ? QByteArray(argv[2]).toInt() : FriendsWithAvatars;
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

    InterfaceHold::Probe probe;
    // The machine's own share of a hold, for reference: the same probe over an idle event loop.
    measure(u"Repos, pour référence"_s, probe, [] {
        QTest::qWait(6'000);
        return u"6 s sans travail"_s;
    });
    ProfileSheet sheet;
    sheet.setSocial(&social);
    sheet.setTab(u"friends"_s);
    for (const qsizetype characters : { 262'144, 65'536 }) {
        plantFriendsWithAvatars(*cluster, database, victim, friends, characters, characters < 262'144);
        measure(u"%1 amis aux avatars de %2 caractères, onglet des amis affiché"_s.arg(friends).arg(characters), probe,
            [&] { return friendsTabShown(social, sheet); });
    }
    if (avatarsAlone)
        return 0;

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
