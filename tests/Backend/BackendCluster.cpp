#include "BackendCluster.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Model = QStringLiteral("modele");

/// Starts the cluster once for all the program's tests and stops it after them, while the
/// application still lives.
class ClusterEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        cluster = PgCluster::start(error);
        if (cluster && !cluster->createBackendDatabase(Model, true, error))
            cluster.reset();
    }
    void TearDown() override { cluster.reset(); }

    std::unique_ptr<PgCluster> cluster;
    QString error;
};

ClusterEnvironment* const environment
    = static_cast<ClusterEnvironment*>(::testing::AddGlobalTestEnvironment(new ClusterEnvironment));

} // namespace

namespace BackendCluster {

const PgCluster* get(QString& error)
{
    error = environment->error;
    return environment->cluster.get();
}

QString freshDatabase(QString& error)
{
    static int made = 0;
    const PgCluster* cluster = get(error);
    if (!cluster)
        return {};
    const QString name = QStringLiteral("essai%1").arg(++made);
    return cluster->createDatabase(name, Model, error) ? name : QString();
}

} // namespace BackendCluster
