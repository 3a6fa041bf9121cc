#pragma once

#include "DriveTask.h"
#include "FakeWatchPlayer.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/WatchTogetherService.h"
#include "TestClock.h"
#include "WatchTables.h"

#include <chrono>
#include <list>
#include <memory>

/// Accounts watching together on the in-process tables, each with its own account service, its
/// shared-viewing service and a fake player, all on one test clock. Time moves only while every
/// account waits on that clock or on a request the tables hold, so that delays and passes keep
/// their simulated length however slow the machine. Needs a test sandbox (the credentials file).
class WatchStage
{
public:
    /// One account's clock: the shared one, its wall time shifted by `skew`, counting its sleepers.
    /// A loop ended while it slept still sleeps out its pass interval: `forgetSleepers` stops
    /// counting the sleepers of before, so that they do not pass for the new loop's.
    class SideClock final : public Clock
    {
    public:
        SideClock(TestClock& base, std::chrono::milliseconds skew)
            : m_base(base)
            , m_skew(skew)
        {
        }
        [[nodiscard]] QDateTime now() const override { return m_base.now().addMSecs(m_skew.count()); }
        [[nodiscard]] std::chrono::milliseconds monotonic() const override { return m_base.monotonic(); }
        [[nodiscard]] QCoro::Task<> sleep(std::chrono::milliseconds delay) override;
        [[nodiscard]] int sleeping() const { return m_sleeping; }
        void forgetSleepers()
        {
            ++m_epoch;
            m_sleeping = 0;
        }

    private:
        TestClock& m_base;
        std::chrono::milliseconds m_skew;
        int m_sleeping = 0;
        int m_epoch = 0;
    };

    struct Side
    {
        Side(TestClock& clock, SupabaseClient& client, AccountSession account, std::chrono::milliseconds skew,
            FakeWatchPlayer::Options player);

        AccountSession session;
        SideClock clock;
        std::unique_ptr<AccountService> account;
        FakeWatchPlayer player;
        std::unique_ptr<WatchTogetherService> watch;
        int busy = 0; ///< calls the test is running on this side
    };

    WatchStage(TestClock& clock, FakeHttpServer& server);
    ~WatchStage();

    /// A signed-in account "utilisateur-<name>" whose address is "<name>@example.org".
    Side& add(const QString& name, std::chrono::milliseconds skew = {}, FakeWatchPlayer::Options player = {});

    /// Moves time by `span`, letting every pass and request due in it run.
    void runFor(std::chrono::milliseconds span);
    /// Runs one call of a side to its end, moving time as it waits, and what it started until it waits.
    template <typename T> T settle(Side& side, QCoro::Task<T> task)
    {
        std::optional<T> result;
        ++side.busy;
        if (side.watch->role() == WatchTogetherService::Role::none)
            side.clock.forgetSleepers(); // only a loop that ended can be sleeping
        auto runner = TestTasks::store(std::move(task), result);
        while (!result)
            turn();
        --side.busy;
        drain();
        return std::move(*result);
    }
    void settle(Side& side, QCoro::Task<> task);
    /// Waits, moving no time, until `done` holds (a request reaching the tables, say).
    void until(const std::function<bool()>& done);

    TestClock& clock;
    WatchTables tables;
    std::unique_ptr<SupabaseClient> client;

private:
    [[nodiscard]] bool quiet() const;
    /// A call of the test waits while the tables hold a request of its side: it may have sent
    /// another that is still on its way.
    [[nodiscard]] bool unsure() const;
    /// Moves time to the next deadline when every side is quiet, else waits for real events.
    void turn();
    /// Lets what runs now (a pass a call started) go on until it waits on the clock or the tables.
    void drain();

    FakeHttpServer& m_server;
    std::list<Side> m_sides;
};
