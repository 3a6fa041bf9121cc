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
    /// Starts over a daemon without transfers and stops the poll loop: the test runs every pass,
    /// and the watchdog is the only task left sleeping on the clock.
    bool startQuiet();
    /// One refresh pass, run to its end without moving time. A quiet engine's pass that sleeps on
    /// the clock is a failure of the test (it needed `drivenPass`); it is then driven to its end,
    /// so that no pass is left waiting for the next ones.
    void pass();
    /// Moves virtual time by `step`, then runs one pass.
    void passAfter(std::chrono::milliseconds step);
    /// One pass whose pauses run on virtual time.
    void drivenPass();
    /// Runs the poll loop over virtual time until `done` holds.
    bool pollUntil(const std::function<bool()>& done);

private:
    enum class Drive { no, yes };
    void runPass(Drive drive);

    bool m_quiet = false;

public:
    TestClock m_clock;
    FakeTransmission m_fake;
    DownloadEngineSettings m_settings;
    std::unique_ptr<DownloadEngine> m_engine;
};
