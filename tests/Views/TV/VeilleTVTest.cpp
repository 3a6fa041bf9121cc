// The TV screen's idle countdown on the test clock: 45 s without a restart rest the screen, a
// restart wakes it and starts again, a cancelled countdown never rests it.
#include "TV/VeilleTV.h"

#include "TestClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(VeilleTVTest, RestsAfterFortyFiveSecondsAndWakesOnRestart)
{
    TestClock clock;
    VeilleTV veille(clock);
    veille.relancer();

    clock.advance(44s);
    EXPECT_FALSE(veille.repos());
    clock.advance(1s);
    EXPECT_TRUE(veille.repos());

    veille.relancer();
    EXPECT_FALSE(veille.repos());
    clock.advance(45s);
    EXPECT_TRUE(veille.repos());
}

TEST(VeilleTVTest, OnlyTheLatestCountdownCounts)
{
    TestClock clock;
    VeilleTV veille(clock);
    veille.relancer();
    clock.advance(30s);
    veille.relancer();

    // The first countdown's deadline passes: it was replaced, the screen stays awake.
    clock.advance(20s);
    EXPECT_FALSE(veille.repos());
    clock.advance(25s);
    EXPECT_TRUE(veille.repos());
}

TEST(VeilleTVTest, ACancelledCountdownNeverRestsAndKeepsTheState)
{
    TestClock clock;
    VeilleTV veille(clock);
    QSignalSpy changes(&veille, &VeilleTV::reposChanged);
    veille.relancer();
    clock.advance(10s);
    veille.annuler();
    clock.advance(60s);
    EXPECT_FALSE(veille.repos());
    EXPECT_EQ(changes.count(), 0);

    veille.relancer();
    clock.advance(45s);
    ASSERT_TRUE(veille.repos());
    veille.annuler();
    EXPECT_TRUE(veille.repos()) << "removing the screen undoes nothing";
}

TEST(VeilleTVTest, AnEndedCountdownOutlivesItsOwnerSafely)
{
    TestClock clock;
    {
        VeilleTV veille(clock);
        veille.relancer();
    }
    clock.advance(60s);
    SUCCEED();
}

} // namespace
