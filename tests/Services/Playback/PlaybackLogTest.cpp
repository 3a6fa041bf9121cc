/*
 * Checks how the player's log folds, trims and caps what it receives, and how PlaybackLog searches
 * that log and starts libVLC beside it. The sink tests pass a list of messages through written()
 * and compare the text left in the file. The PlaybackLog tests prepare the disk first, with an old
 * log, a long one or a blocked folder, then look at the outcome.
 */
#include "Services/Playback/PlaybackLog.h"

#include "LogCapture.h"
#include "Services/Playback/PlayerLogSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Message = std::pair<VlcLogLevel, QString>;
constexpr auto Err = VlcLogLevel::Error;
constexpr auto Warn = VlcLogLevel::Warning;

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Feeds the messages to a sink and reads the file while that sink is still alive. A repeat count
// the sink is still holding is therefore missing from the result, which is why many cases end with
// a different message that forces the count out.
QString written(const QList<Message>& messages, qint64 capBytes = 1 << 20)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lecteur.log");
    auto file = std::make_unique<QFile>(path);
    EXPECT_TRUE(file->open(QIODevice::ReadWrite | QIODevice::Truncate));
    PlayerLogSink sink(std::move(file), capBytes);
    for (const auto& [level, text] : messages)
        sink.receive(level, text);
    return readAll(path);
}

/// One error message per letter.
QList<Message> errors(const char* letters)
{
    QList<Message> messages;
    for (const char* letter = letters; *letter; ++letter)
        messages.append({ Err, QString(QChar(*letter)) });
    return messages;
}

struct FoldingCase
{
    // Becomes part of the gtest name, so it must be unique in the list and made of letters and
    // digits.
    const char* name;
    QList<Message> messages;
    QString expected;
};

class PlayerLogFolding : public ::testing::TestWithParam<FoldingCase>
{
};

TEST_P(PlayerLogFolding, WritesPrefixesAndFoldsRepeats)
{
    EXPECT_EQ(written(GetParam().messages), GetParam().expected);
}

