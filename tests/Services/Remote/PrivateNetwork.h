#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <iostream>

/// Tests that need a network of their own: the test runs again, alone, inside new namespaces made by
/// unshare(1), where it may give its loopback addresses and start daemons that stay there.
namespace PrivateNetwork {

inline const char* const InsideVariable = "VIMBO_PRIVATE_NETWORK";

/// Runs a program to its end; true when it exited with 0. Its output, merged, goes to `output`.
inline bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ok = process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return ok;
}

/// Whether this is the copy running inside the namespaces.
inline bool inside()
{
    return qEnvironmentVariableIsSet(InsideVariable);
}

/// Whether unshare can make these namespaces here ("--net", "--mount", "--user"…).
inline bool available(const QStringList& namespaces)
{
    return run(QStringLiteral("unshare"), namespaces + QStringList { QStringLiteral("true") });
}

/// Runs the current test again inside the namespaces and checks that it passed there; a test that
/// skipped itself there, for want of what it needs, is skipped here too. The lines it printed there
/// starting with "» " are printed here.
inline void runCurrentTestInside(const QStringList& namespaces)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    qputenv(InsideVariable, "1");
    QString output;
    const bool passed = run(QStringLiteral("unshare"),
        namespaces
            + QStringList { QCoreApplication::applicationFilePath(),
                QStringLiteral("--gtest_filter=%1.%2")
                    .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name())) },
        &output);
    qunsetenv(InsideVariable);
    // What the test reports of itself there, each line marked so.
    for (const QString& line : output.split(u'\n')) {
        if (line.startsWith(QStringLiteral("» ")))
            std::cout << line.toStdString() << std::endl;
    }
    if (passed && output.contains(QStringLiteral("[  SKIPPED ]")))
        GTEST_SKIP() << output.toStdString();
    EXPECT_TRUE(passed) << output.toStdString();
}

} // namespace PrivateNetwork
