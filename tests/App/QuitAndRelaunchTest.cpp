// The real program quitting and launched again at once, in a private HOME with its daemon kept
// offline: two programs never have the library open together, and a quit does not wait for a scan.
#include "AppTestSupport.h"
#include "LaunchedProgram.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/SingleInstance.h"
#include "Platform/UserDefaults.h"
#include "QmlFaults.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// What a launch says when it waits for another program to close the library.
const QString WaitingLine = u"ce lancement attend qu'il ait fini"_s;

/// Films enough for a scan to take seconds: sparse files over the scanner's floor, side by side in
/// the films folder (a folder each would cost the test's end a minute of removals on a busy disk).
constexpr int Films = 40'000;

/// Whether the process `pid` has the library's database open.
bool holdsLibrary(qint64 pid)
{
    std::error_code error;
    const std::filesystem::path library = std::filesystem::canonical(VimboDatabase::defaultURL().toStdString(), error);
    if (error)
        return false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (std::filesystem::read_symlink(entry.path(), error) == library)
            return true;
    }
    return false;
}

bool running(LaunchedProgram& program)
{
    return program.process.state() != QProcess::NotRunning;
}

void endNormally(LaunchedProgram& program)
{
    ::kill(pid_t(program.process.processId()), SIGTERM);
    ASSERT_TRUE(program.process.waitForFinished(60'000)) << program.output().toStdString();
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0) << program.output().toStdString();
}

class QuitAndRelaunch : public testing::Test
{
protected:
    QuitAndRelaunch()
    {
        QDir().mkpath(films);
        UserDefaults defaults;
        AppSettings settings(defaults);
        AppTest::keepLaunchOffline(settings, defaults, QUrl(u"http://127.0.0.1:9"_s));
        settings.setMoviesFolder(QUrl::fromLocalFile(films));
        environment.insert(u"QT_LOGGING_RULES"_s, u"com.vimbo.app.shell.debug=true"_s);
    }

    // A screen of the real program that breaks at run time fails the test too.
    void TearDown() override
    {
        EXPECT_THAT(QmlFaults::in(first.output()), testing::IsEmpty());
        EXPECT_THAT(QmlFaults::in(second.output()), testing::IsEmpty());
    }

    TestSandbox sandbox;
    QString films = sandbox.path(u"Vidéos/Films"_s);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    LaunchedProgram first;
    LaunchedProgram second;
};

// While another program holds the library (here the test, as a program that does not end), a
// launch says so and waits, however long it takes, without opening the library; it opens it once
// the other has closed it.
TEST_F(QuitAndRelaunch, ALaunchWaitsForTheProgramThatHoldsTheLibrary)
{
    auto holder = std::make_unique<SingleInstance>();
    ASSERT_TRUE(holder->holdTheRun());

    second.launch(environment);

    ASSERT_TRUE(TestWait::until(
        [&] { return second.output().contains(WaitingLine) || holdsLibrary(second.process.processId()); }, 60s))
        << second.output().toStdString();
    EXPECT_TRUE(second.output().contains(WaitingLine)) << second.output().toStdString();
    EXPECT_FALSE(holdsLibrary(second.process.processId())) << "opened beside the program that holds it";
    EXPECT_TRUE(running(second));
    holder.reset();
    ASSERT_TRUE(TestWait::until([&] { return holdsLibrary(second.process.processId()); }, 60s))
        << second.output().toStdString();
    endNormally(second);
}

// Quitting during a long launch scan stops the scan instead of waiting for it, and a launch right
// after the quit began opens the library only once the quitting program has closed it. Before, the
// quit waited for the scan, and a launch gave up waiting after 10 s and ran beside it.
TEST_F(QuitAndRelaunch, QuittingDuringALongScanStopsItAndTheRelaunchOpensAfterIt)
{
    for (int film = 0; film < Films; ++film) {
        QFile file(u"%1/Film.numero.%2.%3.1080p.WEB-DL.mkv"_s.arg(films).arg(film).arg(1950 + film % 75));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(700LL * 1024 * 1024));
    }
    first.launch(environment);
    ASSERT_TRUE(TestWait::until([&] { return first.output().contains(u"Lancement\u00a0: médiathèque"_s); }, 120s))
        << first.output().toStdString();

    ::kill(pid_t(first.process.processId()), SIGTERM);
    // Once quitting, the first program no longer answers later launches: the second is not its own.
    ASSERT_TRUE(TestWait::until([] { return !QFile::exists(SingleInstance::defaultName()); }, 60s));
    second.launch(environment);

    bool together = false;
    ASSERT_TRUE(TestWait::until(
        [&] {
            const bool secondHolds = holdsLibrary(second.process.processId());
            together = together || (secondHolds && holdsLibrary(first.process.processId()));
            return !running(first) && secondHolds;
        },
        120s))
        << first.output().toStdString() << second.output().toStdString();
    EXPECT_FALSE(together) << "two programs had the library open";
    EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process.exitCode(), 0) << first.output().toStdString();
    // Stopped as it read the folder, or as it wrote what it found.
    const QString stopped = first.output();
    EXPECT_TRUE(
        stopped.contains(u"Scan interrompu"_s) || stopped.contains(u"Mise à jour de la médiathèque interrompue"_s))
        << stopped.toStdString();
    endNormally(second);
}

} // namespace
