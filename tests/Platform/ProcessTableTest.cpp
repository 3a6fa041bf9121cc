/*
 * Reads a process from a made-up table in a temporary folder, then this very process from the
 * default one.
 */
#include "Platform/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// The start time names a process for good; the command name before it may hold spaces and ")".
TEST(ProcessTable, ReadsTheStartAfterACommandNameHoldingParentheses)
{
    QTemporaryDir root;
    const QString folder = root.filePath("77");
    QDir().mkpath(folder);
    write(folder + "/status", "Name:\todd\nState:\tS (sleeping)\nUid:\t1000\t1000\t1000\t1000\n");
    // The command name here is "a) b (c)", so only the last ")" ends it. Counting the pid as field
    // 1 and S as field 3, 987654 is field 22, the start time.
    write(folder + "/stat", "77 (a) b (c)) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 987654 20 21\n");

    const std::optional<ProcessInfo> process = ProcessTable::read(77, root.path());

    ASSERT_TRUE(process);
    EXPECT_EQ(process->startTime, 987654u);
    EXPECT_EQ(process->uid, 1000u);
    EXPECT_GT(ProcessTable::read(::getpid())->startTime, 0u);
}
