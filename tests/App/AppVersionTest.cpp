/*
 * Checks how dotted version strings are ordered, that the program's own version number reads as
 * one, and how a build date becomes French text. The ordering is a table of string pairs run
 * through one parameterised test, a row per case. The date tests work on a file path given as
 * argument, so a temporary file with a chosen modification time stands in for the program.
 */
#include "App/AppVersion.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Comparison
{
    const char* version;
    const char* other;
    bool newer;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Comparison; without it a failing row would be printed as raw bytes.
void PrintTo(const Comparison& row, std::ostream* os)
{
    *os << '"' << row.version << "\" / \"" << row.other << '"';
}

class VersionComparison : public testing::TestWithParam<Comparison>
{
};

TEST_P(VersionComparison, ReadsEachComponentFromItsDigits)
{
    const Comparison& row = GetParam();
    EXPECT_EQ(AppVersion::isNewer(QString::fromUtf8(row.version), QString::fromUtf8(row.other)), row.newer)
        << row.version << " / " << row.other;
}

INSTANTIATE_TEST_SUITE_P(AppVersion, VersionComparison,
    testing::Values(Comparison { "1.10", "1.9", true }, Comparison { "1.9", "1.10", false },
        Comparison { "1.2", "1.2.0", false }, Comparison { "1.2.0", "1.2", false }, Comparison { "1.2.1", "1.2", true },
        Comparison { "1.2", "1.2", false }, Comparison { "rc1.3", "1.2", true }, Comparison { "1.05", "1.5", false },
        Comparison { "1.2-beta3", "1.22", true }, Comparison { "0.0.1", "", true }, Comparison { "", "0.0.1", false },
        Comparison { "", "", false }, Comparison { "1..2", "1.1", true },
        Comparison { "1.99999999999999999999", "1.0", false }, // too long for 64 bits: reads 0
        Comparison { "1.٣", "1.0", false }, // a digit, but not an ASCII one: reads 0
        Comparison { ".2.", "0.1", true }),
    [](const testing::TestParamInfo<Comparison>& info) { return "row" + std::to_string(info.index); });

TEST(AppVersion, NumberIsTheProjectsVersion)
{
    const QString number = AppVersion::number();
    EXPECT_FALSE(number.isEmpty());
    // Fails unless at least one component reads above zero, so text without digits would not pass.
    EXPECT_TRUE(AppVersion::isNewer(number, QStringLiteral("0.0.0")));
}

TEST(AppVersion, BuildDateIsTheProgramFilesModificationInFrench)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("vimbo");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDateTime built(QDate(2026, 12, 12), QTime(12, 0));
    // The time can only be set while the file is open, and nothing is written afterwards that
    // would move it.
    ASSERT_TRUE(file.setFileTime(built, QFileDevice::FileModificationTime));
    file.close();

    EXPECT_EQ(AppVersion::buildDate(program), built);
    EXPECT_EQ(AppVersion::buildDateText(program), QStringLiteral("12 décembre 2026"));
}

TEST(AppVersion, AnUnreadableProgramFileGivesToday)
{
    // The locale is spelled out so that the expected text does not depend on the machine's
    // language.
    const QString today = QLocale(QLocale::French, QLocale::France)
                              .toString(QDateTime::currentDateTime(), QStringLiteral("d MMMM yyyy"));

    EXPECT_EQ(AppVersion::buildDateText(QStringLiteral("/nonexistent/vimbo")), today);
}

} // namespace