// In "ababac" the first a and b are written, the second pair counts as one repeat, and the third a
// is held as the possible start of another. The c breaks the run, so the count comes out first,
// then the held a, then c. In "abcabd" no repeat is ever completed, so the held a and b are
// written as plain lines without a count. Repeats are matched on the text alone: a warning "x"
// after an error "x" is folded.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerLogFolding,
    ::testing::Values(
        FoldingCase { "ThreeErrorsThenAWarning", { { Err, "x" }, { Err, "x" }, { Err, "x" }, { Warn, "y" } },
            "[ERR] x\n      (répété 2 fois)\n[AVERT] y\n" },
        FoldingCase { "SameTextAtAnotherLevelIsARepeatStillPending", { { Err, "x" }, { Warn, "x" } }, "[ERR] x\n" },
        FoldingCase { "BlankMessagesDoNotBreakARun", { { Err, "x" }, { Warn, " \n " }, { Err, "x" }, { Warn, "y" } },
            "[ERR] x\n      (répété 1 fois)\n[AVERT] y\n" },
        FoldingCase { "TextIsTrimmed", { { Err, "  bare text\n" } }, "[ERR] bare text\n" },
        FoldingCase { "Accents", { { Warn, "décodeur lent" } }, "[AVERT] décodeur lent\n" },
        FoldingCase { "CycleOfThreeLines", errors("abcabcabc") + QList<Message> { { Warn, "d" } },
            "[ERR] a\n[ERR] b\n[ERR] c\n      (les 3 lignes précédentes répétées 2 fois)\n[AVERT] d\n" },
        FoldingCase { "CycleBrokenBeforeItsFirstRepeatKeepsItsLines", errors("abcabd"),
            "[ERR] a\n[ERR] b\n[ERR] c\n[ERR] a\n[ERR] b\n[ERR] d\n" },
        FoldingCase { "CycleEndedMidwayWritesItsCountThenTheUnfinishedRepeat", errors("ababac"),
            "[ERR] a\n[ERR] b\n      (les 2 lignes précédentes répétées 1 fois)\n[ERR] a\n[ERR] c\n" },
        FoldingCase { "RepeatedLineInsideACycle", errors("aabaab") + QList<Message> { { Warn, "z" } },
            "[ERR] a\n      (répété 1 fois)\n[ERR] b\n[ERR] a\n      (répété 1 fois)\n[ERR] b\n[AVERT] z\n" },
        FoldingCase { "CycleLongerThanTheFoldIsWrittenWhole", errors("abcdefghiabcdefghi"),
            "[ERR] a\n[ERR] b\n[ERR] c\n[ERR] d\n[ERR] e\n[ERR] f\n[ERR] g\n[ERR] h\n[ERR] i\n"
            "[ERR] a\n[ERR] b\n[ERR] c\n[ERR] d\n[ERR] e\n[ERR] f\n[ERR] g\n[ERR] h\n[ERR] i\n" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerLogSink, AnOutputRetriedManyTimesASecondLeavesOneCycleAndItsCount)
{
    // The first round is written as six lines and the other 674 are only counted. The closing
    // warning ends the run, which gives 6 lines, 1 count and 1 warning: the 8 newlines expected
    // below.
    const QList<Message> retry = { { Err, "cannot open ALSA device \"default\"" }, { Err, "module not functional" },
        { Err, "failed to create audio output" }, { Warn, "buffer deadline missed" },
        { Err, "cannot open ALSA device \"plughw\"" }, { Err, "audio output failed" } };
    QList<Message> storm;
    for (int i = 0; i < 675; ++i) // 45 retries a second for 15 s
        storm += retry;
    storm.append({ Warn, "playback resumed" });

    const QString text = written(storm);

    EXPECT_EQ(text.count(u'\n'), 8) << text.toStdString();
    EXPECT_TRUE(text.contains("      (les 6 lignes précédentes répétées 674 fois)\n[AVERT] playback resumed\n"));
}

TEST(PlayerLogSink, KeepsTheNewestLinesUnderItsCap)
{
    // The 400 lines come to about 11 kB, over five times the 2000-byte cap, so the sink has to
    // drop old lines.
    QList<Message> messages;
    for (int i = 0; i < 400; ++i)
        messages.append({ Warn, QStringLiteral("message numéro %1").arg(i) });

    const QString text = written(messages, 2000);

    // Measured in UTF-8 because the cap is in bytes and each "é" takes two.
    EXPECT_LE(text.toUtf8().size(), 2000);
    EXPECT_TRUE(text.endsWith("[AVERT] message numéro 399\n"));
    EXPECT_TRUE(text.startsWith("[AVERT] message numéro ")) << "kept from a line start";
    EXPECT_FALSE(text.contains("numéro 0\n"));
}

TEST(PlaybackLog, MentionsSearchesTheRecentPartIgnoringCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lecteur.log");
    PlaybackLog log({ path, {}, 1 << 20 });
    EXPECT_FALSE(log.mentions("video output display creation failed")) << "no log file yet";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[ERR] video output display creation failed\n");
    // The filler alone fills the 40000 characters searched, so the first message lies wholly
    // outside them while the last stays inside.
    file.write(QByteArray(40000, 'a'));
    file.write("\n[ERR] audio output failed\n");
    file.close();

    EXPECT_TRUE(log.mentions("AUDIO OUTPUT FAILED"));
    EXPECT_FALSE(log.mentions("video output display creation failed")) << "only the last 40000 characters count";
}

TEST(PlaybackLog, FirstUseEmptiesTheLogAndStartsTheLibrary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/lecteur.log");
    QDir().mkpath(dir.filePath("sub"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[ERR] last run\n");
    old.close();

    PlaybackLog log({ path, { "--aout=dummy" }, 1 << 20 });
    ASSERT_NE(log.library(), nullptr);

    // Asking again must give the instance already made, not start a second one.
    EXPECT_EQ(log.library(), log.library());
    EXPECT_FALSE(readAll(path).contains("last run"));
}

TEST(PlaybackLog, AnUnwritableFolderLeavesTheLibraryWithoutLog)
{
    QTemporaryDir dir;
    // A plain file stands where the log's folder would have to be, so opening the log fails
    // whatever rights the test runs with.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogCapture capture;

    PlaybackLog log({ dir.filePath("file/lecteur.log"), { "--aout=dummy" }, 1 << 20 });

    EXPECT_NE(log.library(), nullptr);
    EXPECT_TRUE(capture.contains("Journal du lecteur indisponible"));
}

} // namespace
