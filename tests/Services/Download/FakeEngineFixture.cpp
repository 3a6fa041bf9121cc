#include "FakeEngineFixture.h"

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

void FakeEngineFixture::pass()
{
    QCoro::waitFor(m_engine->refresh());
}

bool FakeEngineFixture::pollUntil(const std::function<bool()>& done)
{
    return pumpUntil(m_clock, done);
}
