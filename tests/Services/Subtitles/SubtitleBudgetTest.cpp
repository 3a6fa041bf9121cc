/*
 * Checks the daily download budget: its French summary, the day it belongs to and the file that
 * keeps it. SubtitleBudget is the plain state, a day, a count and a blocked flag;
 * SubtitleBudgetKeeper loads it from JSON, changes it and writes it back. Times are passed in as
 * UTC and the day is worked out in the zone given to the keeper, so the tests can step across
 * midnight without waiting.
 */
#include "Services/Subtitles/SubtitleBudget.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// Two hours east of UTC: 23:59 local and 00:00 local the next day fall on one UTC day.
const QTimeZone Local(7200);

// Takes a local time in March 2025 and returns it in UTC: local(2, 0, 0) is 22:00 on 1 March. The
// code under test has to convert back to find the right day.
QDateTime local(int day, int hour, int minute)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Local).toUTC();
}

// Reads the file itself, so a test sees what was saved and not what the keeper holds in memory.
QJsonObject stored(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(SubtitleBudget, Summaries)
{
    // What is left is 60 minus the count, never below zero: 75 spent still shows 0. French uses
    // the singular for both 0 and 1. A block hides the count, even with 57 left.
    const std::pair<SubtitleBudget, const char*> cases[] = {
        { { "2025-03-01", 0, false }, "60 téléchargements encore possibles aujourd'hui." },
        { { "2025-03-01", 58, false }, "2 téléchargements encore possibles aujourd'hui." },
        { { "2025-03-01", 59, false }, "1 téléchargement encore possible aujourd'hui." },
        { { "2025-03-01", 60, false }, "0 téléchargement encore possible aujourd'hui." },
        { { "2025-03-01", 75, false }, "0 téléchargement encore possible aujourd'hui." },
        { { "2025-03-01", 3, true },
            "La base a atteint sa limite du jour. Vimbo reprendra demain — insister ferait bloquer votre connexion." },
    };
    for (const auto& [budget, text] : cases)
        EXPECT_EQ(budget.summary(), QString::fromUtf8(text)) << budget.spent;
}

TEST(SubtitleBudget, TheDayChangesAtLocalMidnight)
{
    const QDateTime lateEvening = local(1, 23, 59);
    const QDateTime midnight = local(2, 0, 0);
    ASSERT_EQ(lateEvening.date(), midnight.date()) << "one UTC day";
    EXPECT_EQ(SubtitleBudget::key(lateEvening, Local), "2025-03-01");
    EXPECT_EQ(SubtitleBudget::key(midnight, Local), "2025-03-02");
}

TEST(SubtitleBudgetKeeper, CountsUpToTheDailyLimitThenRollsOverAtMidnight)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quota.json");
    // One download below the limit of 60, so a single spend reaches it.
    write(path, R"({"day":"2025-03-01","spent":59,"blocked":false})");
    SubtitleBudgetKeeper keeper(path, Local);
    EXPECT_EQ(keeper.budget().summary(), "1 téléchargement encore possible aujourd'hui.");

    EXPECT_TRUE(keeper.allows(local(1, 23, 58)));
    keeper.spend(local(1, 23, 59));
    EXPECT_FALSE(keeper.allows(local(1, 23, 59)));
    EXPECT_EQ(keeper.budget().summary(), "0 téléchargement encore possible aujourd'hui.");
    // Read while the keeper is still alive: the spend was saved at once.
    EXPECT_EQ(stored(path).value("spent").toInt(), 60);

    // Asking is enough to change the state: the first question of a new day resets the count and
    // saves the file.
    EXPECT_TRUE(keeper.allows(local(2, 0, 0)));
    EXPECT_EQ(stored(path), QJsonObject({ { "day", "2025-03-02" }, { "spent", 0 }, { "blocked", false } }));
}

TEST(SubtitleBudgetKeeper, ARefusalBlocksTheRestOfTheDay)
{
    QTemporaryDir dir;
    // The subfolder does not exist yet; saving has to create it.
    const QString path = dir.filePath("Sous-titres/quota.json");
    SubtitleBudgetKeeper keeper(path, Local);
    EXPECT_EQ(keeper.budget(), SubtitleBudget {}) << "no file: a fresh budget without a day";
    keeper.spend(local(5, 10, 0));
    keeper.spend(local(5, 10, 1));
    keeper.spend(local(5, 10, 2));
    keeper.block(local(5, 10, 3));

    EXPECT_FALSE(keeper.allows(local(5, 23, 0)));
    // A second keeper on the same file stands for a restart, which must not lift the block.
    EXPECT_EQ(SubtitleBudgetKeeper(path, Local).budget(), (SubtitleBudget { "2025-03-05", 3, true }));
    EXPECT_TRUE(keeper.allows(local(6, 0, 1)));
}

TEST(SubtitleBudgetKeeper, AnInvalidFileGivesAFreshBudget)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quota.json");
    // A missing field, a count given as text, a negative count, an array and an empty file. A
    // partly valid file is dropped whole, so its day is not kept either.
    for (const char* json :
        { R"({"day":"2025-03-01","spent":12})", R"({"day":"2025-03-01","spent":"12","blocked":false})",
            R"({"day":"2025-03-01","spent":-4,"blocked":false})", "[]", "" }) {
        write(path, json);
        EXPECT_EQ(SubtitleBudgetKeeper(path, Local).budget(), SubtitleBudget {}) << json;
    }
}

} // namespace
