#include "TestPaths.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// scripts/sandboxed runs the test suite in a temporary home: it must remove that home once the
// command ends, whatever the command's outcome, and give back the command's own exit status.

namespace {

QString script()
{
    return QDir(TestPaths::fixture()).absoluteFilePath(QStringLiteral("../../scripts/sandboxed"));
}

TEST(SandboxScript, RemovesItsTemporaryHomeAndKeepsTheCommandsStatus)
{
    for (const int status : { 0, 3 }) {
        QTemporaryDir temporary;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        process.setProcessEnvironment(environment);
        process.start(script(),
            { QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("touch \"$HOME/trace\" && printf %s \"$HOME\" && exit %1").arg(status) });
        ASSERT_TRUE(process.waitForFinished(30'000));

        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), status);
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).startsWith(temporary.path()));
        EXPECT_TRUE(QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << "exit " << status;
    }
}

} // namespace
