// No phone app is part of the project: a script stands in for it against the real program, which
// runs in a private HOME, signed in at the backend's test peer, with its phone server on loopback,
// a fake TMDB and a fake Torznab indexer, a generated film and its download daemon kept offline.
#include "AppTestSupport.h"
#include "LaunchedProgram.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SQLiteDatabase.h"
#include "Persistence/SecretStore.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/UserDefaults.h"
#include "PlaybackFixtures.h"
#include "QmlFaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "TestSandbox.h"
#include "TestPaths.h"
#include "TestWait.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gmock/gmock.h>
#include <functional>
#include <iostream>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using AppTest::jsonFixture;

namespace {

const QByteArray ReleaseFeedHead
    = R"(<?xml version="1.0" encoding="UTF-8"?><rss version="2.0" xmlns:torznab="http://torznab.com/schemas/2015/feed"><channel><title>I</title>)";

QByteArray torznabItem(const char* name, int number, int seeders)
{
    return "<item><title>" + QByteArray(name) + "</title><link>magnet:?xt=urn:btih:"
        + QByteArray::number(number).rightJustified(40, 'c') + "</link><size>2000000000</size>"
        + R"(<torznab:attr name="seeders" value=")" + QByteArray::number(seeders) + R"("/></item>)";
}

/// The backend's test peer as a process: its own PostgreSQL cluster, removed when it stops.
class PeerProcess
{
public:
    PeerProcess() { process.start(QStringLiteral(VIMBO_TEST_PEER), {}); }
    ~PeerProcess()
    {
        process.terminate();
        if (!process.waitForFinished(20'000))
            process.kill();
    }

    /// Waits for the address and key the peer prints once it listens.
    bool ready()
    {
        const QRegularExpression address(u"adresse : (\\S+)"_s);
        const QRegularExpression key(u"clé : (\\S+)"_s);
        const bool printed = TestWait::until(
            [&] {
                printedText += QString::fromUtf8(process.readAllStandardOutput());
                return printedText.contains(u"clé : "_s) || process.state() == QProcess::NotRunning;
            },
            120s);
        baseUrl = address.match(printedText).captured(1);
        apiKey = key.match(printedText).captured(1);
        return printed && !baseUrl.isEmpty() && !apiKey.isEmpty();
    }

    QProcess process;
    QString printedText;
    QString baseUrl;
    QString apiKey;
};

class PhoneStandIn : public testing::Test
{
protected:
    PhoneStandIn()
    {
        serveMetadata();
        serveReleases();
    }

    void serveMetadata()
    {
        fake.route("GET", "/3/search/movie", jsonFixture(u"tmdb/metadata/search_dune.json"_s));
        fake.route("GET", "/3/movie/438631", jsonFixture(u"tmdb/metadata/movie_438631.json"_s));
        fake.route("GET", "/3/movie/438631/reviews",
            FakeResponse::json(R"({"results":[{"id":"a1","author":"Ana","content":"Superbe.",
                "author_details":{"rating":9}}]})"));
        const FakeResponse titles = jsonFixture(u"tmdb/metadata/search_dune.json"_s);
        for (const char* path : { "/3/movie/438631/recommendations", "/3/movie/438631/similar",
                 "/3/trending/movie/week", "/3/trending/tv/week", "/3/discover/movie", "/3/discover/tv" })
            fake.route("GET", QString::fromLatin1(path), titles);
        fake.route("GET", "/3/person/31", FakeResponse::json(R"({"name":"Timothée Chalamet"})"));
        fake.route("GET", "/3/person/31/combined_credits",
            FakeResponse::json(R"({"cast":[{"id":438631,"media_type":"movie","title":"Dune",
                "release_date":"2021-09-15","character":"Paul Atreides"}]})"));
        fake.route("GET", "/", jsonFixture(u"omdb/metadata/dune.json"_s));
    }

    void serveReleases()
    {
        fake.route("GET", "/torznab/api", [](const RecordedRequest& request) {
            const QString text = request.queryValue(u"q"_s);
            QByteArray items;
            if (text.isEmpty() || text.startsWith(u"Dune"_s))
                items = torznabItem("Dune.2021.MULTi.1080p.WEB", 1, 40) + torznabItem("Dune.2021.720p.WEB", 2, 12);
            return FakeResponse::text(ReleaseFeedHead + items + "</channel></rss>");
        });
    }

    /// An account at the peer, signed in here: its session and the peer's key in the credentials file.
    std::optional<AccountSession> signUp(const PeerProcess& peer)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(peer.baseUrl + u"/auth/v1/signup"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        request.setRawHeader("apikey", peer.apiKey.toUtf8());
        QNetworkReply* reply = network.post(request, R"({"email":"telephone@example.com","password":"secret-123"})");
        if (!TestWait::until([&] { return reply->isFinished(); }, 30s))
            return std::nullopt;
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        const QJsonObject user = answer.value("user"_L1).toObject();
        AccountSession session { answer.value("access_token"_L1).toString(),
            answer.value("refresh_token"_L1).toString(),
            QDateTime::currentDateTimeUtc().addSecs(answer.value("expires_in"_L1).toInteger()),
            user.value("id"_L1).toString(), user.value("email"_L1).toString() };
        if (session.accessToken.isEmpty() || session.userID.isEmpty())
            return std::nullopt;
        if (!SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret)
            || !SecretStore::set(peer.apiKey, u"supabase"_s) || !claimHandle(peer, session))
            return std::nullopt;
        return session;
    }

    /// The first run's last step, done at the peer: an account without a handle keeps the program
    /// on that step, and its library and TV mode out of sight.
    static bool claimHandle(const PeerProcess& peer, const AccountSession& session)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(peer.baseUrl + u"/rest/v1/vimbo_profiles"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        request.setRawHeader("apikey", peer.apiKey.toUtf8());
        request.setRawHeader("Authorization", "Bearer " + session.accessToken.toUtf8());
        const QJsonObject row { { u"user_id"_s, session.userID }, { u"handle"_s, u"telephone"_s } };
        QNetworkReply* reply = network.post(request, QJsonDocument(row).toJson(QJsonDocument::Compact));
        const bool finished = TestWait::until([&] { return reply->isFinished(); }, 30s);
        const bool written = finished && reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        return written;
    }

    /// A playable film, padded to the size the library scanner takes.
    void writeFilm()
    {
        ASSERT_THAT(PlaybackFixtures::unavailable(), testing::IsEmpty());
        const QString path = films + u"/Dune.2021.1080p.WEB-DL.x264-GRP.mkv"_s;
        QDir().mkpath(films);
        ASSERT_TRUE(QFile::copy(PlaybackFixtures::path(u"Long.mkv"_s), path));
        QFile padded(path);
        ASSERT_TRUE(padded.open(QIODevice::ReadWrite) && padded.resize(25 * 1024 * 1024));
    }

    void configure(const PeerProcess& peer)
    {
        UserDefaults defaults;
        AppSettings settings(defaults);
        AppTest::keepLaunchOffline(settings, defaults, fake.baseUrl());
        defaults.setValue(u"account.url"_s, peer.baseUrl);
        // Posters need an image base that takes a size and a path.
        defaults.setValue(MetadataAddresses::TmdbImages.preference, fake.baseUrl().toString() + u"/t/p/"_s);
        settings.setMoviesFolder(QUrl::fromLocalFile(films));
        settings.setSeriesFolder(QUrl::fromLocalFile(series));
        QDir().mkpath(series);
        settings.setTmdbKey(u"cle-tmdb"_s);
        settings.setOmdbKey(u"cle-omdb"_s);
        settings.setShareOnLocalNetwork(true);
        ReleaseSearchEngine indexers(defaults);
        indexers.addSource(u"Index"_s, fake.baseUrl().toString() + u"/torznab/api"_s, u"cle"_s);
    }

    /// Sends what the phone sends, with the account's token.
    static void phonePost(int port, const QString& token, const QString& path, const QJsonObject& body)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        EXPECT_TRUE(TestWait::until([&] { return reply->isFinished(); }, 30s));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError)
            << path.toStdString() << ": " << reply->errorString().toStdString() << ", "
            << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() << " " << reply->readAll().toStdString();
        reply->deleteLater();
    }

    /// The program's output without the sound library's complaints of a machine with no sound card,
    /// which would fill the end of the log.
    QString programWords()
    {
        QStringList lines = program.output().split(u'\n');
        lines.removeIf([](const QString& line) { return line.startsWith(u"ALSA lib "_s); });
        return lines.join(u'\n');
    }

    /// The whole X screen, where the program's window is.
    static QImage grabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

    /// The first grab of the screen that `shows` accepts, or none within the ceiling.
    static std::optional<QImage> grabWhen(const std::function<bool(const QImage&)>& shows)
    {
        QImage image;
        if (!TestWait::until([&] { return shows(image = grabScreen()); }, 60s))
            return std::nullopt;
        return image;
    }

    /// Kept beside the other screens, to be looked at.
    static void keep(const QImage& image, const QString& name)
    {
        const QString folder = TestPaths::data(u"screens"_s);
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + u"/"_s + name + u".png"_s));
    }

    /// Pixels of the green that fills a card's "watched" badge.
    static qsizetype badgeGreen(const QImage& image)
    {
        qsizetype count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.green() > 150 && pixel.green() - pixel.red() > 70 && pixel.green() - pixel.blue() > 35)
                    ++count;
            }
        }
        return count;
    }

    static QString identifiedFilm()
    {
        auto db = SQLiteDatabase::openReader(VimboDatabase::defaultURL());
        if (!db)
            return {};
        auto rows = (*db)->query(u"SELECT id FROM media WHERE tmdb_id = 438631;"_s);
        return rows && !(*rows).isEmpty() ? (*rows).first().text(u"id"_s).value_or(QString()) : QString();
    }

    /// Runs xdotool; whether it succeeded, and its output.
    static std::optional<QString> xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(u"xdotool"_s, arguments);
        if (!tool.waitForFinished(30'000) || tool.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // A screen of the real program that breaks at run time fails the test too.
    void TearDown() override { EXPECT_THAT(QmlFaults::in(program.output()), testing::IsEmpty()); }

    TestSandbox sandbox;
    QString films = sandbox.path(u"Vidéos/Films"_s);
    QString series = sandbox.path(u"Vidéos/Séries"_s);
    FakeHttpServer fake;
    LaunchedProgram program;
};

} // namespace

