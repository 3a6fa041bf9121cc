#pragma once

#include "Services/Playback/WatchPlaybackTarget.h"

#include <QList>
#include <chrono>
#include <functional>
#include <optional>

class Clock;

/// How a fake player publishes and seeks.
struct FakeWatchPlayerOptions
{
    std::chrono::milliseconds reportEvery { 0 };
    std::function<std::chrono::milliseconds()> seekLatency;
};

/// A player for shared-viewing tests, on the clock's monotonic time: it plays at real speed,
/// publishes its position every `reportEvery` (at once when zero) and lands a seek `seekLatency`
/// after it was asked. Like the real player it ignores a seek while nothing is loaded or the
/// duration is unknown, and clamps one to 0 … duration − 1 s.
class FakeWatchPlayer final : public WatchPlaybackTarget
{
public:
    using Options = FakeWatchPlayerOptions;

    explicit FakeWatchPlayer(const Clock& clock, Options options = {});

    void load(double duration, double position, bool playing);
    void unload();
    /// What the user does here, outside the service.
    void userSeek(double position);
    void userSetPlaying(bool playing);

    /// Where playback really is now.
    [[nodiscard]] double position() const;
    [[nodiscard]] bool isPlaying() const { return m_playing; }
    [[nodiscard]] bool isLoaded() const { return m_loaded; }

    /// What the service asked, in order.
    QList<double> seeks;
    QList<bool> pauses;

    [[nodiscard]] QCoro::Task<std::optional<WatchPlaybackStatus>> snapshot() override;
    [[nodiscard]] QCoro::Task<> setPaused(bool paused) override;
    [[nodiscard]] QCoro::Task<> seek(double seconds) override;

private:
    [[nodiscard]] double positionAt(std::chrono::milliseconds time) const;
    /// Lands a seek whose time has come.
    void settle() const;
    void anchorNow();

    const Clock& m_clock;
    Options m_options;
    bool m_loaded = false;
    bool m_playing = false;
    double m_duration = 0;
    mutable double m_anchorPosition = 0;
    mutable std::chrono::milliseconds m_anchorTime { 0 };
    mutable std::optional<std::pair<std::chrono::milliseconds, double>> m_landing; ///< when, where
};
