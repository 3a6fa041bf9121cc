// The strangers the phone server remembers: a table full of a crowd's networks gives up the one let
// go longest ago, never one still holding places, and a newcomer is never turned away for want of room.
#include "Services/Remote/StrangerHolds.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QHostAddress host(int n)
{
    return QHostAddress(quint32(0x0a000000 + n));
}

} // namespace

TEST(StrangerHoldsTest, RemembersItsTimeAndGivesUpTheLongestLetGoWhenFull)
{
    // Two places in the table; a stranger that let go is remembered for a minute, a barred one for two.
    StrangerHolds holds(60s, 120s, 2);
    holds.hold(host(1), 0s);
    holds.letGo(host(1), 1s);
    holds.hold(host(1), 30s);
    EXPECT_TRUE(holds.heldSince(host(1), 0s)) << "back within the minute, its hold carries on";
    holds.letGo(host(1), 31s);
    holds.hold(host(2), 40s);

    holds.hold(host(3), 50s);
    EXPECT_EQ(holds.size(), 2);
    EXPECT_FALSE(holds.heldSince(host(1), 50s)) << "let go, and the longest remembered: given up for the newcomer";
    EXPECT_TRUE(holds.heldSince(host(2), 40s)) << "still holding: kept";
    EXPECT_TRUE(holds.heldSince(host(3), 50s));

    holds.hold(host(4), 51s);
    EXPECT_EQ(holds.size(), 2);
    EXPECT_FALSE(holds.heldSince(host(4), 51s)) << "every one remembered holds places: the newcomer unremembered";
    EXPECT_TRUE(holds.heldSince(host(2), 40s) && holds.heldSince(host(3), 50s));

    holds.bar(host(3), 100s);
    holds.letGo(host(3), 100s);
    EXPECT_TRUE(holds.barred(host(3), 219s));
    holds.letGo(host(2), 150s);
    holds.hold(host(5), 160s);
    EXPECT_FALSE(holds.barred(host(3), 161s)) << "the longest let go goes first, barred or not";
    EXPECT_TRUE(holds.heldSince(host(2), 40s)) << "let go after it: kept";
    holds.hold(host(1), 230s);
    EXPECT_FALSE(holds.heldSince(host(1), 229s)) << "forgotten once its time was over: a new hold";
    EXPECT_EQ(holds.size(), 2);
}
