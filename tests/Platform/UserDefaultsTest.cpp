/*
 * Checks the settings store against its file in a sandbox: what is written, what is read back, and
 * what happens to values of the wrong kind or a file that can't be read. Tests open a second store
 * to see what really reached the file, since the first could answer from memory. Registered
 * defaults belong to the store they were given to, and answer when the file holds no usable value.
 */
#include "Platform/UserDefaults.h"

#include "LogCapture.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class UserDefaultsTest : public ::testing::Test
{
protected:
    TestSandbox m_sandbox;
};

TEST_F(UserDefaultsTest, EveryKindSurvivesARestartOfTheStore)
{
    {
        UserDefaults store;
        store.setValue("flag", true);
        store.setValue("whole", qint64(9098));
        // This is 2^53 + 1: passed through a double it would come back as 9007199254740992 and
        // fail the check below.
        store.setValue("big", qint64(9'007'199'254'740'993)); // beyond a double's exact integers
        store.setValue("real", 0.92);
        store.setValue("text", QStringLiteral("fr-FR"));
        store.setValue("list", QJsonArray { "lea", "tom" });
        store.setValue("dictionary", QJsonObject { { "ssid", "Maison" } });
        // The length is given because the first byte is zero, where a C string would end. The 9
        // bytes are 00, ff, a space and the six letters.
        store.setData("data", QByteArray("\x00\xff chemin", 9));
    }
    // The first store is gone by now, so these answers come from the file.
    const UserDefaults store;

    EXPECT_TRUE(store.boolValue("flag"));
    EXPECT_EQ(store.integerValue("whole"), 9098);
    EXPECT_EQ(store.integerValue("big"), 9'007'199'254'740'993);
    EXPECT_DOUBLE_EQ(store.doubleValue("real"), 0.92);
    EXPECT_EQ(store.stringValue("text"), "fr-FR");
    EXPECT_EQ(store.stringListValue("list"), QStringList({ "lea", "tom" }));
    EXPECT_EQ(store.dictionaryValue("dictionary"), (QJsonObject { { "ssid", "Maison" } }));
    EXPECT_EQ(store.dataValue("data"), QByteArray("\x00\xff chemin", 9));
    // A number is no text, and data is no text either.
    EXPECT_EQ(store.stringValue("whole"), std::nullopt);
    EXPECT_EQ(store.stringValue("data"), std::nullopt);
    EXPECT_EQ(store.dataValue("text"), std::nullopt);
}

TEST_F(UserDefaultsTest, RegisteredValuesAnswerButAreNeverWritten)
{
    UserDefaults store;
    store.registerDefaults({ { "port", 9098 }, { "langue", "fr" } });

    EXPECT_EQ(store.integerValue("port"), 9098);
    EXPECT_EQ(store.stringValue("langue"), "fr");
    EXPECT_FALSE(store.contains("port"));
    // A key neither stored nor registered gives zero, false or nothing, according to the kind
    // asked for.
    EXPECT_EQ(store.integerValue("absent"), 0);
    EXPECT_FALSE(store.boolValue("absent"));
    EXPECT_EQ(store.stringValue("absent"), std::nullopt);

    // Storing another key makes the store write its file, which is when a registered value could
    // slip in with it.
    store.setValue("autre", 1);
    EXPECT_FALSE(UserDefaults().contains("port"));
}

TEST_F(UserDefaultsTest, StoredValueOfTheWrongKindIsPassedOverForTheRegisteredOne)
{
    UserDefaults store;
    store.registerDefaults({ { "port", 9098 }, { "flag", true }, { "langue", "fr" } });
    store.setValue("port", "abc");
    store.setValue("flag", QJsonArray());
    store.setValue("langue", 3);

    EXPECT_EQ(store.integerValue("port"), 9098);
    EXPECT_TRUE(store.boolValue("flag"));
    EXPECT_EQ(store.stringValue("langue"), "fr");
    // contains() tells whether the key is stored, even when its value is of the wrong kind and the
    // registered one answers.
    EXPECT_TRUE(store.contains("port"));
}

TEST_F(UserDefaultsTest, NullOrRemovalDeletesTheKey)
{
    UserDefaults store;
    store.setValue("a", 1);
    store.setData("b", "x");

    // A null value removes the key instead of storing a null.
    store.setValue("a", QJsonValue());
    store.remove("b");

    // Opened while the first store still lives, so both removals must already be in the file.
    const UserDefaults reopened;
    EXPECT_FALSE(reopened.contains("a"));
    EXPECT_FALSE(reopened.contains("b"));
}

TEST_F(UserDefaultsTest, UnreadableFileIsKeptAsideNotOverwritten)
{
    // The broken file must be there before the store is built, so that the store meets it.
    const QString path = UserDefaults::defaultFilePath();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ tronqué");
    }
    LogCapture log;

    UserDefaults store;
    store.setValue("a", 1);

    // The new value is found under the usual name, so a fresh file has taken the broken one's
    // place.
    EXPECT_EQ(UserDefaults().integerValue("a"), 1);
    // The end of the name varies, hence the pattern; exactly one copy must exist, with its bytes
    // unchanged.
    const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({ "preferences.json.illisible-*" });
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(path).absolutePath() + '/' + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "{ tronqué");
    EXPECT_TRUE(log.contains(QStringLiteral("Réglages illisibles")));
}

} // namespace
