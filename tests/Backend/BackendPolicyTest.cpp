#include "BackendCluster.h"
#include "TestPaths.h"

#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

// The policies' own tests are pgTAP, run by psql on a copy of the loaded backend: every planned
// test runs and passes.
TEST(BackendPolicies, RowLevelSecurityHoldsBetweenAccounts)
{
    QString error;
    const QString database = BackendCluster::freshDatabase(error);
    ASSERT_FALSE(database.isEmpty()) << error.toStdString();
    QString output;

    const bool passed = BackendCluster::get(error)->runFiles(
        database, { PgCluster::backendFile(QStringLiteral("tests/rls.sql")) }, output);

    EXPECT_TRUE(passed) << output.toStdString();
    const QRegularExpressionMatch plan
        = QRegularExpression(QStringLiteral(R"(^1\.\.(\d+)$)"), QRegularExpression::MultilineOption).match(output);
    ASSERT_TRUE(plan.hasMatch()) << output.toStdString();
    EXPECT_EQ(output.count(QRegularExpression(QStringLiteral(R"(^ok \d+)"), QRegularExpression::MultilineOption)),
        plan.captured(1).toInt())
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("not ok"))) << output.toStdString();
}

/// The output of `sql` run in `database`; empty after a failure, which the test reports.
QString queried(const PgCluster& cluster, const QString& database, const QByteArray& sql)
{
    QTemporaryFile file(QStringLiteral("/tmp/vimbo-requete-XXXXXX.sql"));
    QString output;
    if (!file.open() || file.write(sql) != sql.size() || !file.flush()
        || !cluster.runFiles(database, { file.fileName() }, output)) {
        ADD_FAILURE() << output.toStdString();
        return {};
    }
    return output;
}

