// A film started from the TV mode, the real program on an X server under the window managers of the
// desktops (Openbox, Metacity, whose focus rules GNOME's keeps, xfwm4), as a desktop runs it:
// started with the keyboard, or from the phone (its remote control over loopback, the test standing
// in for the phone), the film's window is the one shown and the one the keys go to; Escape typed
// there closes the film, and the TV mode is back, full screen and taking the keys. The keys go
// through the X server (xdotool) to whatever window the window manager made active, as typed. Run
// under a private X server (TVModeFilmUnderWindowManagers); skipped offscreen, and for a window
// manager that is not installed.
#include "AppTestSupport.h"
#include "LaunchedProgram.h"
#include "PlaybackFixtures.h"
#include "QmlFaults.h"
#include "TestSandbox.h"
#include "TestWait.h"
#include "XDesktop.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString PhoneToken = u"jeton-telephone"_s;

enum class Start { keyboard, phone };

/// A window manager of the desktops: the plain one, GNOME's former one (whose focus rules GNOME's
/// own keeps), Xfce's.
struct Desktop
{
    const char* name;
    const char* program;
    QStringList arguments;
};

const Desktop Desktops[] = { { "Openbox", "openbox", { u"--sm-disable"_s } },
    { "Metacity", "metacity", { u"--replace"_s } }, { "Xfwm", "xfwm4", { u"--compositor=off"_s } } };

