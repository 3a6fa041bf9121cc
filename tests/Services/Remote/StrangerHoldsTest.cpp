// The strangers the phone server remembers: a crowd that brings new addresses faster than the table
// holds is turned away, and never makes it forget those it must still remember.
#include "Services/Remote/StrangerHolds.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QHostAddress host(int n)
{
    return QHostAddress(quint32(0x0a000000 + n));
}

} // namespace

TEST(StrangerHoldsTest, AFullTableTurnsNewcomersAwayRatherThanForgetWhomItMustRemember)
{
    // Two places in the table; a stranger that let go is remembered for a minute, a barred one for two.
    StrangerHolds holds(60s, 120s, 2);
    const auto room = [&holds](int n, std::chrono::seconds at) { return holds.hasRoomFor(host(n), at); };
    ASSERT_TRUE(room(1, 0s));
    holds.hold(host(1), 0s);
    holds.hold(host(2), 0s);
    EXPECT_FALSE(room(3, 1s)) << "both still holding";
    EXPECT_TRUE(room(1, 1s)) << "a stranger known already";

    holds.letGo(host(1), 1s);
    EXPECT_FALSE(room(3, 60s)) << "the first remembered for a minute after letting go";
    holds.hold(host(1), 30s);
    EXPECT_TRUE(holds.heldSince(host(1), 0s)) << "back within the minute, its hold carries on";
    holds.letGo(host(1), 31s);
    EXPECT_FALSE(room(3, 90s));
    EXPECT_TRUE(room(3, 91s)) << "a minute after it let go again";
    holds.hold(host(3), 91s);
    EXPECT_FALSE(holds.heldSince(host(1), 91s));

    holds.bar(host(2), 100s);
    holds.letGo(host(2), 100s);
    EXPECT_FALSE(room(1, 219s)) << "barred for longer than it is remembered: kept while barred";
    EXPECT_TRUE(holds.barred(host(2), 219s));
    EXPECT_TRUE(room(1, 220s));
    EXPECT_FALSE(holds.barred(host(2), 220s));
    holds.hold(host(1), 220s);
    EXPECT_FALSE(holds.heldSince(host(1), 219s)) << "forgotten once its time was over: a new hold";
    EXPECT_EQ(holds.size(), 2);
}
