/*
 * Checks how failures are counted for each source, when they block it, when they expire, and what
 * reaches the JSON file. Each test has its own sandbox and a clock moved by hand. The fixture
 * starts with one SourceReputation, and restart() builds another over the same file to show what
 * was really saved. The file is read at construction, so a test that writes it by hand must call
 * restart() afterwards.
 */
#include "Services/Download/SourceReputation.h"

#include "Models/JsonDate.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

class SourceReputationTest : public ::testing::Test
{
protected:
    /// A new run of the program over the same file.
    std::unique_ptr<SourceReputation> restart() { return std::make_unique<SourceReputation>(clock); }

    [[nodiscard]] QByteArray fileContent() const
    {
        QFile file(SourceReputation::defaultFilePath());
        // A missing file reads as empty bytes, and so as an empty object in fileObject().
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    [[nodiscard]] QJsonObject fileObject() const { return QJsonDocument::fromJson(fileContent()).object(); }
    void writeFile(const QByteArray& content) const
    {
        QFile file(SourceReputation::defaultFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void writeRecord(const QString& source, int failures, const QDateTime& last) const
    {
        const QJsonObject record { { "failures", failures }, { "last", JsonDate::toJson(last) } };
        // Replaces the whole file with one record, indented, whereas the class writes compact
        // JSON; both forms have to load.
        writeFile(QJsonDocument(QJsonObject { { source, record } }).toJson());
    }

    TestSandbox sandbox;
    TestClock clock;
    // The initialiser calls restart(), which uses the clock and the file's location, so this must
    // stay declared after the sandbox and the clock.
    std::unique_ptr<SourceReputation> reputation = restart();
};

TEST_F(SourceReputationTest, OneFailureTroublesThreeBlockAndASuccessForgetsAll)
{
    reputation->recordFailure("Nyaa");
    EXPECT_EQ(reputation->failures("Nyaa"), 1);
    EXPECT_TRUE(reputation->troubled().contains("Nyaa"));
    EXPECT_FALSE(reputation->isBlocked("Nyaa"));

    reputation->recordFailure("Nyaa");
    reputation->recordFailure("Nyaa");
    EXPECT_TRUE(reputation->isBlocked("Nyaa"));

    reputation->recordSuccess("Nyaa");
    EXPECT_EQ(reputation->failures("Nyaa"), 0);
    EXPECT_FALSE(reputation->troubled().contains("Nyaa"));
    EXPECT_FALSE(reputation->isBlocked("Nyaa"));
    // A success removes the record rather than leaving it with a count of 0.
    EXPECT_FALSE(fileObject().contains("Nyaa"));
}

TEST_F(SourceReputationTest, RecordsSurviveARestartWithTheirDateInTheFileForm)
{
    reputation->recordFailure("Nyaa");
    // Sets the two failures apart, so that the date checked below can only be that of the latest
    // one.
    clock.advance(10s);
    reputation->recordFailure("Nyaa");
    reputation->recordFailure("Jackett");

    const QJsonObject nyaa = fileObject().value("Nyaa").toObject();
    EXPECT_EQ(nyaa.value("failures").toInt(), 2);
    EXPECT_EQ(JsonDate::fromJson(nyaa.value("last")), clock.now());
    EXPECT_FALSE(fileContent().contains('\n')); // compact
    // Other users of the machine must have no read permission on the file.
    EXPECT_EQ(QFileInfo(SourceReputation::defaultFilePath()).permissions() & QFileDevice::ReadOther, 0);

    const auto next = restart();
    EXPECT_EQ(next->failures("Nyaa"), 2);
    EXPECT_EQ(next->troubled(), QSet<QString>({ "Nyaa", "Jackett" }));
}

TEST_F(SourceReputationTest, ARecordExpiresAWeekAfterItsLastFailure)
{
    struct Case
    {
        std::chrono::seconds age;
        bool kept;
    };
    // 604800 s is 7 × 24 × 3600: a record exactly a week old has already expired, and one a second
    // younger is kept.
    const Case cases[] = { { 8 * 24h, false }, { 604800s, false }, { 604799s, true } };
    for (const Case& c : cases) {
        writeRecord("Nyaa", 2, clock.now().addSecs(-c.age.count()));
        const auto next = restart();
        EXPECT_EQ(next->troubled().contains("Nyaa"), c.kept) << c.age.count();
        EXPECT_EQ(fileObject().contains("Nyaa"), true) << "loading alone does not rewrite the file";

        // Any change writes out the records held in memory, so this is when an expired one leaves
        // the file. The next case starts clean because writeRecord replaces everything.
        next->recordFailure("Autre");
        EXPECT_EQ(fileObject().contains("Nyaa"), c.kept) << c.age.count();
    }
}

TEST_F(SourceReputationTest, AFailureAgainRestartsTheWeekAndKeepsCounting)
{
    reputation->recordFailure("Nyaa");
    clock.advance(6 * 24h);
    reputation->recordFailure("Nyaa");
    clock.advance(6 * 24h);

    // Twelve days after the first failure but only six after the second: a week counted from the
    // first would have lost the record.
    EXPECT_EQ(restart()->failures("Nyaa"), 2);
}

TEST_F(SourceReputationTest, ASuccessWithoutRecordWritesNothingButForgivingAlwaysWrites)
{
    reputation->recordSuccess("Nyaa");
    EXPECT_FALSE(QFile::exists(SourceReputation::defaultFilePath()));

    reputation->forgive("Nyaa");
    EXPECT_EQ(fileContent(), "{}");
}

TEST_F(SourceReputationTest, ResetLeavesAnEmptyObject)
{
    reputation->recordFailure("Nyaa");
    reputation->recordFailure("Jackett");

    reputation->reset();

    EXPECT_TRUE(reputation->troubled().isEmpty());
    EXPECT_EQ(fileContent(), "{}");
}

TEST_F(SourceReputationTest, UnreadableFileLoadsEmptyAndTheFirstChangeReplacesIt)
{
    // In turn: not JSON, a count of the wrong type, a negative count, no date, and an array where
    // an object is expected.
    const QByteArray unreadable[] = {
        "pas du JSON",
        R"({"Nyaa":{"failures":"trois","last":0}})",
        R"({"Nyaa":{"failures":-1,"last":0}})",
        R"({"Nyaa":{"failures":1}})",
        R"(["Nyaa"])",
    };
    for (const QByteArray& content : unreadable) {
        writeFile(content);
        const auto next = restart();
        EXPECT_TRUE(next->troubled().isEmpty()) << content.toStdString();

        next->recordFailure("Jackett");
        // Comparing the full list of keys shows that nothing of the unreadable content was carried
        // over.
        EXPECT_EQ(fileObject().keys(), QStringList({ "Jackett" })) << content.toStdString();
    }
}

} // namespace
