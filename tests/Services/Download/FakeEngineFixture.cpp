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
    m_fake.torrents = transfers;
    m_fake.clearCalls();
    return !m_engine->isPolling();
}

void FakeEngineFixture::pass()
{
    QCoro::waitFor(m_engine->refresh());
}

void FakeEngineFixture::passAfter(std::chrono::milliseconds step)
{
    m_clock.advance(step);
    pass();
}

void FakeEngineFixture::drivenPass()
{
    bool done = false;
    auto runner = [](DownloadEngine& engine, bool& done) -> QCoro::Task<> {
        co_await engine.refresh();
        done = true;
    }(*m_engine, done);
    // The watchdog always sleeps; a second sleeper is the pass's own pause, and time moves only
    // then, so that a slow reply never lets it jump.
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 15'000) {
        QTest::qWait(5);
        if (!done && m_clock.pendingSleepers() > 1)
            m_clock.advanceToNextDeadline();
    }
    EXPECT_TRUE(done);
}

bool FakeEngineFixture::pollUntil(const std::function<bool()>& done)
{
    return pumpUntil(m_clock, done);
}