// A project made before the bounds, holding what a hostile friend left there and a former friend's
// waiting proposals, runs the migrations (each twice, as an operator may), with moments no program
// reads and proposals left so as to propose again written before the fourth, a session's seconds
// no guest reads and a proposal dated years ahead before the fifth, an avatar no program wrote and
// a pile of agreements before the last: it ends with the rules of a fresh schema.sql, the relays'
// count among them, without the rows past the bounds; it keeps the 20 newest of a friend's waiting
// proposals for their guest to decline, declines those between former friends, both ways, and
// cancels what they agreed; an unreadable moment is cleared, an agreed start becomes its proposal's
// time, and what its owner writes again every few seconds goes; seconds out of bounds become 0 and
// a proposal's time ahead the present; an avatar past a thumbnail's bound is cleared, and of one
// pair's agreements the 100 read first stay, while of another's, mostly left, only those both sides
// left end, keeping neither side's progress, and a side past its 100 leaves those the other still
// counts without ending them; a favourite dated years ahead counts from the present.
TEST(BackendPolicies, AProjectMadeBeforeTheBoundsMigratesToTheFreshRules)
{
    QString error;
    const PgCluster* cluster = BackendCluster::get(error);
    ASSERT_TRUE(cluster) << error.toStdString();
    ASSERT_TRUE(cluster->createBackendDatabase(QStringLiteral("neuve"), false, error)) << error.toStdString();
    ASSERT_TRUE(cluster->createDatabase(QStringLiteral("ancienne"), {}, error)) << error.toStdString();
    const QString bounds = PgCluster::backendFile(QStringLiteral("migrations/bounds-and-proposal-cap.sql"));
    const QString relayCalls = PgCluster::backendFile(QStringLiteral("migrations/relay-calls.sql"));
    const QString departures = PgCluster::backendFile(QStringLiteral("migrations/final-departures.sql"));
    const QString readable = PgCluster::backendFile(QStringLiteral("migrations/readable-rows.sql"));
    const QString shares = PgCluster::backendFile(QStringLiteral("migrations/shares-per-account.sql"));
    const QString friends = PgCluster::backendFile(QStringLiteral("migrations/friends-at-scale.sql"));
    const QString parts = PgCluster::backendFile(QStringLiteral("migrations/film-parts-progress.sql"));
    const QString resets = PgCluster::backendFile(QStringLiteral("migrations/progress-resets.sql"));
    ASSERT_TRUE(cluster->runFiles(QStringLiteral("ancienne"),
        { PgCluster::backendFile(QStringLiteral("platform.sql")),
            TestPaths::fixture(QStringLiteral("backend/schema-before-bounds.sql")),
            TestPaths::fixture(QStringLiteral("backend/hostile-rows.sql")),
            TestPaths::fixture(QStringLiteral("backend/former-friends.sql")), bounds, bounds, relayCalls, relayCalls,
            departures, departures, TestPaths::fixture(QStringLiteral("backend/unreadable-moments.sql")), readable,
            readable, TestPaths::fixture(QStringLiteral("backend/unbounded-shares.sql")), shares, shares,
            TestPaths::fixture(QStringLiteral("backend/crowded-friends.sql")), friends, friends, parts, parts, resets,
            resets },
        error))
        << error.toStdString();

    QFile catalog(TestPaths::fixture(QStringLiteral("backend/catalog.sql")));
    ASSERT_TRUE(catalog.open(QIODevice::ReadOnly));
    const QByteArray rules = catalog.readAll();
    const QString fresh = queried(*cluster, QStringLiteral("neuve"), rules);
    EXPECT_GT(fresh.count(QLatin1Char('\n')), 200);
    EXPECT_EQ(queried(*cluster, QStringLiteral("ancienne"), rules).toStdString(), fresh.toStdString());
    const QString left = queried(*cluster, QStringLiteral("ancienne"), R"(
        SELECT 'activity=' || string_agg(display_name, ',') FROM vimbo_activity UNION ALL
        SELECT 'sessions=' || string_agg(id, ',' ORDER BY id) FROM vimbo_watch_sessions UNION ALL
        SELECT 'seconds=' || string_agg(id || ':' || position || '/' || duration, ',' ORDER BY id)
            FROM vimbo_watch_sessions UNION ALL
        SELECT 'dated ahead=' || count(*) FROM vimbo_shared_downloads WHERE created_at > now() UNION ALL
        SELECT 'presences=' || string_agg(session_id || ':' || display_name, ',') FROM vimbo_watch_participants UNION ALL
        SELECT 'agreed=' || count(*) FROM vimbo_shared_downloads WHERE state = 'accepted' UNION ALL
        SELECT 'waiting=' || count(*) FROM vimbo_shared_downloads WHERE state = 'pending' UNION ALL
        SELECT 'left=' || string_agg(DISTINCT state, ',') || count(*) FROM vimbo_shared_downloads
            WHERE title LIKE 'Quitté%' UNION ALL
        SELECT 'former=' || string_agg(title || ':' || state, ',' ORDER BY title) FROM vimbo_shared_downloads
            WHERE title IN ('Vers ancien', 'De ancien', 'Convenu', 'Lancé vers ancien') UNION ALL
        SELECT 'avatars=' || string_agg(handle || ':' || coalesce(char_length(avatar), 0), ',' ORDER BY handle)
            FROM vimbo_profiles WHERE handle IN ('foule', 'invite') UNION ALL
        SELECT 'pile=' || string_agg(state || ':' || n, ',' ORDER BY state) FROM (SELECT state, count(*) n
            FROM vimbo_shared_downloads WHERE title LIKE 'Pile %' GROUP BY state) pile UNION ALL
        SELECT 'pile ended=' || string_agg(title, ',' ORDER BY title) FROM vimbo_shared_downloads
            WHERE title LIKE 'Pile %' AND state = 'cancelled' UNION ALL
        SELECT 'left by ' || left(title, 5) || '=' || string_agg(DISTINCT state || ':'
                || coalesce(host_progress::text, '-') || '/' || coalesce(guest_progress::text, '-'), ',') || ','
                || count(*)
            FROM vimbo_shared_downloads WHERE host_id = '00000000-0000-4000-8000-0000000000f5'
            GROUP BY left(title, 5) UNION ALL
        SELECT 'rive=' || string_agg(shares, ',' ORDER BY shares) FROM (SELECT state || ' ' || coalesce(host_left::text, '-')
                || '/' || coalesce(guest_left::text, '-') || ' ' || min(title) || '..' || max(title) AS shares
            FROM vimbo_shared_downloads WHERE title LIKE 'Rive %' GROUP BY state, host_left, guest_left) rive UNION ALL
        SELECT 'favourites since=' || string_agg(media_key || ':' || coalesce((favorite_since BETWEEN now() - interval '1 hour' AND now())::text, '-'), ','
                ORDER BY media_key)
            FROM vimbo_user_data WHERE user_id = '00000000-0000-4000-8000-0000000000f5' UNION ALL
        SELECT 'starts=' || string_agg(title || '@' || to_char(starts_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI'), ','
            ORDER BY title) FROM vimbo_shared_downloads WHERE title IN ('Lointain', 'Avant') UNION ALL
        SELECT 'vu=' || count(*) FROM vimbo_shared_downloads WHERE host_seen_at IS NULL AND guest_seen_at IS NULL
            AND title = 'Vu' UNION ALL
        SELECT 'profiles seen=' || count(last_seen_at) FROM vimbo_profiles UNION ALL
        SELECT 'crashes=' || count(*) FROM vimbo_crashes UNION ALL
        SELECT 'marks=' || count(*) || ',' || max(char_length(comment)) FROM vimbo_user_data UNION ALL
        SELECT 'collection=' || max(char_length(name)) FROM vimbo_collections)");
    for (const char* line : { "activity=ancien", "sessions=HHHHHH,KKKKKK,LLLLLL",
             "seconds=HHHHHH:0/0,KKKKKK:0/0,LLLLLL:0/0", "dated ahead=0", "presences=HHHHHH:ancien", "agreed=2",
             "waiting=20", "left=cancelled30", "starts=Avant@1970-01-01 00:00,Lointain@2026-12-01 20:00", "vu=1",
             "profiles seen=0", "crashes=0", "marks=4,20000", "collection=200",
             "former=Convenu:cancelled,De ancien:declined,Lancé vers ancien:cancelled,Vers ancien:declined",
             "avatars=foule:0,invite:65536", "pile=cancelled:5,running:100",
             "pile ended=Pile 001,Pile 002,Pile 003,Pile 004,Pile 005", "left by Délai=cancelled:-/-,100",
             "left by Hôte =running:0.5/0.25,20", "left by Vivan=running:0.5/0.25,30",
             "rive=running -/false Rive 006..Rive 100,running -/true Rive 101..Rive 105,"
             "running true/false Rive 001..Rive 005",
             "favourites since=film:2099:true,film:infini:true,film:oublie:-" })
        EXPECT_TRUE(left.contains(QString::fromUtf8(line))) << line << "\n" << left.toStdString();
}

TEST(BackendPolicies, TheBackendAppliesToAnEmptyServer)
{
    QString error;
    const PgCluster* cluster = BackendCluster::get(error);
    ASSERT_TRUE(cluster) << error.toStdString();

    EXPECT_TRUE(cluster->createBackendDatabase(QStringLiteral("vide"), false, error)) << error.toStdString();
}

// A project made before the parts of a film kept their own progress, and before resets travelled,
// runs the two migrations, each twice as an operator may: it ends with the rules of a fresh
// schema.sql, and the progress it held stays.
TEST(BackendPolicies, AProjectWithoutThePartsTableMigratesToTheFreshRulesAndKeepsItsProgress)
{
    QString error;
    const PgCluster* cluster = BackendCluster::get(error);
    ASSERT_TRUE(cluster) << error.toStdString();
    ASSERT_TRUE(cluster->createBackendDatabase(QStringLiteral("parties_neuve"), false, error)) << error.toStdString();
    ASSERT_TRUE(cluster->createBackendDatabase(QStringLiteral("parties_ancienne"), false, error)) << error.toStdString();
    queried(*cluster, QStringLiteral("parties_ancienne"), R"(
        DROP TABLE vimbo_progress_resets;
        DROP FUNCTION vimbo_keep_later_reset, vimbo_apply_progress_reset, vimbo_skip_reset_progress CASCADE;
        DROP TABLE vimbo_progress_parts;
        INSERT INTO vimbo_progress (user_id, media_key, season, episode, position, duration, watched, play_count,
            updated_at) VALUES (gen_random_uuid(), 'film:2602', 0, 0, 3000, 3000, true, 1, now());)");
    const QString migration = PgCluster::backendFile(QStringLiteral("migrations/film-parts-progress.sql"));
    const QString resets = PgCluster::backendFile(QStringLiteral("migrations/progress-resets.sql"));

    ASSERT_TRUE(cluster->runFiles(QStringLiteral("parties_ancienne"), { migration, migration, resets, resets }, error))
        << error.toStdString();

    QFile catalog(TestPaths::fixture(QStringLiteral("backend/catalog.sql")));
    ASSERT_TRUE(catalog.open(QIODevice::ReadOnly));
    const QByteArray rules = catalog.readAll();
    const QString fresh = queried(*cluster, QStringLiteral("parties_neuve"), rules);
    ASSERT_TRUE(fresh.contains(QStringLiteral("vimbo_progress_parts")));
    ASSERT_TRUE(fresh.contains(QStringLiteral("vimbo_skip_reset_progress")));
    EXPECT_EQ(queried(*cluster, QStringLiteral("parties_ancienne"), rules).toStdString(), fresh.toStdString());
    EXPECT_TRUE(queried(*cluster, QStringLiteral("parties_ancienne"),
        "SELECT 'kept=' || count(*) FROM vimbo_progress WHERE watched AND position = 3000;")
            .contains(QStringLiteral("kept=1")));
}

} // namespace