TEST_F(PhoneStandIn, TheScriptWalksEveryRouteOfThePhoneAPI)
{
    PeerProcess peer;
    ASSERT_TRUE(peer.ready()) << peer.printedText.toStdString() << peer.process.readAllStandardError().toStdString();
    const std::optional<AccountSession> session = signUp(peer);
    ASSERT_TRUE(session);
    writeFilm();
    configure(peer);
    const int port = AppTest::freePort();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VIMBO_LOOPBACK_SERVER_PORT"_s, QString::number(port));
    program.launch(environment);
    ASSERT_TRUE(TestWait::until([] { return LaunchedProgram::identified().contains(438631); }, 90s))
        << program.output().toStdString();

    QProcess phone;
    phone.setProcessChannelMode(QProcess::MergedChannels);
    phone.start(u"python3"_s,
        { QStringLiteral(VIMBO_PHONE_SCRIPT), u"--base"_s, u"http://127.0.0.1:%1"_s.arg(port), u"--token"_s,
            session->accessToken, u"--database"_s, VimboDatabase::defaultURL() });
    // The fake servers answer from this event loop while the script runs.
    ASSERT_TRUE(TestWait::until([&] { return phone.state() == QProcess::NotRunning; }, 300s));
    // Only the failed checks and the program's last words: a log cut in its middle keeps its ends.
    const QStringList walked = QString::fromUtf8(phone.readAll()).split(u'\n', Qt::SkipEmptyParts);
    std::cout << walked.filter(QRegularExpression(u"^(FAIL|every check|\\d+ check)"_s)).join(u'\n').toStdString() << '\n';
    EXPECT_EQ(phone.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(phone.exitCode(), 0) << walked.filter(QRegularExpression(u"^(?!ok )"_s)).join(u'\n').toStdString()
                                   << "\n" << programWords().right(6000).toStdString();
    if (QGuiApplication::platformName() != u"xcb"_s)
        return;

    // On an X server (PhoneStandInUnderXvfb) the program's screens are kept to be looked at: the TV
    // mode the script left on, then the films screen with the title it marked watched.
    // The player's window goes a moment after the file closes; keys go to the main window alone.
    std::optional<QString> windows;
    ASSERT_TRUE(TestWait::until(
        [&] {
            windows = xdotool(
                { u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(program.process.processId()) });
            return windows && !windows->isEmpty() && !windows->contains(u'\n');
        },
        60s))
        << "the program shows these windows: " << windows.value_or(QString()).toStdString();
    const QString window = *windows;
    // TV mode is still once two grabs in a row are the same.
    QImage previous;
    const std::optional<QImage> tv = grabWhen([&](const QImage& image) { return std::exchange(previous, image) == image; });
    ASSERT_TRUE(tv) << "TV mode keeps moving";
    keep(*tv, u"phone-stand-in-tv-mode"_s);
    phonePost(port, session->accessToken, u"/api/tv"_s, { { u"action"_s, u"sortir"_s } });
    ASSERT_TRUE(xdotool({ u"windowfocus"_s, u"--sync"_s, window }));
    ASSERT_TRUE(xdotool({ u"key"_s, u"--window"_s, window, u"ctrl+2"_s }));
    // Nothing else on the films screen is that green: the mark the script made is on screen.
    const std::optional<QImage> marked = grabWhen([](const QImage& image) { return badgeGreen(image) > 150; });
    keep(marked.value_or(grabScreen()), u"phone-stand-in-films"_s);
    ASSERT_TRUE(marked) << "the films screen shows the phone's mark";
    // Taken back from the phone, its badge leaves the card.
    const QString film = identifiedFilm();
    ASSERT_FALSE(film.isEmpty());
    phonePost(port, session->accessToken, u"/api/watched"_s, { { u"mediaID"_s, film }, { u"vu"_s, false } });
    const qsizetype markedGreen = badgeGreen(*marked);
    const std::optional<QImage> unmarked
        = grabWhen([&](const QImage& image) { return markedGreen - badgeGreen(image) > 150; });
    keep(unmarked.value_or(grabScreen()), u"phone-stand-in-films-unmarked"_s);
    EXPECT_TRUE(unmarked) << "the films screen shows the mark's removal";
}
