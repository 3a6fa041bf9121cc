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

    /// Where in the log the program said that the keyboard's focus moved from one item to an item
    /// of this type or name (the focus log names both). Read over the whole log, because the log
    /// arrives through a pipe, late: a line read after a key was sent may predate the key. A
    /// window's return to activity (focus from no item) is not a move: it gives the focus back to
    /// the item it left, which may be a row of a folder the dialog has left.
    [[nodiscard]] QList<qsizetype> focusMoves(const QString& item)
    {
        const QRegularExpression move(
            u"activeFocusItem (?!QQuickItem\\(nullptr\\))\\S+.* -> (%1\\(|\\S+\\(0x[0-9a-f]+, name=\"%1\")"_s.arg(item));
        QList<qsizetype> moves;
        for (auto found = move.globalMatch(program.output()); found.hasNext();)
            moves.append(found.next().capturedStart());
        return moves;
    }

    [[nodiscard]] qsizetype focusMovesTo(const QString& item) { return focusMoves(item).size(); }

    /// Waits until the focus has moved to `item` `times` times in all.
    [[nodiscard]] bool focusMoved(const QString& item, qsizetype times)
    {
        return TestWait::until([&] { return focusMovesTo(item) >= times; }, 20s);
    }

    /// Types `key` into the program's window.
    [[nodiscard]] bool type(const QString& key) { return xdotool({ u"key"_s, u"--window"_s, window, key }).has_value(); }

    /// Types `key` into the program's window, then waits until the focus has moved to `item`
    /// `times` times in all.
    [[nodiscard]] bool press(const QString& key, const QString& item, qsizetype times)
    {
        return type(key) && focusMoved(item, times);
    }

    /// How many times Qt's dialog has shown a folder, and the last one, as its log says.
    [[nodiscard]] std::pair<qsizetype, QString> foldersShown()
    {
        static const QRegularExpression line(u"setCurrentFolder called with QUrl\\(\"file://([^\"]*)\"\\)"_s);
        std::pair<qsizetype, QString> shown;
        for (auto found = line.globalMatch(program.output()); found.hasNext(); ++shown.first)
            shown.second = found.next().captured(1);
        return shown;
    }

    /// Whether the focus has moved onto the dialog's first row since the dialog last showed a folder.
    [[nodiscard]] bool rowFocusedSinceShown()
    {
        const QList<qsizetype> moves = focusMoves(u"folderDialogDelegate0"_s);
        return !moves.isEmpty() && moves.last() > program.output().lastIndexOf(u"setCurrentFolder called with"_s);
    }

    /// Opens the focused row's folder with Return until the dialog shows `folder`. Qt reads a
    /// folder on a thread of its own: for a moment the list still shows the rows of the folder it
    /// left, and a Return on one of those opens that folder again; a user presses it once more.
    [[nodiscard]] bool enter(const QString& folder)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const qsizetype before = foldersShown().first;
            if (!TestWait::until([&] { return rowFocusedSinceShown(); }, 20s) || !type(u"Return"_s)
                || !TestWait::until([&] { return foldersShown().first > before; }, 20s))
                return false;
            if (foldersShown().second == folder)
                return true;
        }
        return false;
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
    // The focus moves, and the folders Qt's dialog shows.
    environment.insert(u"QT_LOGGING_RULES"_s,
        u"qt.quick.focus=true\nqt.quick.dialogs.quickfolderdialogimpl.currentFolder=true"_s);
    // Qt's dialog lists the working folder before the folder it is given: started from the home
    // folder, as a desktop entry starts it, the program's dialog shows no other folder's rows.
    program.process.setWorkingDirectory(sandbox.home());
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
    ASSERT_TRUE(TestWait::until([&] { return program.output().contains(u"-> QQuickPopupItem("_s); }, 60s))
        << "the welcome sheet takes the keyboard " << program.output().toStdString();

    const QString videos = sandbox.home() + u"/Vidéos"_s;
    ASSERT_TRUE(press(u"Tab"_s, u"chooseButton"_s, 1)) << program.output().toStdString();
    ASSERT_TRUE(press(u"space"_s, u"folderDialogListView"_s, 1)
        && TestWait::until([&] { return foldersShown().second == sandbox.home(); }, 20s))
        << "the dialog opens on the home folder " << program.output().toStdString();
    ASSERT_TRUE(enter(videos)) << "into « Vidéos » " << program.output().toStdString();
    ASSERT_TRUE(enter(films)) << "into « Films » " << program.output().toStdString();
    // Onto « Utiliser ce dossier »: from the empty list, Tab reaches the button itself; from a row
    // the list still shows of the folder it left, Tab stops on the buttons' box first, and a second
    // Tab reaches the button, as it would for a user. "Choisir…" was the first button.
    const QString button = u"\\w*Button_QMLTYPE_\\d+"_s;
    ASSERT_TRUE(press(u"Tab"_s, u"(?:%1|DialogButtonBox_QMLTYPE_\\d+)"_s.arg(button), 2)) << program.output().toStdString();
    if (focusMovesTo(button) < 2) {
        ASSERT_TRUE(press(u"Tab"_s, button, 2)) << program.output().toStdString();
    }
    ASSERT_TRUE(xdotool({ u"key"_s, u"--window"_s, window, u"space"_s }));

    EXPECT_TRUE(TestWait::until([&] { return LaunchedProgram::identified() == QSet<qint64> { 438631 }; }, 90s))
        << program.output().toStdString() << "\nTMDB searches: " << fake.requestCount(u"/3/search/movie"_s)
        << "\ntitles: " << LaunchedProgram::metadataStates().toStdString();
}

} // namespace
