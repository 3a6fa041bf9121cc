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
// waiting proposals, runs the migrations (each twice, as an operator may): it ends with the rules of
// a fresh schema.sql, the relays' count among them, without the rows past the bounds; it keeps a
// friend's waiting proposals for their guest to decline, and declines those between former friends,
// both ways.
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
    ASSERT_TRUE(cluster->runFiles(QStringLiteral("ancienne"),
        { PgCluster::backendFile(QStringLiteral("platform.sql")),
            TestPaths::fixture(QStringLiteral("backend/schema-before-bounds.sql")),
            TestPaths::fixture(QStringLiteral("backend/hostile-rows.sql")),
            TestPaths::fixture(QStringLiteral("backend/former-friends.sql")), bounds, bounds, relayCalls, relayCalls,
            departures, departures },
        error))
        << error.toStdString();

    QFile catalog(TestPaths::fixture(QStringLiteral("backend/catalog.sql")));
    ASSERT_TRUE(catalog.open(QIODevice::ReadOnly));
    const QByteArray rules = catalog.readAll();
    const QString fresh = queried(*cluster, QStringLiteral("neuve"), rules);
    EXPECT_GT(fresh.count(QLatin1Char('\n')), 200);
    EXPECT_EQ(queried(*cluster, QStringLiteral("ancienne"), rules).toStdString(), fresh.toStdString());
    const QString left = queried(*cluster, QStringLiteral("ancienne"), R"(
        SELECT 'activity=' || count(*) FROM vimbo_activity UNION ALL
        SELECT 'presences=' || count(*) FROM vimbo_watch_participants UNION ALL
        SELECT 'agreed=' || count(*) FROM vimbo_shared_downloads WHERE state = 'accepted' UNION ALL
        SELECT 'waiting=' || count(*) FROM vimbo_shared_downloads WHERE state = 'pending' UNION ALL
        SELECT 'former=' || string_agg(title || ':' || state, ',' ORDER BY title) FROM vimbo_shared_downloads
            WHERE title IN ('Vers ancien', 'De ancien', 'Convenu') UNION ALL
        SELECT 'crashes=' || count(*) FROM vimbo_crashes UNION ALL
        SELECT 'marks=' || count(*) FROM vimbo_user_data)");
    for (const char* line : { "activity=0", "presences=0", "agreed=1", "waiting=25", "crashes=0", "marks=0",
             "former=Convenu:accepted,De ancien:declined,Vers ancien:declined" })
        EXPECT_TRUE(left.contains(QLatin1String(line))) << line << "\n" << left.toStdString();
}

TEST(BackendPolicies, TheBackendAppliesToAnEmptyServer)
{
    QString error;
    const PgCluster* cluster = BackendCluster::get(error);
    ASSERT_TRUE(cluster) << error.toStdString();

    EXPECT_TRUE(cluster->createBackendDatabase(QStringLiteral("vide"), false, error)) << error.toStdString();
}

} // namespace
