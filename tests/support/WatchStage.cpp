/*
 * Runs several accounts on one simulated clock, from the test's own thread. The waiting methods
 * loop on `turn`, which either jumps the clock to its next deadline or lets real events run.
 * `quiet` makes that choice from each side's sleepers, running calls and requests held by the
 * tables, so these counts must be right for time to move correctly. `until` stands apart and
 * leaves the clock alone.
 */
#include "WatchStage.h"

#include "Persistence/SecretStore.h"

#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

QCoro::Task<> WatchStage::SideClock::sleep(std::chrono::milliseconds delay)
{
    // A sleeper from before `forgetSleepers` must not lower the new count: with one old and one
    // new sleeper, the old one waking would bring it to 0 while the new loop still sleeps.
    const int epoch = m_epoch;
    ++m_sleeping;
    auto waiting = m_base.sleep(delay);
    co_await waiting;
    if (epoch == m_epoch)
        --m_sleeping;
}

WatchStage::Side::Side(TestClock& shared, SupabaseClient& backend, AccountSession account,
    std::chrono::milliseconds skew, FakeWatchPlayer::Options options)
    : session(std::move(account))
    , clock(shared, skew)
    , player(clock, std::move(options))
{
    (void)SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret);
    // `this->` is needed: the constructor's parameter of the same name, already moved from, hides
    // the member.
    this->account = std::make_unique<AccountService>(backend, clock);
    watch = std::make_unique<WatchTogetherService>(*this->account, clock);
    watch->setTarget(&player);
}

WatchStage::WatchStage(TestClock& testClock, FakeHttpServer& server)
    : clock(testClock)
    , tables(server, testClock)
    , client(std::make_unique<SupabaseClient>(
          server.baseUrl().toString(), QStringLiteral("sb_publishable_0123456789abcdefghijklmnopqrstu"), testClock))
    , m_server(server)
{
}

// Members are destroyed in reverse order, so the sides, declared last, go before the client and
// the tables.
WatchStage::~WatchStage() = default;

WatchStage::Side& WatchStage::add(const QString& name, std::chrono::milliseconds skew, FakeWatchPlayer::Options player)
{
    const AccountSession session { QStringLiteral("jeton-") + name, QStringLiteral("renouvellement-") + name,
        clock.now().addDays(2), QStringLiteral("utilisateur-") + name, name + QStringLiteral("@example.org") };
    tables.addAccount(session.accessToken, session.userID);
    // A list never moves its elements, so the returned reference, and the ones a side's services
    // hold to its clock and player, survive later calls.
    return m_sides.emplace_back(clock, *client, session, skew, std::move(player));
}

bool WatchStage::quiet() const
{
    // The order of the tests matters: a held request makes a side quiet even during a call, while
    // a call without one is still working. A side with no role has no loop to wait for, and a
    // stage without sides is quiet.
    return std::all_of(m_sides.begin(), m_sides.end(), [this](const Side& side) {
        if (tables.pending(side.session.accessToken) > 0)
            return true;
        if (side.busy > 0)
            return false;
        return side.clock.sleeping() > 0 || side.watch->role() == WatchTogetherService::Role::none;
    });
}

bool WatchStage::unsure() const
{
    return std::any_of(m_sides.begin(), m_sides.end(),
        [this](const Side& side) { return side.busy > 0 && tables.pending(side.session.accessToken) > 0; });
}

void WatchStage::turn()
{
    if (quiet()) {
        if (unsure()) {
            // Time moves on only once nothing more has come for a while.
            const qsizetype received = m_server.requests().size();
            QTest::qWait(100);
            if (m_server.requests().size() != received || !quiet())
                return;
        }
        // With no deadline to reach, control falls through and waits for real events.
        if (clock.advanceToNextDeadline())
            return;
    }
    // A guard timer: no wait outlives it even when nothing else comes.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(100ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void WatchStage::runFor(std::chrono::milliseconds span)
{
    // A sleeper of its own marks the end: every deadline before it is reached first.
    bool ended = false;
    // Sleeps on the shared clock, not on a side's, so that `quiet` does not count it as a side's
    // sleeper.
    auto marker = TestTasks::markDone(clock.sleep(span), ended);
    while (!ended) {
        if (quiet())
            clock.advanceToNextDeadline();
        else
            turn();
    }
    // Passes due at the end itself run until they wait again.
    drain();
}

void WatchStage::drain()
{
    // `turn` is entered only when some side is not quiet, so this runs events and moves no time.
    while (!quiet())
        turn();
}

void WatchStage::settle(Side& side, QCoro::Task<> task)
{
    bool done = false;
    ++side.busy;
    if (side.watch->role() == WatchTogetherService::Role::none)
        side.clock.forgetSleepers(); // only a loop that ended can be sleeping
    auto runner = TestTasks::markDone(std::move(task), done);
    while (!done)
        turn();
    // Lowered before `drain`: with `busy` still raised and no request held, the side would never
    // be quiet and the loop would not end.
    --side.busy;
    drain();
}

void WatchStage::until(const std::function<bool()>& done)
{
    // There is no time limit, so `done` must be able to come true without the clock moving. The
    // guard has it tested again after 100 ms at the latest.
    while (!done()) {
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(100ms);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
