#include "Models/WorkBudget.h"

#include "Models/StrictJson.h"
#include "ProcessorSpent.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace std::chrono_literals;

namespace {

TEST(WorkBudget, RefusesEveryStepOnceItsStepsAreTaken)
{
    WorkBudget budget(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(WorkBudget::takeStep()) << i;
    EXPECT_FALSE(budget.ranOut());

    EXPECT_FALSE(WorkBudget::takeStep());
    EXPECT_FALSE(WorkBudget::takeStep());
    EXPECT_TRUE(budget.ranOut());
    EXPECT_EQ(budget.used(), 3);
}

TEST(WorkBudget, RefusesEveryStepOnceItsProcessorTimeIsSpent)
{
    // Steps in plenty: only the processor time can end this loop.
    WorkBudget budget(std::numeric_limits<qint64>::max(), 30ms);
    qint64 taken = 0;
    while (WorkBudget::takeStep())
        ++taken;

    EXPECT_TRUE(budget.ranOut());
    EXPECT_GT(taken, 0);
    EXPECT_FALSE(WorkBudget::takeStep()) << "spent for good";
}

// The processor clock is read every so many steps: without a reading after a step that may be long,
// and at the end, a reading of a few long steps ran many times over its allowance and was kept.
TEST(WorkBudget, ReadsTheProcessorClockAfterALongStepAndAtTheEnd)
{
    struct Case
    {
        const char* name;
        int steps;
        std::chrono::milliseconds each;
        bool lengthy;
        std::chrono::milliseconds allowance;
        QList<bool> taken;
        bool keptWithin;
    };
    const Case cases[] = {
        { "oneLongStepAloneOverruns", 1, 60ms, true, 20ms, { false }, false },
        { "fewShortStepsOverrunBetweenTwoReadings", 4, 15ms, false, 20ms, { true, true, true, true }, false },
        { "longStepsWithinTheAllowance", 3, 1ms, true, 10s, { true, true, true }, true },
    };
    for (const Case& c : cases) {
        WorkBudget budget(1'000, c.allowance);
        QList<bool> taken;
        for (int i = 0; i < c.steps; ++i) {
            ProcessorSpent::spend(c.each);
            taken.append(c.lengthy ? WorkBudget::takeLongStep() : WorkBudget::takeStep());
        }

        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_EQ(budget.keptWithin(), c.keptWithin) << c.name;
        EXPECT_EQ(budget.ranOut(), !c.keptWithin) << c.name;
    }
}

TEST(WorkBudget, CountsTheInnermostBudgetOfItsOwnThreadOnly)
{
    EXPECT_TRUE(WorkBudget::takeStep()) << "free without a budget";
    WorkBudget outer(1);
    {
        WorkBudget inner(2);
        EXPECT_TRUE(WorkBudget::takeStep());
        EXPECT_TRUE(WorkBudget::takeStep());
        EXPECT_FALSE(WorkBudget::takeStep());
        EXPECT_TRUE(inner.ranOut());
    }
    EXPECT_EQ(outer.used(), 0);

    bool free = false;
    std::unique_ptr<QThread> other(
        QThread::create([&free] { free = WorkBudget::takeStep() && WorkBudget::takeStep(); }));
    other->start();
    other->wait();
    EXPECT_TRUE(free) << "another thread has no budget";
    EXPECT_TRUE(WorkBudget::takeStep());
    EXPECT_FALSE(WorkBudget::takeStep());
}

struct BudgetRow
{
    QList<qint64> values;

    bool operator==(const BudgetRow&) const = default;
};

void readFields(StrictJson::FieldReader& in, BudgetRow& out)
{
    out.values = in.required<QList<qint64>>(QLatin1StringView("values"));
}

TEST(WorkBudget, StrictJsonTakesAStepForEachElementAndRecord)
{
    const auto rowOf = [](int values) {
        QJsonArray array;
        for (int i = 0; i < values; ++i)
            array.append(i);
        return QJsonValue(QJsonObject { { "values", array } });
    };
    {
        WorkBudget budget(11); // the record, then its ten values
        EXPECT_TRUE(StrictJson::decodeValue<BudgetRow>(rowOf(10)).ok());
        EXPECT_FALSE(budget.ranOut());
    }
    WorkBudget budget(11);
    const Result<BudgetRow, StrictJson::Error> row = StrictJson::decodeValue<BudgetRow>(rowOf(11));
    ASSERT_FALSE(row.ok());
    EXPECT_EQ(row.error().kind, StrictJson::Error::Kind::overBudget);
    EXPECT_EQ(row.error().path, "values[10]");
    EXPECT_TRUE(budget.ranOut());
}

} // namespace
