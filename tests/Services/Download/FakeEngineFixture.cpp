#include "FakeEngineFixture.h"

#include <QElapsedTimer>
#include <QTest>

FakeEngineFixture::FakeEngineFixture()
    : m_settings(settings(m_fake.port()))
{
}

bool FakeEngineFixture::startEngine()
{
    m_fake.recordAsOurDaemon(m_sandbox.root());
    m_engine = std::make_unique<DownloadEngine>(m_settings, m_clock);
    QCoro::waitFor(m_engine->start());
    return m_engine->isRunning();
}

bool FakeEngineFixture::startQuiet()
{
    const QJsonArray transfers = std::exchange(m_fake.torrents, {});
    if (!startEngine())
        return false;
    m_engine->pausePolling();
    if (m_engine->isPolling())
        return false;
    // The stopped poll loop still sleeps until its next turn: run it out, so that a second
    // sleeper can only be a pass's own pause.
    while (m_clock.pendingSleepers() > 1)
        m_clock.advanceToNextDeadline();
    m_fake.torrents = transfers;
    m_fake.clearCalls();
    m_quiet = true;
    return m_clock.pendingSleepers() == 1;
}

void FakeEngineFixture::pass()
{
    runPass(Drive::no);
}

void FakeEngineFixture::passAfter(std::chrono::milliseconds step)
{
    m_clock.advance(step);
    pass();
}

void FakeEngineFixture::drivenPass()
{
    runPass(Drive::yes);
}

namespace {

// The flag is shared: a pass that outlives the wait must not write into a finished frame.
QCoro::Task<> refreshThenMark(DownloadEngine& engine, std::shared_ptr<bool> done)
{
    co_await engine.refresh();
    *done = true;
}

} // namespace

// The watchdog always sleeps; a second sleeper is the pass's own pause, and time moves only then,
// so that a slow reply never lets it jump. The ceiling is for a stuck pass on a loaded machine,
// not a timing assertion.
void FakeEngineFixture::runPass(Drive drive)
{
    auto done = std::make_shared<bool>(false);
    auto runner = refreshThenMark(*m_engine, done);
    QElapsedTimer timer;
    timer.start();
    while (!*done && timer.elapsed() < 120'000) {
        QTest::qWait(5);
        if (*done || !m_quiet || m_clock.pendingSleepers() < 2)
            continue;
        if (drive == Drive::no) {
            ADD_FAILURE() << "the pass sleeps on virtual time: it needs drivenPass()";
            drive = Drive::yes;
        }
        m_clock.advanceToNextDeadline();
    }
    EXPECT_TRUE(*done) << "the pass did not end";
}

bool FakeEngineFixture::pollUntil(const std::function<bool()>& done)
{
    return pumpUntil(m_clock, done);
}
