// A project made before the parts of a film kept their own progress runs its migration, twice as an
// operator may: it ends with the rules of a fresh schema.sql, and the progress it held stays.
#include "BackendCluster.h"
#include "TestPaths.h"

#include <QFile>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

/// What `sql` prints in `database`; empty after a failure, which the test reports.
QString printed(const PgCluster& cluster, const QString& database, const QByteArray& sql)
{
    QTemporaryFile file(QStringLiteral("/tmp/vimbo-parties-XXXXXX.sql"));
    QString output;
    if (!file.open() || file.write(sql) != sql.size() || !file.flush()
        || !cluster.runFiles(database, { file.fileName() }, output)) {
        ADD_FAILURE() << output.toStdString();
        return {};
    }
    return output;
}

TEST(PartProgressMigration, AProjectWithoutThePartsTableMigratesToTheFreshRulesAndKeepsItsProgress)
{
    QString error;
    const PgCluster* cluster = BackendCluster::get(error);
    ASSERT_TRUE(cluster) << error.toStdString();
    ASSERT_TRUE(cluster->createBackendDatabase(QStringLiteral("parties_neuve"), false, error)) << error.toStdString();
    ASSERT_TRUE(cluster->createBackendDatabase(QStringLiteral("parties_ancienne"), false, error)) << error.toStdString();
    printed(*cluster, QStringLiteral("parties_ancienne"), R"(
        DROP TABLE vimbo_progress_parts;
        INSERT INTO vimbo_progress (user_id, media_key, season, episode, position, duration, watched, play_count,
            updated_at) VALUES (gen_random_uuid(), 'film:2602', 0, 0, 3000, 3000, true, 1, now());)");
    const QString migration = PgCluster::backendFile(QStringLiteral("migrations/film-parts-progress.sql"));

    ASSERT_TRUE(cluster->runFiles(QStringLiteral("parties_ancienne"), { migration, migration }, error))
        << error.toStdString();

    QFile catalog(TestPaths::fixture(QStringLiteral("backend/catalog.sql")));
    ASSERT_TRUE(catalog.open(QIODevice::ReadOnly));
    const QByteArray rules = catalog.readAll();
    const QString fresh = printed(*cluster, QStringLiteral("parties_neuve"), rules);
    ASSERT_TRUE(fresh.contains(QStringLiteral("vimbo_progress_parts")));
    EXPECT_EQ(printed(*cluster, QStringLiteral("parties_ancienne"), rules).toStdString(), fresh.toStdString());
    EXPECT_TRUE(printed(*cluster, QStringLiteral("parties_ancienne"),
        "SELECT 'kept=' || count(*) FROM vimbo_progress WHERE watched AND position = 3000;")
            .contains(QStringLiteral("kept=1")));
}

} // namespace
