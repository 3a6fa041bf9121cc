#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Models/FrenchText.h"
#include "NamedPipe.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/ProwlarrImporter.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

using TestTasks::drive;

namespace {

using Detection = Result<std::optional<QString>, TorznabError>;

Detection found(const QString& address)
{
    return std::optional<QString>(address);
}

const Detection NotFound = std::optional<QString>();

const QByteArray ThreeIndexers = R"([
  {"id": 7, "name": "gamma", "enable": true, "protocol": "torrent"},
  {"id": 3, "name": "Alpha", "enable": false},
  {"id": 5, "name": "beta"},
  {"id": 9, "enable": true},
  {"id": "x", "name": "sans numéro"}
])";

/// An address on this machine where nothing listens.
QString closedAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
}

class ProwlarrImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prowlarr.route("GET", "/ping", FakeResponse::text("pong"));
        prowlarr.route("GET", "/api/v1/indexer", [](const RecordedRequest& request) {
            return request.queryValue("apikey") == "cle-prowlarr" ? FakeResponse::json(ThreeIndexers)
                                                                  : FakeResponse::json("{}", 401);
        });
    }

    [[nodiscard]] QString root() const { return prowlarr.baseUrl().toString(); }
    /// The registry, with the fake Prowlarr standing for the local default address.
    ReleaseSearchEngine& registry()
    {
        if (!engine)
            engine = std::make_unique<ReleaseSearchEngine>(defaults, root());
        return *engine;
    }
    void writeConfig(const QString& place, const QByteArray& content) const
    {
        QFile file(sandbox.path("home/" + place));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    template <typename T> T run(QCoro::Task<T> task) { return drive(std::move(task), clock); }
    /// The key read from this machine's Prowlarr configuration, none when there is none.
    std::optional<QString> localKey()
    {
        const Detection key = run(ProwlarrImporter::localAPIKey());
        EXPECT_TRUE(key.ok()) << key.error().message.toStdString();
        return key ? *key : std::nullopt;
    }
    [[nodiscard]] QStringList sourceNames() const
    {
        QStringList names;
        for (const TorznabSource& source : engine->sources())
            names.append(source.name);
        return names;
    }

    TestSandbox sandbox;
    TestClock clock;
    FakeHttpServer prowlarr;
    QNetworkAccessManager network;
    UserDefaults defaults;
    std::unique_ptr<ReleaseSearchEngine> engine;
};

const QString MacConfig = QStringLiteral("Library/Application Support/Prowlarr/config.xml");
const QString LinuxConfig = QStringLiteral(".config/Prowlarr/config.xml");

