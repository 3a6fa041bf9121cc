// A migration that brings rows within new bounds, then adds the checks, runs on a live project: a
// program may write between the two. Here one does, at the worst moment, and the migration still
// ends with its checks, the row refused.
#include "BackendCluster.h"
#include "TestPaths.h"
#include "TestWait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>

namespace {

/// psql on one database as the superuser, under an application name that pg_stat_activity shows.
std::unique_ptr<QProcess> lockPsql(
    const PgCluster& cluster, const QString& database, const QString& application, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGAPPNAME"), application);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(PgCluster::binaries() + QStringLiteral("/psql"),
        QStringList { QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
            QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), cluster.socketDirectory(),
            QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"), database }
            + arguments);
    return process;
}

/// Whether `process` has ended, or ends within a minute.
bool lockFinished(QProcess& process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(60'000);
}

/// The one value `sql` answers in `database`.
QString lockValue(const PgCluster& cluster, const QString& database, const QString& sql)
{
    const std::unique_ptr<QProcess> process
        = lockPsql(cluster, database, QStringLiteral("test"), { QStringLiteral("-c"), sql });
    process->waitForFinished();
    return QString::fromUtf8(process->readAll()).trimmed();
}

/// Whether the session of `application` waits for a lock.
bool waitsForALock(const PgCluster& cluster, const QString& database, const QString& application)
{
    return lockValue(cluster, database,
               QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                              "AND application_name = '%1'")
                   .arg(application))
        == QStringLiteral("1");
}

struct LockCase
{
    const char* name;
    QStringList before; ///< the previous schema, after platform.sql: fixtures, or migrations/…
    const char* migration;
    const char* intrusion; ///< a row past the migration's bounds, as a program of the time could write it
    const char* intruders; ///< how many such rows the project holds
};

void PrintTo(const LockCase& c, std::ostream* out)
{
    *out << c.name;
}

/// A file of backend/ (its migrations) or a test fixture.
QString lockFile(const QString& name)
{
    return name.startsWith(QLatin1String("migrations/")) ? PgCluster::backendFile(name) : TestPaths::fixture(name);
}

const LockCase LockCases[] = {
    { "textBounds", { QStringLiteral("backend/schema-before-bounds.sql") }, "migrations/bounds-and-proposal-cap.sql",
        "INSERT INTO vimbo_activity (user_id, display_name, is_public, updated_at) "
        "VALUES (gen_random_uuid(), repeat('x', 101), true, now())",
        "SELECT count(*) FROM vimbo_activity" },
    { "readableMoments",
        { QStringLiteral("backend/schema-before-bounds.sql"), QStringLiteral("migrations/bounds-and-proposal-cap.sql"),
            QStringLiteral("migrations/relay-calls.sql"), QStringLiteral("migrations/final-departures.sql") },
        "migrations/readable-rows.sql",
        "INSERT INTO vimbo_profiles (user_id, handle, last_seen_at) VALUES (gen_random_uuid(), 'tardif', 'infinity')",
        "SELECT count(*) FROM vimbo_profiles" },
    { "finiteSeconds",
        { QStringLiteral("backend/schema-before-bounds.sql"), QStringLiteral("migrations/bounds-and-proposal-cap.sql"),
            QStringLiteral("migrations/relay-calls.sql"), QStringLiteral("migrations/final-departures.sql"),
            QStringLiteral("migrations/readable-rows.sql") },
        "migrations/shares-per-account.sql",
        "INSERT INTO vimbo_watch_sessions (id, host_id, host_name, media_key, title, position, duration, is_playing, "
        "updated_at) VALUES ('MMMMMM', gen_random_uuid(), 'hote', 'film:1', 'Film', 'NaN', 0, true, now())",
        "SELECT count(*) FROM vimbo_watch_sessions" },
    { "thumbnailAvatars",
        { QStringLiteral("backend/schema-before-bounds.sql"), QStringLiteral("migrations/bounds-and-proposal-cap.sql"),
            QStringLiteral("migrations/relay-calls.sql"), QStringLiteral("migrations/final-departures.sql"),
            QStringLiteral("migrations/readable-rows.sql"), QStringLiteral("migrations/shares-per-account.sql") },
        "migrations/friends-at-scale.sql",
        "INSERT INTO vimbo_profiles (user_id, handle, avatar) VALUES (gen_random_uuid(), 'lourd', repeat('A', 70000))",
        "SELECT count(*) FROM vimbo_profiles" },
};

class MigrationLockTest : public ::testing::TestWithParam<LockCase>
{
};

// The shared downloads, the last table the migration changes, are held by another session; a
// program writes past a bound in a table the migration changed already, while it waits.
TEST_P(MigrationLockTest, NoRowPastABoundSlipsInBetweenItsChangesAndItsChecks)
{
    QString error;
    const PgCluster* cluster = BackendCluster::get(error);
    ASSERT_TRUE(cluster) << error.toStdString();
    const QString database = QStringLiteral("verrou_") + QLatin1String(GetParam().name).toString().toLower();
    ASSERT_TRUE(cluster->createDatabase(database, {}, error)) << error.toStdString();
    QStringList before { PgCluster::backendFile(QStringLiteral("platform.sql")) };
    for (const QString& name : GetParam().before)
        before.append(lockFile(name));
    ASSERT_TRUE(cluster->runFiles(database, before, error)) << error.toStdString();

    const std::unique_ptr<QProcess> holder = lockPsql(*cluster, database, QStringLiteral("holder"), {});
    ASSERT_TRUE(holder->waitForStarted());
    holder->write("BEGIN;\nLOCK TABLE vimbo_shared_downloads IN ACCESS EXCLUSIVE MODE;\nSELECT 'tenu';\n");
    QByteArray held;
    ASSERT_TRUE(TestWait::until([&] {
        held += holder->readAll();
        return held.contains("tenu") || holder->state() == QProcess::NotRunning;
    }));
    ASSERT_TRUE(held.contains("tenu")) << held.toStdString();
    const std::unique_ptr<QProcess> migration = lockPsql(*cluster, database, QStringLiteral("migration"),
        { QStringLiteral("-f"), lockFile(QLatin1String(GetParam().migration)) });
    ASSERT_TRUE(TestWait::until([&] { return waitsForALock(*cluster, database, QStringLiteral("migration")); }))
        << migration->readAll().toStdString();
    const std::unique_ptr<QProcess> program = lockPsql(
        *cluster, database, QStringLiteral("program"), { QStringLiteral("-c"), QLatin1String(GetParam().intrusion) });
    // Written at once without the migration's lock, else held until it is done.
    ASSERT_TRUE(TestWait::until([&] {
        return program->state() == QProcess::NotRunning || waitsForALock(*cluster, database, QStringLiteral("program"));
    }));
    holder->write("ROLLBACK;\n\\q\n");
    holder->closeWriteChannel();
    ASSERT_TRUE(lockFinished(*holder));

    ASSERT_TRUE(lockFinished(*migration));
    EXPECT_EQ(migration->exitCode(), 0) << migration->readAll().toStdString();
    ASSERT_TRUE(lockFinished(*program));
    EXPECT_NE(program->exitCode(), 0) << "the row went in: " << program->readAll().toStdString();
    EXPECT_EQ(lockValue(*cluster, database, QLatin1String(GetParam().intruders)).toStdString(), "0");
}

INSTANTIATE_TEST_SUITE_P(Migrations, MigrationLockTest, ::testing::ValuesIn(LockCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
