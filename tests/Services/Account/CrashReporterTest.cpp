/*
 * Checks how CrashReporter turns a two-line report (a JSON header, a newline, a JSON body) into a
 * digest, signs it, finds report files in a folder and remembers the signatures already sent.
 * Small builders put the report together from single frames up to the whole text, so a test can
 * alter one part and keep the rest valid. The current time is passed in where it matters, which
 * keeps the results independent of the real clock. The listing and remembering tests work on a
 * temporary folder and a sandboxed preferences file.
 */
#include "Platform/UserDefaults.h"
#include "Services/Account/CrashReporter.h"
#include "TestSandbox.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both the fallback date of a digest and the instant file ages are counted from.
const QDateTime Now(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC);

// The index points into the `usedImages` of body(): 0 is expected to read as "vimbo", 1 as
// "libc.so.6", and an index outside the list as "?".
QJsonObject frame(int image, const QString& symbol)
{
    return { { "imageIndex", image }, { "symbol", symbol } };
}

// Symbols are numbered from the top, f0, f1 and so on, so an expected line such as "vimbo f3"
// tells which frame it came from.
QJsonArray frames(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(frame(0, QStringLiteral("f%1").arg(i)));
    return list;
}

QJsonObject body(const QJsonArray& threads)
{
    return { { "exception", QJsonObject { { "type", "SIGSEGV" } } },
        { "usedImages", QJsonArray { QJsonObject { { "name", "vimbo" } }, QJsonObject { { "name", "libc.so.6" } } } },
        { "threads", threads }, { "cpuType", "x86_64" },
        { "osVersion", QJsonObject { { "train", "Debian GNU/Linux 12 (bookworm)" } } } };
}

// `triggered` marks the thread whose frames the digest takes.
QJsonObject crashed(const QJsonArray& list)
{
    return { { "triggered", true }, { "frames", list } };
}

// Compact JSON holds no raw line break, as one inside a string is escaped, so the '\n' added here
// is the only one and separates header from body.
QString report(const QJsonObject& header, const QJsonObject& content)
{
    return QString::fromUtf8(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '\n'
        + QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact));
}

const QJsonObject Header { { "app_version", "1.5.0" }, { "timestamp", "2025-03-01 21:14:05.1234 +0100" } };

// `name` becomes the suffix of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct Unusable
{
    const char* name;
    QString text;
};

class CrashReportUnusableTest : public ::testing::TestWithParam<Unusable>
{
};

TEST_P(CrashReportUnusableTest, GivesNoDigest)
{
    EXPECT_EQ(CrashReporter::digest(GetParam().text, Now), std::nullopt);
}

