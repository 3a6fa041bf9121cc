// No phone app is part of the project: a script stands in for it against the real program, which
// runs in a private HOME, signed in at the backend's test peer, with its phone server on loopback,
// a fake TMDB and a fake Torznab indexer, a generated film and its download daemon kept offline.
#include "AppTestSupport.h"
#include "LaunchedProgram.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/UserDefaults.h"
#include "PlaybackFixtures.h"
#include "QmlFaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <gmock/gmock.h>
#include <iostream>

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
            || !SecretStore::set(peer.apiKey, u"supabase"_s))
            return std::nullopt;
        return session;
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
    const QString walked = QString::fromUtf8(phone.readAll());
    std::cout << walked.toStdString();
    EXPECT_EQ(phone.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(phone.exitCode(), 0) << walked.toStdString() << program.output().toStdString();
}