TEST(ProwlarrRoot, KeepsSchemeHostAndPortOnly)
{
    struct Case
    {
        const char* address;
        std::optional<QString> root;
    };
    const Case cases[] = {
        { "127.0.0.1:9696", "http://127.0.0.1:9696" },
        { " \thttps://prowlarr.lan:443/prowlarr/?x=1#f ", "https://prowlarr.lan:443" },
        { "http://user:motdepasse@localhost:9696/sub", "http://localhost:9696" },
        { "HTTP://LocalHost", "http://localhost" },
        { "   ", std::nullopt },
        { "http://", std::nullopt },
        { "ftp://prowlarr.lan", std::nullopt },
        { "file:///etc/passwd", std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> root = ProwlarrImporter::normalizedRoot(c.address);
        EXPECT_EQ(root ? std::optional(root->toString()) : std::nullopt, c.root) << c.address;
    }
}

TEST(ProwlarrRoot, ThisMachineIsLocalhostOrLoopback)
{
    for (const char* local :
        { "http://localhost:9696", "http://127.0.0.1", "http://127.8.9.10:1", "http://[::1]:9696" })
        EXPECT_TRUE(ProwlarrImporter::isOnThisMachine(QUrl(local))) << local;
    for (const char* remote : { "http://192.168.1.20:9696", "http://prowlarr.lan", "http://localhost.evil.example",
             "http://[::ffff:8.8.8.8]" })
        EXPECT_FALSE(ProwlarrImporter::isOnThisMachine(QUrl(remote))) << remote;
}

TEST_F(ProwlarrImportTest, PingAnsweredBelow500CountsAsReachable)
{
    struct Case
    {
        int status;
        bool reachable;
    };
    for (const Case c : { Case { 200, true }, Case { 401, true }, Case { 499, true }, Case { 500, false } }) {
        prowlarr.route("GET", "/ping", FakeResponse::text("", c.status));
        EXPECT_EQ(run(ProwlarrImporter::isReachable(network, root() + "/sous/chemin")), c.reachable) << c.status;
        EXPECT_EQ(prowlarr.requests().last().path, "/ping");
        EXPECT_EQ(prowlarr.requests().last().header("User-Agent"), "Vimbo");
    }
    EXPECT_FALSE(run(ProwlarrImporter::isReachable(network, closedAddress())));
    EXPECT_FALSE(run(ProwlarrImporter::isReachable(network, "")));
}

TEST_F(ProwlarrImportTest, IndexerListIsSortedByNameAndSkipsElementsWithoutIdOrName)
{
    const auto indexers = run(ProwlarrImporter::fetchIndexers(network, root() + "/ignore", "cle-prowlarr"));

    ASSERT_TRUE(indexers.ok());
    EXPECT_EQ(*indexers, QList<ProwlarrIndexer>({ { 3, "Alpha", false }, { 5, "beta", true }, { 7, "gamma", true } }));
    EXPECT_EQ(prowlarr.requests().last().path, "/api/v1/indexer");
}

TEST_F(ProwlarrImportTest, ListFailuresGiveTheirFrenchMessage)
{
    struct Case
    {
        const char* name;
        QString address;
        QString key;
        FakeResponse response;
        QString message;
    };
    const Case cases[] = {
        { "blankAddress", " ", "k", FakeResponse::json("[]"), "Adresse de Prowlarr illisible." },
        { "noKey", "", "", FakeResponse::json("[]"),
            "La clé d'API de Prowlarr est nécessaire pour lister les indexeurs." },
        { "refused", "", "k", FakeResponse::json("{}", 403),
            "Clé refusée par Prowlarr. Utilisez sa clé à lui (Réglages › Général › Clé d'API), pas celle d'un "
            "tracker." },
        { "serverError", "", "k", FakeResponse::json("{}", 503), "L'indexeur a renvoyé une erreur 503." },
        { "object", "", "k", FakeResponse::json(R"({"message":"erreur"})"),
            "Réponse inattendue : est‑ce bien une instance Prowlarr ?" },
        { "arrayOfNumbers", "", "k", FakeResponse::json("[1,2]"),
            "Réponse inattendue : est‑ce bien une instance Prowlarr ?" },
    };
    for (const Case& c : cases) {
        prowlarr.route("GET", "/api/v1/indexer", c.response);
        const QString address = c.address.isEmpty() ? root() : c.address;
        const auto result = run(ProwlarrImporter::fetchIndexers(network, address, c.key));
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().description(), c.message) << c.name;
    }
}

TEST_F(ProwlarrImportTest, LocalKeyComesFromTheFirstConfigurationWithANonBlankKey)
{
    EXPECT_EQ(localKey(), std::nullopt);

    writeConfig(MacConfig, "<Config><ApiKey>  \n </ApiKey></Config>");
    writeConfig(LinuxConfig, "<Config>\n  <Port>9696</Port>\n  <ApiKey>\n   cle-linux  \n</ApiKey>\n</Config>");
    EXPECT_EQ(localKey(), "cle-linux");

    writeConfig(MacConfig, "<Config><ApiKey>cle-mac</ApiKey></Config>");
    EXPECT_EQ(localKey(), "cle-mac");

    writeConfig(MacConfig, "<Config><ApiKey>sans fin</Config>");
    EXPECT_EQ(localKey(), "cle-linux");
}