// The cases fail one layer at a time: a missing second line, a header then a body of the wrong
// type, then the threads. In the last one the first triggered thread is empty and the second has
// frames; no digest is expected, so the first triggered thread decides alone.
INSTANTIATE_TEST_SUITE_P(Reports, CrashReportUnusableTest,
    ::testing::Values(Unusable { "OneLine", QStringLiteral(R"({"app_version":"1.5.0"})") },
        Unusable { "HeaderNotAnObject", QStringLiteral("[1]\n{}") },
        Unusable { "BodyAnArray", QStringLiteral("{}\n[]") },
        Unusable { "NoThreadTriggered",
            report(Header, body({ QJsonObject { { "triggered", false }, { "frames", frames(3) } } })) },
        Unusable { "TriggeredWithoutFrames",
            report(Header, body({ crashed({}), crashed(frames(3)) })) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrashReporterTest, ReadsTheCrashedThreadsTopFramesAndSignsTheTopSix)
{
    // Thirty frames are more than the twelve lines a digest keeps.
    QJsonArray list = frames(30);
    list[0] = frame(1, "abort");
    // body() lists two images, so index 7 names none and only the image becomes "?".
    list[1] = frame(7, "outOfRange");
    list[2] = QJsonObject {};
    const std::optional<CrashDigest> digest
        = CrashReporter::digest(report(Header, body({ QJsonObject { { "triggered", false } }, crashed(list) })), Now);

    ASSERT_TRUE(digest);
    const QStringList lines = digest->frames.split('\n');
    EXPECT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.mid(0, 4), (QStringList { "libc.so.6 abort", "? outOfRange", "? ?", "vimbo f3" }));
    EXPECT_EQ(digest->version, "1.5.0");
    EXPECT_EQ(digest->exception, "SIGSEGV");
    EXPECT_EQ(digest->arch, "x86_64");
    EXPECT_EQ(digest->osVersion, "Debian GNU/Linux 12 (bookworm)");
    // 21:14:05.1234 at +0100 is 20:14:05.123 UTC: the hour is taken off and the fourth decimal
    // dropped.
    EXPECT_EQ(digest->occurredAt, QDateTime(QDate(2025, 3, 1), QTime(20, 14, 5, 123), Qt::UTC));
    EXPECT_EQ(digest->signature, CrashReporter::signature("1.5.0", QStringLiteral("SIGSEGV"), lines.mid(0, 6)));

    // Frames below the sixth and the time do not change the signature; the version does.
    QJsonArray deeper = list;
    // Index 20 lies past the twelve kept lines as well as past the six signed ones.
    deeper[20] = frame(0, "elsewhere");
    QJsonObject later = Header;
    later["timestamp"] = "2025-03-02 09:00:00.0000 +0000";
    EXPECT_EQ(CrashReporter::digest(report(later, body({ crashed(deeper) })), Now)->signature, digest->signature);
    later["app_version"] = "1.5.1";
    EXPECT_NE(CrashReporter::digest(report(later, body({ crashed(list) })), Now)->signature, digest->signature);
}

// The backend's table takes 16 KiB of frames: long symbols (templates, accents, symbols outside the
// basic plane) are cut, each line keeping its start, in bytes of UTF-8 and never inside a character.
TEST(CrashReporterTest, FramesPastTheTablesLimitAreCutToItLineByLine)
{
    QJsonArray list;
    QStringList symbols;
    for (int i = 0; i < 12; ++i) {
        // "é" takes two bytes in UTF-8, so odd lines weigh about 1,614 bytes and even ones about
        // 814. The twelve come to some 14,600 bytes with their newlines, just under 16 KiB.
        symbols.append(QStringLiteral("f%1<").arg(i) + QString(800, QChar(i % 2 ? u'é' : u'x')) + QStringLiteral("🎬>"));
        list.append(frame(0, symbols.last()));
    }
    const std::optional<CrashDigest> whole = CrashReporter::digest(report(Header, body({ crashed(list) })), Now);
    // This one symbol exceeds the limit by itself. The other eleven are unchanged, so whatever
    // they lose comes from the cut. An equal split of 16,384 bytes over twelve lines is 1,365
    // each: odd lines are above it, even ones below.
    list[0] = frame(0, QStringLiteral("f0<") + QString(20000, u'x'));
    const std::optional<CrashDigest> cut = CrashReporter::digest(report(Header, body({ crashed(list) })), Now);

    ASSERT_TRUE(whole && cut);
    EXPECT_EQ(whole->frames.split('\n').size(), 12);
    EXPECT_TRUE(whole->frames.endsWith(QStringLiteral("🎬>"))) << "under the limit, nothing is cut";
    EXPECT_LE(cut->frames.toUtf8().size(), CrashReporter::MaxFramesBytes);
    const QStringList lines = cut->frames.split('\n');
    ASSERT_EQ(lines.size(), 12);
    for (int i = 1; i < 12; ++i) {
        // What remains must be a prefix of the full line, so text may be lost at the end only.
        EXPECT_TRUE((QStringLiteral("vimbo ") + symbols[i]).startsWith(lines[i])) << i;
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("vimbo f%1<").arg(i))) << i;
        // The emoji is two UTF-16 units; a line ending on the first of them would hold half a
        // character.
        EXPECT_FALSE(lines[i].back().isHighSurrogate()) << i;
        if (i % 2 == 0) {
            EXPECT_EQ(lines[i], QStringLiteral("vimbo ") + symbols[i]) << "a line under its share stays whole";
        }
    }
    EXPECT_NE(cut->signature, whole->signature) << "signed on the frames before the cut";
}

TEST(CrashReporterTest, MissingHeaderFieldsFallBack)
{
    // The header has no version, and its ISO timestamp is not in the form parseDate() reads, so
    // the date falls back to Now.
    const std::optional<CrashDigest> digest
        = CrashReporter::digest(report({ { "timestamp", "2025-03-01T21:14:05Z" } }, body({ crashed(frames(1)) })), Now);
    ASSERT_TRUE(digest);
    EXPECT_EQ(digest->version, "?");
    EXPECT_EQ(digest->occurredAt, Now);
    // A missing exception signs like the text "?", so both give the same signature.
    EXPECT_EQ(CrashReporter::signature("?", std::nullopt, {}), CrashReporter::signature("?", QStringLiteral("?"), {}));
}

