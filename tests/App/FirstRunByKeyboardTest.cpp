// A new user's first minutes with the keyboard alone: the real program, in a fresh HOME on a plain
// X server without a desktop portal, shows its welcome sheet; Tab reaches "Choisir…", Qt's own
// folder dialog opens on the home folder, Return goes down to the films, "Utiliser ce dossier" takes
// them, and the films are scanned and identified. The keys go through the X server (xdotool), as
// typed. Run under a private X server (FirstRunUnderXvfb); skipped offscreen.
#include "AppTestSupport.h"
#include "LaunchedProgram.h"
#include "QmlFaults.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class FirstRunByKeyboard : public testing::Test
{
protected:
    FirstRunByKeyboard()
    {
        fake.route("GET", "/3/search/movie", AppTest::jsonFixture(u"tmdb/metadata/search_dune.json"_s));
        fake.route("GET", "/3/movie/438631", AppTest::jsonFixture(u"tmdb/metadata/movie_438631.json"_s));
        fake.route("GET", "/", AppTest::jsonFixture(u"omdb/metadata/dune.json"_s));
        AppTest::writeVideo(films + u"/Dune.2021.1080p.WEB-DL.x264-GRP.mkv"_s);
        UserDefaults defaults;
        AppSettings settings(defaults);
        AppTest::keepLaunchOffline(settings, defaults, fake.baseUrl());
        // An account from another computer: past the first run's account steps, onto the folders.
        AppTest::signInWithProfile(defaults);
        settings.setTmdbKey(u"cle-tmdb"_s);
    }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "needs an X server (FirstRunUnderXvfb)";
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            GTEST_SKIP() << "needs xdotool";
    }

    void TearDown() override { EXPECT_THAT(QmlFaults::in(program.output()), testing::IsEmpty()); }

    /// Runs xdotool; its output.
    static std::optional<QString> xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(u"xdotool"_s, arguments);
        if (!tool.waitForFinished(30'000) || tool.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    /// Whether the program has logged, after `from`, that the keyboard's focus went to an item
    /// of this type or name (the focus log names both).
    [[nodiscard]] bool focusWentTo(const QString& item, qsizetype from)
    {
        const QRegularExpression change(u"activeFocusItem .* -> (%1\\(|\\S+\\(0x[0-9a-f]+, name=\"%1\")"_s.arg(item));
        return change.match(program.output(), from).hasMatch();
    }

    /// Types `key` into the program's window, then waits until the keyboard's focus reaches `item`.
    [[nodiscard]] bool press(const QString& key, const QString& item)
    {
        const qsizetype from = program.output().size();
        if (!xdotool({ u"key"_s, u"--window"_s, window, key }))
            return false;
        return TestWait::until([&] { return focusWentTo(item, from); }, 20s);
    }

    TestSandbox sandbox;
    QString films = sandbox.home() + u"/Vidéos/Films"_s;
    FakeHttpServer fake;
    LaunchedProgram program;
    QString window; ///< the main window's X identifier
};

TEST_F(FirstRunByKeyboard, TheWelcomeSheetsDialogTakesTheFilmsFolderWithTheKeyboardAlone)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"QT_LOGGING_RULES"_s, u"qt.quick.focus=true"_s);
    program.launch(environment);

    std::optional<QString> found;
    ASSERT_TRUE(TestWait::until(
        [&] {
            found = xdotool(
                { u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(program.process.processId()) });
            return found && !found->isEmpty();
        },
        60s))
        << program.output().toStdString();
    window = found->section(u'\n', 0, 0);
    ASSERT_TRUE(xdotool({ u"windowfocus"_s, u"--sync"_s, window }));
    ASSERT_TRUE(TestWait::until([&] { return focusWentTo(u"QQuickPopupItem"_s, 0); }, 60s))
        << "the welcome sheet takes the keyboard " << program.output().toStdString();

    ASSERT_TRUE(press(u"Tab"_s, u"chooseButton"_s)) << program.output().toStdString();
    ASSERT_TRUE(press(u"space"_s, u"folderDialogDelegate0"_s)) << "the dialog opens on the home folder";
    ASSERT_TRUE(press(u"Return"_s, u"folderDialogDelegate0"_s)) << "into « Vidéos »";
    ASSERT_TRUE(press(u"Return"_s, u"folderDialogListView"_s)) << "into « Films », which lists no folder";
    ASSERT_TRUE(press(u"Tab"_s, u"\\w*Button\\w*"_s)) << "onto « Utiliser ce dossier »";
    ASSERT_TRUE(xdotool({ u"key"_s, u"--window"_s, window, u"space"_s }));

    EXPECT_TRUE(TestWait::until([&] { return LaunchedProgram::identified() == QSet<qint64> { 438631 }; }, 90s))
        << program.output().toStdString();
}

} // namespace