class TVModeFilm : public testing::TestWithParam<std::tuple<Start, Desktop>>
{
protected:
    TVModeFilm()
    {
        // The phone's token is the signed-in account's.
        fake.route("GET", u"/auth/v1/user"_s, [](const RecordedRequest& request) {
            if (request.header("authorization") == "Bearer " + PhoneToken.toUtf8())
                return FakeResponse::json(R"({"id":"utilisateur-fixture","email":"anne@exemple.fr"})");
            return FakeResponse::json(R"({"msg":"invalid JWT"})", 401);
        });
    }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "needs an X server (TVModeFilmUnderWindowManagers)";
        const Desktop& desktop = std::get<Desktop>(GetParam());
        for (const char* tool : { "xdotool", "xprop", desktop.program }) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << "needs " << tool;
        }
        windowManager.emplace(QString::fromLatin1(desktop.program), desktop.arguments);
        ASSERT_TRUE(XDesktop::windowManagerRuns()) << desktop.name << " did not start";
        writeFilm();
        UserDefaults defaults;
        AppSettings settings(defaults);
        AppTest::keepLaunchOffline(settings, defaults, fake.baseUrl());
        AppTest::signInWithProfile(defaults);
        settings.setAutoFetchMetadata(false);
        const QString series = sandbox.home() + u"/Vidéos/Séries"_s;
        ASSERT_TRUE(QDir().mkpath(series));
        settings.setMoviesFolder(QUrl::fromLocalFile(films));
        settings.setSeriesFolder(QUrl::fromLocalFile(series));
        settings.setShareOnLocalNetwork(true);
    }

    void TearDown() override { EXPECT_THAT(QmlFaults::in(program.output()), testing::IsEmpty()); }

    /// A playable film, padded to the size the library scanner takes.
    void writeFilm()
    {
        ASSERT_THAT(PlaybackFixtures::unavailable(), testing::IsEmpty());
        QDir().mkpath(films);
        const QString path = films + u"/Le.Grand.Film.2021.1080p.WEB-DL.x264-GRP.mkv"_s;
        ASSERT_TRUE(QFile::copy(PlaybackFixtures::path(u"Long.mkv"_s), path));
        QFile padded(path);
        ASSERT_TRUE(padded.open(QIODevice::ReadWrite) && padded.resize(25 * 1024 * 1024));
    }

    /// What the phone reads or sends: the answer's document, empty when there is none.
    QJsonObject phone(const QString& path, std::optional<QJsonObject> body = std::nullopt)
    {
        QNetworkRequest request(QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(path)));
        request.setRawHeader("Authorization", "Bearer " + PhoneToken.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        QNetworkReply* reply = body ? network.post(request, QJsonDocument(*body).toJson(QJsonDocument::Compact))
                                    : network.get(request);
        const bool finished = TestWait::until([&] { return reply->isFinished(); }, 30s);
        const QJsonObject answer = finished ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
        reply->deleteLater();
        return answer;
    }

    [[nodiscard]] bool tvMode(bool on) { return phone(u"/api/tv"_s).value("actif"_L1).toBool() == on; }
    [[nodiscard]] bool filmPlays(bool on) { return phone(u"/api/lecture"_s).value("actif"_L1).toBool() == on; }

    [[nodiscard]] static Start start() { return std::get<Start>(GetParam()); }
    [[nodiscard]] QStringList shown() { return XDesktop::shownWindows(program.process.processId()); }

    /// Types `key` into the window the window manager made active, as a user does.
    static bool type(const QString& key) { return XDesktop::run(u"xdotool"_s, { u"key"_s, key }).has_value(); }

    /// Where the windows stand, for a failure message.
    std::string desktop()
    {
        return ("\nshown: " + shown().join(u", "_s) + u"; active: "_s + XDesktop::activeWindow() + u"; focus: "_s
                   + XDesktop::focusWindow() + u"; stacking: "_s
                   + XDesktop::stacking().join(u", "_s))
            .toStdString();
    }

    /// The program started with its phone server on loopback, once that answers; its main window.
    /// The window is the one the wait saw: asked again, the desktop could answer otherwise.
    QString launch()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment.insert(u"VIMBO_LOOPBACK_SERVER_PORT"_s, QString::number(port));
        program.launch(environment);
        QString main;
        EXPECT_TRUE(TestWait::until(
            [&] {
                const QStringList windows = shown();
                main = windows.size() == 1 ? windows.first() : QString();
                return !main.isEmpty();
            },
            60s))
            << program.output().toStdString();
        EXPECT_TRUE(TestWait::until([&] { return !phone(u"/api/tv"_s).isEmpty(); }, 60s))
            << "the phone's server does not answer " << program.output().toStdString();
        return main;
    }

    /// The TV mode turned on by the start's route; whether it shows a title, full screen, taking the keys.
    [[nodiscard]] bool enterTheTVMode(const QString& main)
    {
        if (start() == Start::keyboard) {
            if (!XDesktop::run(u"xdotool"_s, { u"windowactivate"_s, u"--sync"_s, main }) || !type(u"ctrl+shift+t"_s))
                return false;
        } else {
            phone(u"/api/tv"_s, QJsonObject { { u"action"_s, u"entrer"_s } });
        }
        return TestWait::until(
            [&] {
                const QJsonObject tv = phone(u"/api/tv"_s);
                return tv.value("actif"_L1).toBool() && !tv.value("titre"_L1).toString().isEmpty()
                    && XDesktop::fullScreen(main) && XDesktop::activeWindow() == main;
            },
            60s);
    }

    /// The focused film started by the start's route; whether it plays.
    [[nodiscard]] bool startTheFilm()
    {
        if (start() == Start::keyboard && !type(u"Return"_s))
            return false;
        if (start() == Start::phone)
            phone(u"/api/tv"_s, QJsonObject { { u"action"_s, u"ok"_s } });
        return TestWait::until([&] { return filmPlays(true); }, 60s);
    }

    /// Whether the one window shown is a film's other than `main`, on top, full screen, taking the
    /// keys; `film` names it.
    [[nodiscard]] bool filmTakesTheScreen(const QString& main, QString& film)
    {
        const QStringList windows = shown();
        film = windows.size() == 1 ? windows.first() : QString();
        return !film.isEmpty() && film != main && XDesktop::topmost() == film && XDesktop::activeWindow() == film
            && XDesktop::fullScreen(film);
    }

    /// Whether the main window alone is shown, taking the keys, full screen when `full`.
    [[nodiscard]] bool mainWindowBack(const QString& main, bool full)
    {
        return shown() == QStringList { main } && XDesktop::activeWindow() == main && XDesktop::fullScreen(main) == full;
    }

    TestSandbox sandbox;
    std::optional<XDesktop::WindowManager> windowManager;
    QString films = sandbox.home() + u"/Vidéos/Films"_s;
    FakeHttpServer fake;
    QNetworkAccessManager network;
    int port = AppTest::freePort();
    LaunchedProgram program;
};

