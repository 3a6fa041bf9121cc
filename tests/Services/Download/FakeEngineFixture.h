#pragma once

#include "DaemonFixture.h"
#include "FakeTransmission.h"
#include "TestClock.h"

#include <memory>

/// An engine that adopts a fake daemon endpoint, on virtual time.
class FakeEngineFixture : public DaemonFixture
{
public:
    FakeEngineFixture();

    /// Builds the engine over the fake endpoint and starts it; false when it did not come up.
    bool startEngine();
    /// One refresh pass, run to its end.
    void pass();
    /// Runs the poll loop over virtual time until `done` holds.
    bool pollUntil(const std::function<bool()>& done);

    TestClock m_clock;
    FakeTransmission m_fake;
    DownloadEngineSettings m_settings;
    std::unique_ptr<DownloadEngine> m_engine;
};
