/*
 * Checks the ledger that remembers, for each file id, the last outcome of its subtitle search and
 * when it came. A book is loaded from JSON when the ledger is built, changed in memory by record()
 * and forget(), and written later: after a delay, on flush() or on destruction. The tests read the
 * file back directly or through a second ledger to see what was saved.
 */
#include "Services/Subtitles/SubtitleLedger.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using State = SubtitleLedger::State;

// Stored dates are seconds from this moment, with fractions: 100.5 in the file is 100,500 ms
// later.
const QDateTime Reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(SubtitleLedger, LoadsOnlyAWholeBookOfItsRule)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("etat.json");
    // Each text goes with the number of entries expected. A single bad entry costs the whole book:
    // the unknown state "perdu" also discards the valid F7 beside it. Another rule number, or
    // none, gives an empty ledger too.
    const std::pair<const char*, qsizetype> cases[] = {
        { R"({"rule":3,"entries":{"F42":{"state":"notFound","date":100.5},"F7":{"state":"fetched","date":0}}})", 2 },
        { R"({"rule":2,"entries":{"F42":{"state":"notFound","date":100}}})", 0 },
        { R"({"rule":3,"entries":{"F42":{"state":"perdu","date":100},"F7":{"state":"fetched","date":0}}})", 0 },
        { R"({"rule":3,"entries":{"F42":{"state":"fetched"}}})", 0 },
        { R"({"entries":{}})", 0 },
        { "pas du json", 0 },
    };
    for (const auto& [json, count] : cases) {
        writeBytes(path, json);
        const SubtitleLedger ledger(path);
        EXPECT_EQ(ledger.entries().size(), count) << json;
    }
    // The loop left its last text in the file, so the valid book is written again.
    writeBytes(path, cases[0].first);
    const SubtitleLedger ledger(path);
    EXPECT_EQ(ledger.entry("F42"), (SubtitleLedger::Entry { State::notFound, Reference.addMSecs(100500) }));
    EXPECT_FALSE(ledger.hasPendingChanges()) << "nothing is written at load";
}

TEST(SubtitleLedger, KeepsTheLastStateOfEachFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Sous-titres/etat.json");
    {
        // The block ends the ledger's life before the file is read. A later record replaces the
        // earlier one for the same id, and a forgotten id leaves no trace.
        SubtitleLedger ledger(path);
        ledger.record(State::notFound, "F42", Reference.addSecs(10));
        ledger.record(State::fetched, "F42", Reference.addSecs(20));
        ledger.record(State::selfSufficient, "F7", Reference.addSecs(30));
        ledger.forget("F7");
        EXPECT_EQ(ledger.entries().size(), 1);
    } // pending changes are written when the ledger goes

    const QJsonObject book = readJson(path);
    EXPECT_EQ(book.value("rule").toInt(), 3);
    const QJsonObject entry = book.value("entries").toObject().value("F42").toObject();
    EXPECT_EQ(entry.value("state").toString(), "fetched");
    EXPECT_EQ(entry.value("date").toDouble(), 20.0);
    EXPECT_EQ(SubtitleLedger(path).entry("F42"), (SubtitleLedger::Entry { State::fetched, Reference.addSecs(20) }));
}

TEST(SubtitleLedger, GathersManyRecordsIntoFewWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("etat.json");
    // A short delay keeps the wait for the grouped write brief.
    SubtitleLedger ledger(path, 50ms);

    for (int i = 0; i < 10000; ++i)
        ledger.record(State::fetched, QStringLiteral("F%1").arg(i), Reference);

    // No event loop has run since the first record, so a delayed write has had no chance to start.
    EXPECT_FALSE(QFile::exists(path)) << "not one write per record";
    // qWaitFor runs the event loop, which lets the delayed write happen, and gives up after its
    // default limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }));
    EXPECT_EQ(readJson(path).value("entries").toObject().size(), 10000);
    EXPECT_FALSE(ledger.hasPendingChanges());

    ledger.forgetAll();
    // Writes at once instead of waiting for the delay, so the file can be read on the next line.
    ledger.flush();
    EXPECT_TRUE(readJson(path).value("entries").toObject().isEmpty()) << "an empty book of rule 3 stays";
    EXPECT_EQ(readJson(path).value("rule").toInt(), 3);
}

} // namespace
