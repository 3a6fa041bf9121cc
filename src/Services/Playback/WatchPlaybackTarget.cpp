#include "Services/Playback/WatchPlaybackTarget.h"

#include "Services/Playback/NativePlayer.h"

QCoro::Task<std::optional<WatchPlaybackStatus>> NativeWatchTarget::snapshot()
{
    if (m_player.fileID().isEmpty())
        co_return std::nullopt;
    co_return WatchPlaybackStatus { m_player.position(), m_player.duration(), m_player.isPlaying() };
}

QCoro::Task<> NativeWatchTarget::setPaused(bool paused)
{
    // Asked again before the engine has done it, it stands as asked, not toggled back.
    if (paused)
        m_player.pause();
    else
        m_player.play();
    co_return;
}

QCoro::Task<> NativeWatchTarget::seek(double seconds)
{
    m_player.seek(seconds);
    co_return;
}