TEST_F(ProwlarrImportTest, DetectionFallsBackToTheLocalDefaultAndTakesTheConfigurationKey)
{
    defaults.setValue(ReleaseSearchEngine::ProwlarrURLKey, closedAddress());
    writeConfig(LinuxConfig, "<Config><ApiKey>cle-prowlarr</ApiKey></Config>");

    EXPECT_EQ(run(registry().detectProwlarr()), found(root()));

    EXPECT_EQ(registry().prowlarrURL(), root());
    EXPECT_EQ(defaults.stringValue(ReleaseSearchEngine::ProwlarrURLKey), root());
    EXPECT_EQ(registry().prowlarrKey(), "cle-prowlarr");
    EXPECT_EQ(SecretStore::get("prowlarr"), "cle-prowlarr");
}

TEST_F(ProwlarrImportTest, DetectionNeverReplacesAKeyAndNeedsOne)
{
    registry().setProwlarrKey("cle-choisie");
    writeConfig(LinuxConfig, "<Config><ApiKey>cle-fichier</ApiKey></Config>");
    EXPECT_EQ(run(registry().detectProwlarr()), found(root()));
    EXPECT_EQ(registry().prowlarrKey(), "cle-choisie");

    registry().setProwlarrKey("");
    QFile::remove(sandbox.path("home/" + LinuxConfig));
    EXPECT_EQ(run(registry().detectProwlarr()), NotFound);
}

// Prowlarr's configuration file belongs to another program: one that is no regular file (a named
// pipe would hold its reader for ever) or larger than any real one is not read, and the detection
// says so, unless the other place gives the key.
TEST_F(ProwlarrImportTest, AConfigurationThatIsNoFileToReadIsNotWaitedForAndSaidSo)
{
    const QByteArray key = "<Config><ApiKey>cle-prowlarr</ApiKey></Config>";
    const QString file = FrenchText::quoted(QString("~/") + MacConfig);
    const QString notRegular = "Le fichier de configuration de Prowlarr " + file
        + " n'est pas un fichier ordinaire : sa clé n'a pas été lue.";
    const QString path = sandbox.path("home/" + MacConfig);
    struct Case
    {
        const char* name;
        std::function<void()> make;
        Detection detected;
    };
    const Case cases[] = {
        { "namedPipe", [&] { ASSERT_TRUE(NamedPipe(path).made()); }, TorznabError { notRegular } },
        { "folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, TorznabError { notRegular } },
        { "overTheCap", [&] { writeConfig(MacConfig, key.leftJustified(ProwlarrImporter::ConfigBytes + 1, ' ')); },
            TorznabError {
                "Le fichier de configuration de Prowlarr " + file + " dépasse 64 Kio : sa clé n'a pas été lue." } },
        { "atTheCap", [&] { writeConfig(MacConfig, key.leftJustified(ProwlarrImporter::ConfigBytes, ' ')); },
            found(root()) },
    };
    for (const Case& c : cases) {
        QDir(path).removeRecursively();
        QFile::remove(path);
        registry().setProwlarrKey("");
        c.make();
        // Watched as a pipe: a reader held at the place past a wait's ceiling is let go.
        const NamedPipe place(path);
        std::optional<Detection> detected;
        EXPECT_TRUE(place.endsHereWithoutAWriter([&] { detected = run(registry().detectProwlarr()); })) << c.name;
        EXPECT_EQ(*detected, c.detected) << c.name;
    }

    QFile::remove(path);
    const NamedPipe pipe(path);
    ASSERT_TRUE(pipe.made());
    writeConfig(LinuxConfig, key);
    registry().setProwlarrKey("");
    std::optional<Detection> detected;
    EXPECT_TRUE(pipe.endsHereWithoutAWriter([&] { detected = run(registry().detectProwlarr()); }));
    EXPECT_EQ(*detected, found(root())) << "the other place's key is taken";
    EXPECT_EQ(registry().prowlarrKey(), "cle-prowlarr");
}

TEST_F(ProwlarrImportTest, NothingAnsweringChangesNothing)
{
    const QString closed = closedAddress();
    engine = std::make_unique<ReleaseSearchEngine>(defaults, closed);
    engine->setProwlarrURL("http://127.0.0.1:1");

    EXPECT_EQ(run(engine->detectProwlarr()), NotFound);
    EXPECT_EQ(engine->prowlarrURL(), "http://127.0.0.1:1");
}

TEST_F(ProwlarrImportTest, ImportAddsThenUpdatesKeepingTheUsersSwitches)
{
    registry().setProwlarrKey("cle-prowlarr");

    const auto first = run(registry().importFromProwlarr());
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(*first, (ProwlarrImportCount { 3, 0 }));
    EXPECT_EQ(sourceNames(), QStringList({ "Alpha", "beta", "gamma" }));
    const TorznabSource alpha = engine->sources().first();
    EXPECT_EQ(alpha.endpoint, root() + "/3/api");
    EXPECT_FALSE(alpha.isEnabled);
    EXPECT_EQ(alpha.apiKey, "cle-prowlarr");
    EXPECT_EQ(SecretStore::get(ReleaseSearchEngine::secretAccount(alpha.id)), "cle-prowlarr");

    engine->toggleSource(alpha.id);
    const auto second = run(registry().importFromProwlarr());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, (ProwlarrImportCount { 0, 3 }));
    EXPECT_EQ(engine->sources().size(), 3);
    EXPECT_EQ(engine->sources().first().id, alpha.id);
    EXPECT_TRUE(engine->sources().first().isEnabled);
}

