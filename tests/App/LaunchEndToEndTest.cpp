// The real program, launched in a private HOME against a fake TMDB and OMDb, with its download
// daemon kept offline: it creates its database, identifies the library and supervises the daemon,
// and a quit stops the daemon it started.
#include "AppTestSupport.h"
#include "LaunchedProgram.h"
#include "Persistence/AppSettings.h"
#include "Persistence/LibrarySchema.h"
#include "Persistence/SQLiteDatabase.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/UserDefaults.h"
#include "QmlFaults.h"
#include "Services/Download/DownloadEngine.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QProcess>
#include <QUrl>
#include <csignal>
#include <gmock/gmock.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using AppTest::jsonFixture;

namespace {

// Fixture for a program that runs as a separate process: the constructor puts video files,
// settings and canned HTTP answers in place, and each test then calls launch itself, so it can
// still alter the disk or the environment first.
class LaunchEndToEnd : public testing::Test
{
protected:
    LaunchEndToEnd()
    {
        serveMetadata();
        AppTest::writeVideo(films + u"/Dune.2021.1080p.WEB-DL.x264-GRP.mkv"_s);
        // The argument fills the episode half of the tag, giving S01E01 and S01E02. Both files
        // belong to one series, so the test awaits a single series id for them.
        for (const char* episode : { "E01", "E02" })
            AppTest::writeVideo(series + u"/Game of Thrones/Season 1/Game.of.Thrones.S01%1.720p.mkv"_s.arg(episode));
        // Settings must be stored before launch, since the program shares no memory with the test.
        UserDefaults defaults;
        AppSettings settings(defaults);
        AppTest::keepLaunchOffline(settings, defaults, fake.baseUrl());
        settings.setMoviesFolder(QUrl::fromLocalFile(films));
        settings.setSeriesFolder(QUrl::fromLocalFile(series));
        settings.setTmdbKey(u"cle-tmdb"_s);
        settings.setOmdbKey(u"cle-omdb"_s);
    }

    // The ids served here, 438631 for the film and 1399 for the series, are the ones the first
    // test waits for; change them together.
    void serveMetadata()
    {
        fake.route("GET", "/3/search/movie", jsonFixture(u"tmdb/metadata/search_dune.json"_s));
        fake.route("GET", "/3/movie/438631", jsonFixture(u"tmdb/metadata/movie_438631.json"_s));
        fake.route("GET", "/3/search/tv",
            FakeResponse::json(R"({"page": 1, "total_results": 1, "results": [{"id": 1399, "name": "Le Trône de fer",
                "original_name": "Game of Thrones", "first_air_date": "2011-04-17", "vote_average": 8.4,
                "vote_count": 21000, "popularity": 400.0}]})"));
        fake.route("GET", "/3/tv/1399", jsonFixture(u"tmdb/metadata/tv_1399.json"_s));
        fake.route("GET", "/3/tv/1399/season/1", jsonFixture(u"tmdb/metadata/season_1399_1.json"_s));
        // One route answers for both titles, told apart by the query's "i" value: tt1160419 gets
        // the film's fixture, anything else the series'.
        fake.route("GET", "/", [](const RecordedRequest& request) {
            return jsonFixture(request.queryValue(u"i"_s) == u"tt1160419"_s ? u"omdb/metadata/dune.json"_s
                                                                            : u"omdb/metadata/got.json"_s);
        });
    }

    // A screen of the real program that breaks at run time fails the test too.
    void TearDown() override { EXPECT_THAT(QmlFaults::in(program.output()), testing::IsEmpty()); }

    // Members are built in this order and destroyed in reverse: the two paths need the sandbox,
    // and the program goes before the server and the folders it uses.
    TestSandbox sandbox;
    QString films = sandbox.path(u"Vidéos/Films"_s);
    QString series = sandbox.path(u"Vidéos/Séries"_s);
    FakeHttpServer fake;
    LaunchedProgram program;
};

TEST_F(LaunchEndToEnd, TheProgramIdentifiesTheLibrarySupervisesTheDaemonAndStopsItAtQuit)
{
    program.launch();

    ASSERT_TRUE(TestWait::until(
        [&] {
            // Set equality: one id alone, or an extra one, keeps the wait going until it times
            // out.
            return LaunchedProgram::identified() == QSet<qint64> { 438631, 1399 };
        },
        90s))
        << program.output().toStdString();
    ASSERT_TRUE(TestWait::until([] { return !DownloadEngine::runningEngines().isEmpty(); }, 30s))
        << program.output().toStdString();
    {
        // The block closes this reader before the program is told to quit.
        auto db = SQLiteDatabase::openReader(VimboDatabase::defaultURL());
        ASSERT_TRUE(db);
        EXPECT_EQ((*db)->userVersion(), LibrarySchema::CurrentVersion);
    }
    // With no recorded request, value(0) yields a default one, so the comparison fails instead of
    // reading out of range.
    EXPECT_EQ(fake.requests(u"/3/search/movie"_s).value(0).queryValue(u"api_key"_s), u"cle-tmdb"_s);

    ::kill(pid_t(program.process.processId()), SIGTERM);

    ASSERT_TRUE(program.process.waitForFinished(30'000)) << program.output().toStdString();
    // A process killed outright by SIGTERM would be reported as CrashExit, so this proves the
    // signal was handled.
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0) << program.output().toStdString();
    // Polled, as the daemon may take a moment to disappear after the program has exited.
    EXPECT_TRUE(TestWait::until([] { return DownloadEngine::runningEngines().isEmpty(); }, 20s));
}

TEST_F(LaunchEndToEnd, WithoutAnyDatabaseTheProgramStopsWithAClearMessage)
{
    // A directory standing at the database's own path keeps SQLite from opening a file there.
    ASSERT_TRUE(QDir().mkpath(VimboDatabase::defaultURL()));
    const QString temporary = sandbox.path(u"tmp"_s);
    QDir().mkpath(temporary);
    // The link's target is never created, so the per-user name under the temporary folder is taken
    // yet leads nowhere: making a directory there fails.
    ASSERT_TRUE(QFile::link(sandbox.path(u"ailleurs"_s), temporary + u"/vimbo-"_s + QString::number(::geteuid())));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // TMPDIR changes for the launched program only; the test's own process keeps its environment.
    environment.insert(u"TMPDIR"_s, temporary);

    program.launch(environment);

    ASSERT_TRUE(program.process.waitForFinished(30'000));
    EXPECT_NE(program.process.exitCode(), 0);
    const QString error = QString::fromLocal8Bit(program.process.readAllStandardError());
    EXPECT_TRUE(error.contains(u"Impossible d'ouvrir la base de données ("_s + VimboDatabase::defaultURL()))
        << error.toStdString();
    EXPECT_TRUE(DownloadEngine::runningEngines().isEmpty());
}

} // namespace
