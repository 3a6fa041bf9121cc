// A new user's first launch: the real program on a plain X server (no window manager, no desktop
// portal) in a fresh home, driven with the keyboard alone. The welcome sheet's folder dialog
// opens, a library is picked in it, and its films come in. The screen at each step is saved as
// data/screens/first-launch-*.png to be looked at.
#include "AppTestSupport.h"
#include "Persistence/SQLiteDatabase.h"
#include "Persistence/VimboDatabase.h"
#include "PrivateXServer.h"
#include "QmlFaults.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QProcess>
#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::IsEmpty;

namespace {

class FirstLaunchUnderX : public testing::Test
{
protected:
    FirstLaunchUnderX()
    {
        for (const char* film : { "Interstellar (2014).mkv", "La.Haine.1995.1080p.BluRay.x264.mkv" })
            AppTest::writeVideo(library + u"/Films/"_s + QString::fromUtf8(film));
        AppTest::writeVideo(library + u"/Series/Lupin/Saison 1/Lupin.S01E01.mkv"_s);
        UserDefaults defaults;
        AppSettings settings(defaults);
        AppTest::keepLaunchOffline(settings, defaults, fake.baseUrl());
    }

    ~FirstLaunchUnderX() override
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.terminate();
        if (!program.waitForFinished(30'000))
            program.kill();
        program.waitForFinished(5000);
    }

    void TearDown() override { EXPECT_THAT(QmlFaults::in(output()), IsEmpty()); }

    void launch()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, x.display());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment.remove(u"QT_QPA_PLATFORMTHEME"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VIMBO_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10'000));
    }

    QString output()
    {
        log += QString::fromLocal8Bit(program.readAllStandardOutput() + program.readAllStandardError());
        return log;
    }

    void saveScreen(const QString& name)
    {
        const QString folder = QStringLiteral(VIMBO_TEST_DATA "/screens");
        QDir().mkpath(folder);
        EXPECT_TRUE(x.grab().save(folder + u"/first-launch-"_s + name + u".png"_s)) << name.toStdString();
    }

    /// The titles of the library's database, once it has some.
    static QStringList titles()
    {
        if (!QFileInfo::exists(VimboDatabase::defaultURL()))
            return {};
        auto db = SQLiteDatabase::open(VimboDatabase::defaultURL());
        if (!db)
            return {};
        auto rows = (*db)->query(u"SELECT title FROM media;"_s);
        QStringList found;
        for (const Row& row : rows ? *rows : QList<Row>())
            found.append(row.text(u"title"_s).value_or(QString()));
        return found;
    }

    TestSandbox sandbox;
    QString library = sandbox.path(u"Vidéos"_s);
    FakeHttpServer fake;
    PrivateXServer x;
    QProcess program;
    QString log;
};

TEST_F(FirstLaunchUnderX, TheWelcomeSheetsFolderDialogPicksALibraryWithTheKeyboard)
{
    ASSERT_TRUE(x.isRunning()) << "Xvfb could not be started";
    launch();
    const std::optional<QString> window = x.window(u"Vimbo"_s);
    ASSERT_TRUE(window) << output().toStdString();
    QTest::qWait(1500); // the sheet's opening animation
    saveScreen(u"welcome"_s);

    // The sheet's third button, "J'ai déjà un dossier avec /Films et /Series", opens the dialog.
    ASSERT_TRUE(x.press(*window, { u"Tab"_s, u"Tab"_s, u"Tab"_s, u"space"_s }));
    QTest::qWait(800);
    saveScreen(u"dialog"_s);

    // Ctrl+L edits the dialog's path: the library's parent, then its entry in the list.
    ASSERT_TRUE(x.press(*window, { u"ctrl+l"_s }));
    ASSERT_TRUE(x.type(*window, sandbox.home()));
    ASSERT_TRUE(x.press(*window, { u"Return"_s }));
    QTest::qWait(800);
    saveScreen(u"dialog-home"_s);

    EXPECT_TRUE(TestWait::until([] { return titles().size() == 3; }, 60s)) << output().toStdString();
    saveScreen(u"library"_s);
}

} // namespace
