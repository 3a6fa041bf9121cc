// The test peer's own command: its usage, and a peer killed outright (as a crash or ctest would end
// it) leaves no PostgreSQL server behind.
#include "TestWait.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

/// Whether the process runs (a zombie, which no parent has reaped yet, has stopped).
bool runs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A pid without an entry under /proc has ended and been reaped, so it does not run.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state letter follows the command name, which stands in parentheses and may itself hold
    // spaces or a parenthesis, hence the search from the end. In "812 (postgres) S 1" the last
    // parenthesis is at index 13, and 13 + 2 lands on the S.
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

TEST(TestPeerCommand, HelpPrintsTheUsageAndAnUnknownOptionIsRefused)
{
    const struct
    {
        const char* name;
        QStringList arguments;
        int exitCode;
        QProcess::ProcessChannel channel;
        QString starts;
    } cases[] = {
        { "help", { "--help" }, 0, QProcess::StandardOutput, "Utilisation : vimbo-test-peer" },
        { "unknown", { "--port", "80" }, 2, QProcess::StandardError, "vimbo-test-peer : option inconnue" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess peer;
        // readAll() returns this channel alone, so a text printed on the other stream leaves it
        // empty and fails the case.
        peer.setReadChannel(c.channel);

        peer.start(QStringLiteral(VIMBO_TEST_PEER), c.arguments);

        ASSERT_TRUE(peer.waitForFinished(30'000));
        const QString printed = QString::fromUtf8(peer.readAll());
        EXPECT_EQ(peer.exitCode(), c.exitCode);
        EXPECT_TRUE(printed.startsWith(c.starts)) << printed.toStdString();
        EXPECT_TRUE(printed.contains("--tmdb ADRESSE")) << printed.toStdString();
    }
}

TEST(TestPeerCommand, APeerKilledOutrightTakesItsServerWithIt)
{
    QProcess peer;
    peer.start(QStringLiteral(VIMBO_TEST_PEER), {});
    QString printed;
    ASSERT_TRUE(TestWait::until(
        [&] {
            // The output comes in pieces, so it is gathered across polls. A peer that stops early
            // ends the wait at once instead of after 120 seconds.
            printed += QString::fromUtf8(peer.readAllStandardOutput());
            return printed.contains("Ctrl-C") || peer.state() == QProcess::NotRunning;
        },
        120s));
    const QString folder = QRegularExpression(R"(base : psql -h (\S+))").match(printed).captured(1);
    ASSERT_FALSE(folder.isEmpty()) << printed.toStdString() << peer.readAllStandardError().toStdString();
    QFile serverPid(folder + "/data/postmaster.pid");
    ASSERT_TRUE(serverPid.open(QIODevice::ReadOnly));
    // PostgreSQL writes its main process's pid on the first line of this file.
    const qint64 server = serverPid.readLine().trimmed().toLongLong();
    ASSERT_TRUE(runs(server));

    // On Unix this is SIGKILL, which the peer cannot catch: none of its own exit code runs.
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished());

    EXPECT_TRUE(TestWait::until([&] { return !runs(server) && !QFileInfo::exists(folder); }, 60s))
        << "the cluster in " << folder.toStdString() << " outlived its peer";
}

} // namespace
