#pragma once

#include <QCoroTask>
#include <optional>

class NativePlayer;

/// What a shared viewing reads of the local player.
struct WatchPlaybackStatus
{
    double position = 0; ///< seconds
    double duration = 0; ///< seconds; 0 until known
    bool isPlaying = false;

    bool operator==(const WatchPlaybackStatus&) const = default;
};

/// How the watch-together service reads and steers playback without knowing the player.
class WatchPlaybackTarget
{
public:
    virtual ~WatchPlaybackTarget() = default;
    /// None when nothing is loaded.
    [[nodiscard]] virtual QCoro::Task<std::optional<WatchPlaybackStatus>> snapshot() = 0;
    /// Brings playback to the paused (true) or playing (false) state.
    [[nodiscard]] virtual QCoro::Task<> setPaused(bool paused) = 0;
    [[nodiscard]] virtual QCoro::Task<> seek(double seconds) = 0;
};

/// The watch-together target over the native player. Used on the GUI thread, where the player lives.
class NativeWatchTarget final : public WatchPlaybackTarget
{
public:
    explicit NativeWatchTarget(NativePlayer& player)
        : m_player(player)
    {
    }

    [[nodiscard]] QCoro::Task<std::optional<WatchPlaybackStatus>> snapshot() override;
    [[nodiscard]] QCoro::Task<> setPaused(bool paused) override;
    [[nodiscard]] QCoro::Task<> seek(double seconds) override;

private:
    NativePlayer& m_player;
};
