/*
 * Runs the search engine's source list and indexer settings against real files in a sandbox,
 * looking both at the engine and at what it left on disk. Changes go through the engine; the saved
 * list, the credential store or a second engine over the same files then confirm them. The list
 * and the keys are stored apart, and a restarted engine has to join them again.
 */
#include "Services/Download/ReleaseSearchEngine.h"

#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ReleaseSearchEngineTest : public ::testing::Test
{
protected:
    ReleaseSearchEngineTest() { engine = restart(); }

    /// A new run of the program over the same files.
    std::unique_ptr<ReleaseSearchEngine> restart()
    {
        // The engine is built on *defaults, so it goes before the settings object is replaced; on
        // the first call, from the constructor, it is still null and reset does nothing.
        engine.reset();
        defaults = std::make_unique<UserDefaults>();
        return std::make_unique<ReleaseSearchEngine>(*defaults);
    }
    // Reads the file itself instead of asking the engine. A file without a custom array also gives
    // an empty result.
    [[nodiscard]] static QJsonArray savedList()
    {
        QFile file(ReleaseSearchEngine::filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object().value("custom").toArray();
    }
    static void writeList(const QByteArray& content)
    {
        QFile file(ReleaseSearchEngine::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    [[nodiscard]] static std::optional<QString> storedKey(const TorznabSource& source)
    {
        return SecretStore::get(ReleaseSearchEngine::secretAccount(source.id));
    }

    // Declaration order matters: destruction runs backwards, the engine first, then the settings
    // it was built on, and the sandbox last.
    TestSandbox sandbox;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ReleaseSearchEngine> engine;
};

TEST_F(ReleaseSearchEngineTest, FirstStartHasNoSourceTheLocalProwlarrAndNoKey)
{
    EXPECT_TRUE(engine->sources().isEmpty());
    // The default address is reported without being stored: neither the setting nor the list file
    // exists after a first start.
    EXPECT_EQ(engine->prowlarrURL(), ReleaseSearchEngine::DefaultProwlarrURL);
    EXPECT_TRUE(engine->prowlarrKey().isEmpty());
    EXPECT_FALSE(defaults->contains(ReleaseSearchEngine::ProwlarrURLKey));
    EXPECT_FALSE(QFile::exists(ReleaseSearchEngine::filePath()));
}

TEST_F(ReleaseSearchEngineTest, AddingTrimsSpacesAndTabsButNotLineBreaksAndNamesTheNameless)
{
    // An endpoint of nothing but spaces and tabs adds no source, even with a name and a key.
    engine->addSource("Jackett", " \t ", "k");
    EXPECT_TRUE(engine->sources().isEmpty());

    engine->addSource("", "\thttp://127.0.0.1:9117/api ", " \tcle\t ");
    engine->addSource("  ", "http://127.0.0.1:9117/api\n", "");
    engine->addSource("", "http://127.0.0.1:9117/other", "");

    const QList<TorznabSource> sources = engine->sources();
    ASSERT_EQ(sources.size(), 3);
    // An empty name is replaced by the position in the list, so the third source becomes Indexeur
    // 3 although the second has a name. Two spaces count as a name, because names are not trimmed.
    EXPECT_EQ(sources.at(0).name, "Indexeur 1");
    EXPECT_EQ(sources.at(0).endpoint, "http://127.0.0.1:9117/api");
    EXPECT_EQ(sources.at(0).apiKey, "cle");
    EXPECT_TRUE(sources.at(0).isEnabled);
    EXPECT_EQ(sources.at(1).name, "  ");
    EXPECT_EQ(sources.at(1).endpoint, "http://127.0.0.1:9117/api\n");
    EXPECT_EQ(sources.at(2).name, "Indexeur 3");
}

TEST_F(ReleaseSearchEngineTest, ListIsSavedWithoutKeysAndKeysGoToTheCredentialsFile)
{
    QSignalSpy changed(engine.get(), &ReleaseSearchEngine::sourcesChanged);
    engine->addSource("Jackett", "http://127.0.0.1:9117/api", "cle-secrete");
    const TorznabSource source = engine->sources().first();

    EXPECT_EQ(changed.count(), 1);
    const QJsonArray list = savedList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().toObject().keys(), QStringList({ "endpoint", "id", "isEnabled", "name" }));
    EXPECT_EQ(list.first().toObject().value("id").toString(), source.id.toString(QUuid::WithoutBraces).toUpper());
    QFile file(ReleaseSearchEngine::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("cle-secrete"));
    EXPECT_EQ(storedKey(source), "cle-secrete");

    engine = restart();
    // TorznabSource equality includes the key, so this also shows that the key is read back from
    // the credential store.
    EXPECT_EQ(engine->sources(), QList<TorznabSource>({ source }));

    engine->removeSource(source.id);
    EXPECT_TRUE(engine->sources().isEmpty());
    EXPECT_TRUE(savedList().isEmpty());
    EXPECT_EQ(storedKey(source), std::nullopt);
}

TEST_F(ReleaseSearchEngineTest, EditingASourceSavesAtOnceAndAnEmptyKeyLeavesTheCredentials)
{
    engine->addSource("Jackett", "http://127.0.0.1:9117/api", "cle");
    QList<TorznabSource> edited = engine->sources();
    edited.first().apiKey.clear();
    edited.first().name = "Jackett local";

    engine->setSources(edited);

    // An empty key removes the stored one instead of saving an empty text.
    EXPECT_EQ(storedKey(edited.first()), std::nullopt);
    EXPECT_EQ(savedList().first().toObject().value("name").toString(), "Jackett local");
}

TEST_F(ReleaseSearchEngineTest, TogglingFlipsTheSourceAndEnabledSourcesFollow)
{
    engine->addSource("A", "http://127.0.0.1:1/api", "");
    engine->addSource("B", "http://127.0.0.1:2/api", "");
    const QUuid first = engine->sources().first().id;

    engine->toggleSource(first);
    engine->toggleSource(QUuid::createUuid());

    EXPECT_FALSE(engine->sources().first().isEnabled);
    ASSERT_EQ(engine->enabledSources().size(), 1);
    EXPECT_EQ(engine->enabledSources().first().name, "B");
    // restart() leaves the member engine null and hands over a new one that lives for this
    // expression alone, so nothing may use engine afterwards.
    EXPECT_FALSE(restart()->sources().first().isEnabled);
}

TEST_F(ReleaseSearchEngineTest, UnreadableListStartsEmptyAndIsKeptAsideAtTheNextSave)
{
    // Valid JSON, but its entry has no isEnabled, which is enough to make the list unreadable; the
    // original bytes must survive the next save.
    const QByteArray unreadable
        = R"({"custom":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"A","endpoint":"http://a"}]})";
    writeList(unreadable);

    engine = restart();
    EXPECT_TRUE(engine->sources().isEmpty());
    engine->addSource("B", "http://127.0.0.1:2/api", "");

    EXPECT_EQ(savedList().size(), 1);
    QFile aside(ReleaseSearchEngine::filePath() + ".illisible");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), unreadable);
}

TEST_F(ReleaseSearchEngineTest, ProwlarrAddressAndKeyAreStoredAtOnceEvenEmpty)
{
    engine->setProwlarrURL("");
    engine->setProwlarrKey("cle-prowlarr");
    EXPECT_EQ(SecretStore::get("prowlarr"), "cle-prowlarr");

    engine = restart();
    // An empty address is a stored choice, so the default does not come back, while an empty key
    // deletes the credential.
    EXPECT_EQ(engine->prowlarrURL(), "");
    EXPECT_EQ(engine->prowlarrKey(), "cle-prowlarr");

    engine->setProwlarrKey("");
    EXPECT_EQ(SecretStore::get("prowlarr"), std::nullopt);
}

} // namespace
