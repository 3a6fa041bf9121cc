#include "Platform/MemoryAllotment.h"

#include "Models/WorkBudget.h"
#include "TestWait.h"

#include <QSemaphore>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

/// A claim on a thread of its own, held until `let()`.
class Claimer
{
public:
    Claimer(MemoryAllotment& allotment, qint64 bytes, const std::atomic<bool>* stop = nullptr)
        : m_thread([this, &allotment, bytes, stop] {
            const WorkBudget budget(1'000'000, WorkBudget::NoProcessorLimit, stop);
            const std::optional<MemoryAllotment::Claim> claim = allotment.claim(bytes);
            m_state = claim ? State::holding : State::gaveUp;
            if (claim)
                m_let.acquire();
        })
    {
    }
    ~Claimer()
    {
        let();
        m_thread.join();
    }
    Claimer(const Claimer&) = delete;
    Claimer& operator=(const Claimer&) = delete;

    enum class State { waiting, holding, gaveUp };
    [[nodiscard]] State state() const { return m_state; }
    void let() { m_let.release(); }

private:
    std::atomic<State> m_state = State::waiting;
    QSemaphore m_let;
    std::thread m_thread;
};

using State = Claimer::State;

// First come first: a claim that would fit waits behind one that does not, and both run once room
// is given back; one larger than the whole waits until it is alone.
TEST(MemoryAllotment, ClaimsWaitForRoomInTheOrderTheyCame)
{
    MemoryAllotment allotment(100);
    std::optional<MemoryAllotment::Claim> held = allotment.claim(70);
    ASSERT_TRUE(held);

    Claimer large(allotment, 50);
    ASSERT_TRUE(TestWait::until([&] { return allotment.waiting() == 1; }));
    Claimer small(allotment, 20);
    ASSERT_TRUE(TestWait::until([&] { return allotment.waiting() == 2; }));
    EXPECT_EQ(large.state(), State::waiting);
    EXPECT_EQ(small.state(), State::waiting) << "it would fit, but came after";

    held.reset();
    ASSERT_TRUE(TestWait::until([&] { return large.state() == State::holding && small.state() == State::holding; }));
    EXPECT_EQ(allotment.claimed(), 70);

    Claimer huge(allotment, 1'000);
    ASSERT_TRUE(TestWait::until([&] { return allotment.waiting() == 1; }));
    large.let();
    ASSERT_TRUE(TestWait::until([&] { return allotment.claimed() == 20; }));
    EXPECT_EQ(huge.state(), State::waiting);
    small.let();
    ASSERT_TRUE(TestWait::until([&] { return huge.state() == State::holding; }));
    EXPECT_EQ(allotment.claimed(), 100) << "the whole, and no more";
    huge.let();
    ASSERT_TRUE(TestWait::until([&] { return allotment.claimed() == 0; }));
}

// A stopped reading gives up its wait when woken, and its place goes to the next in line.
TEST(MemoryAllotment, AStoppedClaimGivesUpAndLetsTheNextOnePass)
{
    MemoryAllotment allotment(100);
    std::optional<MemoryAllotment::Claim> held = allotment.claim(90);
    std::atomic<bool> stop = false;
    Claimer stopped(allotment, 50, &stop);
    ASSERT_TRUE(TestWait::until([&] { return allotment.waiting() == 1; }));
    Claimer next(allotment, 10);
    ASSERT_TRUE(TestWait::until([&] { return allotment.waiting() == 2; }));

    stop = true;
    allotment.wake();
    ASSERT_TRUE(TestWait::until([&] { return stopped.state() == State::gaveUp; }));
    ASSERT_TRUE(TestWait::until([&] { return next.state() == State::holding; })) << "no longer behind it";
    EXPECT_EQ(allotment.claimed(), 100);
    EXPECT_EQ(allotment.waiting(), 0);
}

} // namespace
