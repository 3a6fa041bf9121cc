#include "Platform/ProcessHandle.h"

#include "Platform/DetachedProcess.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

// Once its process has ended and been reaped, its pid is free for any program: the handle must
// then reach nothing, whatever took the pid.
TEST(ProcessHandle, FollowsOneProcessAndReachesNothingOnceItEnded)
{
    QObject owner;
    auto started = DetachedProcess::start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, &owner);
    ASSERT_TRUE(started.ok()) << started.error().toStdString();
    DetachedProcess* sleeper = started.value();
    QSignalSpy finished(sleeper, &DetachedProcess::finished);
    std::optional<ProcessHandle> handle = ProcessHandle::open(sleeper->pid());
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle->signal(0));
    EXPECT_FALSE(handle->hasEnded());

    EXPECT_TRUE(handle->signal(SIGTERM));

    ASSERT_TRUE(finished.wait(5000)); // reaped as soon as it ends, with no polling timer
    EXPECT_EQ(finished.first().first().toInt(), 128 + SIGTERM);
    EXPECT_TRUE(handle->hasEnded());
    EXPECT_FALSE(handle->signal(0));
}
