// The Torznab and Prowlarr rows of the sources page, against a fake Prowlarr on loopback and a
// sandboxed home holding Prowlarr's configuration.
#include "Settings/IndexerSettings.h"

#include "FakeHttpServer.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The second entry leaves out "enable", and the first import still reports two additions.
const QByteArray TwoIndexers = R"([{"id": 7, "name": "gamma", "enable": true}, {"id": 3, "name": "Alpha"}])";

class IndexerSettingsTest : public ::testing::Test
{
protected:
    IndexerSettingsTest()
    {
        // This route answers from the start and without a key, so when the first detection finds
        // nothing it is for want of the configuration file, not of a server.
        prowlarr.route("GET", "/ping", FakeResponse::text("pong"));
        // The accepted key is the one writeLocalConfig() puts on disk; any other gets the 401 on
        // which the refused key's message rests.
        prowlarr.route("GET", "/api/v1/indexer", [](const RecordedRequest& request) {
            return request.queryValue("apikey") == "cle-locale" ? FakeResponse::json(TwoIndexers)
                                                                : FakeResponse::json("{}", 401);
        });
        search = std::make_unique<ReleaseSearchEngine>(defaults, prowlarr.baseUrl().toString());
        page.setSearch(search.get());
    }

    // ASSERT_TRUE returns from the function it stands in, which must therefore be void. A failure
    // here ends this helper, not the test that called it.
    void writeLocalConfig() const
    {
        const QString path = sandbox.path(u"home/.config/Prowlarr/config.xml"_s);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The key is what the tests draw from this file; the fake server's address is given to the
        // engine in the constructor.
        file.write("<Config><Port>9696</Port><ApiKey>cle-locale</ApiKey></Config>");
    }

    // Members are destroyed in reverse order: the page goes before the engine it points to, and
    // the engine before the defaults and the server it was built on.
    TestSandbox sandbox;
    FakeHttpServer prowlarr;
    UserDefaults defaults;
    std::unique_ptr<ReleaseSearchEngine> search;
    IndexerSettings page;
};

TEST_F(IndexerSettingsTest, DetectionTakesTheLocalKeyThenImportsAndCountsUpdates)
{
    QCoro::waitFor(page.runDetection());
    EXPECT_EQ(page.importMessage(), IndexerSettings::NotDetected);
    EXPECT_FALSE(page.canImport());

    writeLocalConfig();
    // The same page detects again after a failure; only the file on disk has changed in between.
    QCoro::waitFor(page.runDetection());
    EXPECT_EQ(page.importMessage(), IndexerSettings::Detected);
    EXPECT_EQ(search->prowlarrKey(), u"cle-locale"_s);
    ASSERT_TRUE(page.canImport());

    QCoro::waitFor(page.runImport());
    EXPECT_EQ(page.importMessage(), u"2 ajoutés, 0 mis à jour."_s);
    EXPECT_FALSE(page.isImporting());
    ASSERT_EQ(page.sources().size(), 2);
    // The rows handed to the view do not carry the source's key.
    EXPECT_FALSE(page.sources()[0].toMap().contains(u"apiKey"_s));

    // The server lists the same two indexers again, so both count as updates and the list does not
    // double. Zero takes the singular in French, hence "0 ajouté".
    QCoro::waitFor(page.runImport());
    EXPECT_EQ(page.importMessage(), u"0 ajouté, 2 mis à jour."_s);
}

TEST_F(IndexerSettingsTest, ARefusedKeyShowsTheEnginesMessageAndTheLineStaysUntilReplaced)
{
    search->setProwlarrKey(u" "_s);
    EXPECT_TRUE(page.canImport()); // any character, a space included
    // The key goes straight to the engine, with no detection, and the fake server answers 401 to
    // it.
    search->setProwlarrKey(u"mauvaise"_s);
    QCoro::waitFor(page.runImport());
    EXPECT_TRUE(page.importMessage().startsWith(u"Clé refusée par Prowlarr."_s)) << page.importMessage().toStdString();
    EXPECT_TRUE(page.sources().isEmpty());
}

TEST_F(IndexerSettingsTest, TheSheetKeepsItsTextsOnCancelAndEmptiesThemOnAdd)
{
    page.setAddingSource(true);
    page.setNewName(u""_s);
    page.setNewEndpoint(u" \t "_s);
    EXPECT_FALSE(page.canAdd());
    // Called although canAdd() is false: addSource() must itself refuse an endpoint made of
    // blanks.
    page.addSource();
    EXPECT_TRUE(search->sources().isEmpty());

    page.setNewEndpoint(u" http://127.0.0.1:9117/api "_s);
    page.setNewKey(u"cle"_s);
    page.setAddingSource(false);
    page.setAddingSource(true);
    EXPECT_EQ(page.newKey(), u"cle"_s);
    ASSERT_TRUE(page.canAdd());
    page.addSource();
    EXPECT_FALSE(page.isAddingSource());
    EXPECT_TRUE(page.newEndpoint().isEmpty() && page.newKey().isEmpty() && page.newName().isEmpty());
    ASSERT_EQ(search->sources().size(), 1);
    // A copy, so that its id can still be used after the source is switched off and removed from
    // the engine's list.
    const TorznabSource added = search->sources()[0];
    // An empty name is replaced by a numbered one, and the endpoint loses the blanks typed around
    // it.
    EXPECT_EQ(added.name, u"Indexeur 1"_s);
    EXPECT_EQ(added.endpoint, u"http://127.0.0.1:9117/api"_s);

    page.toggleSource(added.id);
    EXPECT_FALSE(page.sources()[0].toMap().value(u"isEnabled"_s).toBool());
    page.removeSource(added.id);
    EXPECT_TRUE(page.sources().isEmpty());
}

} // namespace