TEST_P(TVModeFilm, IsTheWindowSeenAndTypedIntoAndEscapeGoesBackToTheTVMode)
{
    const QString main = launch();
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(enterTheTVMode(main)) << "the TV mode is not shown with the film " << desktop()
                                      << program.output().toStdString();

    ASSERT_TRUE(startTheFilm()) << program.output().toStdString();
    // The TV window steps aside: the film's is the one shown, full screen, taking the keys.
    QString film;
    EXPECT_TRUE(TestWait::until([&] { return filmTakesTheScreen(main, film); }, 60s))
        << "the film's window is not the one shown, full screen, taking the keys" << desktop();

    ASSERT_TRUE(type(u"Escape"_s));

    EXPECT_TRUE(TestWait::until([&] { return filmPlays(false); }, 60s)) << "Escape did not reach the film" << desktop();
    EXPECT_TRUE(TestWait::until([&] { return mainWindowBack(main, true); }, 60s))
        << "the TV mode is not back, full screen, taking the keys" << desktop();
    EXPECT_TRUE(tvMode(true));
}

// While the film plays in the TV window's place, the phone may leave the TV mode ("retour",
// "sortir") and enter it again: the film stays the window shown and typed into, and when it ends the
// main window comes back as the TV mode then stands, full screen with it, at its own size without.
TEST_P(TVModeFilm, ThePhonesTVCommandsDuringTheFilmLeaveItSeenAndTypedInto)
{
    struct Case
    {
        const char* name;
        QStringList commands;
        bool tvModeAfter;
    };
    const Case cases[] = { { "goes back, then enters the TV mode again", { u"retour"_s, u"entrer"_s }, true },
        { "leaves the TV mode", { u"sortir"_s }, false } };
    const QString main = launch();
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(enterTheTVMode(main)) << desktop() << program.output().toStdString();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(startTheFilm()) << program.output().toStdString();
        ASSERT_TRUE(TestWait::until([&] { return phone(u"/api/lecture"_s).value("joue"_L1).toBool(); }, 60s));
        QString film;
        ASSERT_TRUE(TestWait::until([&] { return filmTakesTheScreen(main, film); }, 60s)) << desktop();

        for (const QString& command : row.commands)
            phone(u"/api/tv"_s, QJsonObject { { u"action"_s, command } });
        ASSERT_TRUE(type(u"space"_s));
        EXPECT_TRUE(TestWait::until([&] { return !phone(u"/api/lecture"_s).value("joue"_L1).toBool(); }, 60s))
            << "Space did not reach the film" << desktop();
        EXPECT_TRUE(filmTakesTheScreen(main, film)) << "the film's window is not the one shown" << desktop();

        ASSERT_TRUE(type(u"Escape"_s));
        EXPECT_TRUE(TestWait::until([&] { return filmPlays(false); }, 60s)) << "Escape did not reach the film" << desktop();
        EXPECT_TRUE(TestWait::until([&] { return mainWindowBack(main, row.tvModeAfter); }, 60s))
            << "the main window is not back as the TV mode stands" << desktop();
        EXPECT_TRUE(tvMode(row.tvModeAfter));
    }
}

INSTANTIATE_TEST_SUITE_P(StartedFromTheTVMode, TVModeFilm,
    testing::Combine(testing::Values(Start::keyboard, Start::phone), testing::ValuesIn(Desktops)),
    [](const testing::TestParamInfo<std::tuple<Start, Desktop>>& info) {
        return std::string(std::get<Desktop>(info.param).name)
            + (std::get<Start>(info.param) == Start::keyboard ? "ByKeyboard" : "ByPhone");
    });

} // namespace
