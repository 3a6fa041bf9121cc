/*
 * Crashes a helper program for real and follows what it leaves behind to the digest made from it.
 * The helper runs as a child process, because the crash would otherwise end the tests. Its record
 * in the folder is turned into a report by convertPending, found by recentReports and read by
 * digest, in that order. The last test writes the files by hand to check what is cleared away and
 * how each form of frame is read.
 */
#include "Services/Account/CrashReportFiles.h"
#include "Services/Account/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fixed values, so the digest can be checked without depending on the machine that runs the tests.
const CrashReportFiles::System Machine { QStringLiteral("x86_64"), QStringLiteral("Debian GNU/Linux 12 (bookworm)") };

/// Runs the crash helper; the signal that ended it, or 0 when it exited.
int crashHelper(const QString& folder, const char* how)
{
    // These two arrays own the characters that the argument list points to, so they must live
    // until the spawn has returned.
    const QByteArray program = VIMBO_CRASH_HELPER;
    const QByteArray target = QFile::encodeName(folder);
    char* arguments[] = { const_cast<char*>(program.constData()), const_cast<char*>(target.constData()),
        const_cast<char*>(how), nullptr };
    pid_t child = 0;
    // No signal has the number -1, so a helper that could not be started fails the caller's
    // comparison.
    if (::posix_spawn(&child, program.constData(), nullptr, nullptr, arguments, environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    // A handler that recorded the crash and then exited normally would give 0 here: the signal
    // itself must end the process.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

/// The digest of the one report made from the records in `folder`.
std::optional<CrashDigest> onlyDigest(const QString& folder)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(CrashReportFiles::convertPending(folder, now, Machine), 1);
    const QStringList reports = CrashReporter::recentReports(folder, now);
    EXPECT_EQ(reports.size(), 1);
    // ASSERT macros return without a value, which a function with a result cannot do, so the empty
    // list is tested by hand before first().
    if (reports.isEmpty())
        return std::nullopt;
    QFile file(reports.first());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Neither the group nor others may read the report.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    return CrashReporter::digest(QString::fromUtf8(file.readAll()), now);
}

struct Crash
{
    const char* how;
    // The number the child must die of; the next field is the name the digest must give it.
    int signal;
    const char* exception;
    const char* function;
};

void PrintTo(const Crash& c, std::ostream* out)
{
    *out << c.how;
}

class CrashHandlerTest : public ::testing::TestWithParam<Crash>
{
};

// The program dies of its own signal, and the next launch reads a digest naming the signal and the
// function, with no path in it; the same crash twice gives one signature.
TEST_P(CrashHandlerTest, RecordsTheCrashForTheNextLaunch)
{
    QTemporaryDir folder;
    const QString records = folder.filePath("DiagnosticReports");
    ASSERT_EQ(crashHelper(records, GetParam().how), GetParam().signal);
    // The folder did not exist before the helper ran and nothing has been converted yet, so these
    // are the rights it got when the crash helper ran.
    EXPECT_EQ(QFileInfo(records).permissions() & (QFile::ReadGroup | QFile::ExeOther), QFile::Permissions());
    const std::optional<CrashDigest> first = onlyDigest(records);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->exception, QString::fromLatin1(GetParam().exception));
    EXPECT_EQ(first->version, "1.5.0");
    EXPECT_TRUE(first->frames.contains(QString::fromLatin1(GetParam().function))) << first->frames.toStdString();
    EXPECT_FALSE(first->frames.contains('/')) << first->frames.toStdString();
    EXPECT_EQ(first->osVersion, Machine.osTrain);

    // A separate folder, so that each conversion finds exactly one record.
    QTemporaryDir again;
    ASSERT_EQ(crashHelper(again.path(), GetParam().how), GetParam().signal);
    const std::optional<CrashDigest> second = onlyDigest(again.path());
    ASSERT_TRUE(second);
    // Code may be loaded at other addresses in the second run, so the signature must not depend on
    // them.
    EXPECT_EQ(second->signature, first->signature) << first->frames.toStdString() << "\n---\n"
                                                   << second->frames.toStdString();
}

// A stack overflow leaves the handler no room on the thread's own stack: each thread the program
// starts has an alternate one.
INSTANTIATE_TEST_SUITE_P(Crashes, CrashHandlerTest,
    ::testing::Values(Crash { "null", SIGSEGV, "SIGSEGV", "crashByNullWrite()" },
        Crash { "throw", SIGABRT, "SIGABRT", "throwUncaught()" },
        Crash { "thread", SIGSEGV, "SIGSEGV", "crashByNullWrite()" },
        Crash { "overflow", SIGSEGV, "SIGSEGV", "overflowStack(int)" },
        Crash { "overflow-pool", SIGSEGV, "SIGSEGV", "overflowStack(int)" },
        Crash { "overflow-qthread", SIGSEGV, "SIGSEGV", "overflowStack(int)" },
        Crash { "overflow-thread", SIGSEGV, "SIGSEGV", "overflowStack(int)" }),
    [](const auto& info) {
        // GoogleTest allows no hyphen in a test name: "overflow-pool" becomes "overflow_pool".
        std::string name = info.param.how;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(CrashReportFilesTest, UnreadableRecordsAndOldReportsGo)
{
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The file's date is set by hand because age is judged from it. A failed ASSERT in here leaves
    // only the lambda, not the test.
    const auto make = [&](const QString& name, const QByteArray& bytes, qint64 ageSeconds) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.flush(); // a later flush would date the file again
        file.setFileTime(now.addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    };
    make("100-1.crash", "pas un relevé", 10);
    // Five seconds past the age limit, so it has to go.
    make("Vimbo-2025-01-01-000000-1.ips", "{}\n{}", CrashReporter::MaxAgeSeconds + 5);
    // Three frames in three forms: a file with a function, a file with only an offset, and a bare
    // address.
    make("200-2.crash",
        "vimbo-crash 1\nversion 1.5.0\nsignal 11\ntime " + QByteArray::number(now.toSecsSinceEpoch())
            + "\n--\n/home/someone/.local/bin/vimbo(_Z4mainv+0x1a) [0x55d0c0ffee00]\n"
              "/lib/x86_64-linux-gnu/libc.so.6(+0x271ca) [0x7f00000271ca]\n[0x7f0000000001]\n",
        10);

    // The unreadable record is not counted, though it is removed like the one that was converted.
    EXPECT_EQ(CrashReportFiles::convertPending(folder.path(), now, Machine), 1);
    const QStringList left = QDir(folder.path()).entryList(QDir::Files);
    // Of the three files written none remains; the one left is the new report.
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    QFile report(folder.filePath(left.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const std::optional<CrashDigest> digest = CrashReporter::digest(QString::fromUtf8(report.readAll()), now);
    ASSERT_TRUE(digest);
    // Folders are cut from the paths. _Z4mainv is demangled to main() and its offset dropped,
    // while the offset is kept where no function is known. A bare address gives two question
    // marks.
    EXPECT_EQ(digest->frames, "vimbo main()\nlibc.so.6 +0x271ca\n? ?");
    // The record holds whole seconds, so the milliseconds of the current time are removed before
    // comparing.
    EXPECT_EQ(digest->occurredAt, QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC));
}

} // namespace