// Signatures are kept in the preferences and compared later, so a change in the joined text, the
// hash or the base would make crashes already sent look new.
TEST(CrashReporterTest, SignatureIsFnv1aOfTheJoinedTextInBase36)
{
    // Known answers worked out apart from the program ("abc" alone is 3ij4032qvzk23).
    EXPECT_EQ(CrashReporter::signature("1.5.0", QStringLiteral("SIGSEGV"), { "vimbo main" }), "3jv263n63gvxt");
    EXPECT_EQ(CrashReporter::signature("?", std::nullopt, {}), "2ikyrjqfjtpud");
}

TEST(CrashReporterTest, ListsOnlyTheProgramsRecentReportsNewestNameFirst)
{
    QTemporaryDir folder;
    // Dates the file relative to Now; a negative age puts it in the future. A failed ASSERT_TRUE
    // leaves this lambda only, not the test.
    const auto make = [&](const QString& name, qint64 ageSeconds) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush(); // a later flush would date the file again
        file.setFileTime(Now.addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    };
    make("Vimbo-2025-03-01-211405.ips", 10);
    // One second under the maximum age is listed and the exact maximum, on the next file, is not.
    // This file is far older than the first one yet comes before it, because the name gives the
    // order.
    make("Vimbo-2025-03-02-080000.ips", CrashReporter::MaxAgeSeconds - 1);
    make("Vimbo-2025-02-01-080000.ips", CrashReporter::MaxAgeSeconds);
    // A modification time one hour after Now does not exclude a report.
    make("Vimbo-2025-03-03-080000.ips", -3600);
    // The prefix and the extension are matched with their case, as this name and the next show.
    make("vimbo-2025-03-01-211405.ips", 10);
    make("Vimbo-2025-03-01-211405.IPS", 10);
    make("Other-2025-03-01-211405.ips", 10);
    make("1765700000-42.crash", 10);

    QStringList names;
    for (const QString& path : CrashReporter::recentReports(folder.path(), Now))
        names.append(QFileInfo(path).fileName());
    EXPECT_EQ(names,
        (QStringList { "Vimbo-2025-03-03-080000.ips", "Vimbo-2025-03-02-080000.ips", "Vimbo-2025-03-01-211405.ips" }));
    EXPECT_TRUE(CrashReporter::recentReports(folder.filePath("absent"), Now).isEmpty());
}

TEST(CrashReporterTest, RemembersFiftySignaturesOldestDroppedFirst)
{
    TestSandbox sandbox;
    UserDefaults defaults(sandbox.path("preferences.json"));
    // Fills the list to its limit with "0" to "49", each at the index equal to its number.
    for (int i = 0; i < 50; ++i)
        CrashReporter::remember(QString::number(i), defaults);
    CrashReporter::remember("7", defaults);
    EXPECT_EQ(defaults.stringListValue(CrashReporter::SentSignaturesKey)->size(), 50);
    EXPECT_EQ(defaults.stringListValue(CrashReporter::SentSignaturesKey)->at(7), "7") << "a known one is not moved";

    // The fifty-first signature pushes out "0", so "1" becomes the first.
    CrashReporter::remember("new", defaults);
    const QStringList sent = *defaults.stringListValue(CrashReporter::SentSignaturesKey);
    EXPECT_EQ(sent.size(), 50);
    EXPECT_EQ(sent.first(), "1");
    EXPECT_EQ(sent.last(), "new");
    EXPECT_TRUE(CrashReporter::wasSent("new", defaults));
    EXPECT_FALSE(CrashReporter::wasSent("0", defaults));
}

TEST(CrashReporterTest, ReadsOnlyTheFixedTimestampForm)
{
    // An offset of -0230 adds two and a half hours: 21:14:05 becomes 23:44:05 UTC.
    EXPECT_EQ(CrashReporter::parseDate("2025-03-01 21:14:05.1234 -0230"),
        QDateTime(QDate(2025, 3, 1), QTime(23, 44, 5, 123), Qt::UTC));
    // In turn: the ISO form, no decimals, a thirteenth month, and three decimals where four are
    // required.
    for (const char* text : { "2025-03-01T21:14:05Z", "2025-03-01 21:14:05 +0100", "2025-13-01 21:14:05.1234 +0100",
             "2025-03-01 21:14:05.123 +0100" })
        EXPECT_EQ(CrashReporter::parseDate(QString::fromLatin1(text)), std::nullopt) << text;
}

} // namespace
