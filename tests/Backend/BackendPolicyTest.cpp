#include "BackendCluster.h"

#include <QRegularExpression>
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

TEST(BackendPolicies, TheBackendAppliesToAnEmptyServer)
{
    QString error;
    const PgCluster* cluster = BackendCluster::get(error);
    ASSERT_TRUE(cluster) << error.toStdString();

    EXPECT_TRUE(cluster->createBackendDatabase(QStringLiteral("vide"), false, error)) << error.toStdString();
}

} // namespace