TEST_F(ProwlarrImportTest, ImportUpdatesAHandMadeSourceWithTheSameEndpointOnly)
{
    registry().setProwlarrKey("cle-prowlarr");
    registry().addSource("Mon Alpha", root() + "/3/api", "ancienne");
    registry().addSource("Beta à la main", root() + "/5/api/", "");

    const auto result = run(registry().importFromProwlarr());

    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, (ProwlarrImportCount { 2, 1 }));
    EXPECT_EQ(sourceNames(), QStringList({ "Alpha", "Beta à la main", "beta", "gamma" }));
    EXPECT_EQ(engine->sources().first().apiKey, "cle-prowlarr");
    EXPECT_TRUE(engine->sources().first().isEnabled);
}

TEST_F(ProwlarrImportTest, FailedFetchChangesNothing)
{
    registry().setProwlarrKey("mauvaise-cle");
    registry().addSource("A", "http://127.0.0.1:1/api", "");

    const auto result = run(registry().importFromProwlarr());

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(sourceNames(), QStringList({ "A" }));
}

TEST_F(ProwlarrImportTest, KeyOfThisMachinesProwlarrIsNeverSentElsewhere)
{
    writeConfig(LinuxConfig, "<Config><ApiKey>cle-locale</ApiKey></Config>");
    registry().setProwlarrURL("http://prowlarr.example:9696");
    registry().setProwlarrKey("cle-locale");

    const auto result = run(registry().importFromProwlarr());

    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().message.contains("adresse locale"));
    EXPECT_TRUE(engine->sources().isEmpty());
    EXPECT_TRUE(prowlarr.requests().isEmpty());
}

// The address changed to a remote host while the list was on its way: the indexers still point at
// the Prowlarr that listed them, and the local key goes nowhere else.
TEST_F(ProwlarrImportTest, AnAddressChangedDuringTheFetchTakesNoKeyAway)
{
    writeConfig(LinuxConfig, "<Config><ApiKey>cle-prowlarr</ApiKey></Config>");
    registry().setProwlarrKey("cle-prowlarr");
    prowlarr.route("GET", "/api/v1/indexer", [this](const RecordedRequest&) {
        registry().setProwlarrURL("http://prowlarr.example:9696");
        registry().setProwlarrKey("cle-distante");
        return FakeResponse::json(ThreeIndexers);
    });

    const auto result = run(registry().importFromProwlarr());

    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, (ProwlarrImportCount { 3, 0 }));
    for (const TorznabSource& source : engine->sources()) {
        EXPECT_TRUE(source.endpoint.startsWith(root() + "/")) << source.endpoint.toStdString();
        EXPECT_EQ(source.apiKey, "cle-prowlarr");
    }
}

} // namespace
