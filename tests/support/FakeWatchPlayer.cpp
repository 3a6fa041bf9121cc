/*
 * Computes playback instead of running it: the position is an anchor plus the clock time elapsed
 * since, and no timer is involved. Whatever changes the playback of a loaded player first moves
 * the anchor to now. A seek with latency waits in `m_landing` until a later read or change calls
 * settle(), so moving the test's clock is enough to make it land.
 */
#include "FakeWatchPlayer.h"

#include "Platform/Clock.h"

#include <algorithm>

FakeWatchPlayer::FakeWatchPlayer(const Clock& clock, Options options)
    : m_clock(clock)
    , m_options(std::move(options))
{
}

void FakeWatchPlayer::load(double duration, double position, bool playing)
{
    m_loaded = true;
    m_duration = duration;
    m_playing = playing;
    // A seek still waiting belonged to the previous media and must not land in this one.
    m_landing.reset();
    m_anchorPosition = position;
    m_anchorTime = m_clock.monotonic();
}

void FakeWatchPlayer::unload()
{
    m_loaded = false;
    m_playing = false;
    m_landing.reset();
}

void FakeWatchPlayer::userSeek(double position)
{
    anchorNow();
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // With a duration of 100, a seek to 120 gives 99.
    m_anchorPosition = std::clamp(position, 0.0, std::max(0.0, m_duration - 1));
}

void FakeWatchPlayer::userSetPlaying(bool playing)
{
    // Anchored before the flag changes, since positionAt() counts elapsed time only while playing.
    // Paused 5 s after an anchor at 10, playback stays at 15; without this it would fall back to
    // 10.
    anchorNow();
    m_playing = playing;
}

double FakeWatchPlayer::position() const
{
    settle();
    return positionAt(m_clock.monotonic());
}

double FakeWatchPlayer::positionAt(std::chrono::milliseconds time) const
{
    const double run = m_playing ? double((time - m_anchorTime).count()) / 1000.0 : 0.0;
    return std::clamp(m_anchorPosition + run, 0.0, m_duration);
}

void FakeWatchPlayer::settle() const
{
    if (!m_landing || m_clock.monotonic() < m_landing->first)
        return;
    // Anchored at the time the seek was due, not at the time of this read: due at 1000 ms and read
    // at 1300 ms while playing, it gives the target plus 0.3 s.
    m_anchorTime = m_landing->first;
    m_anchorPosition = m_landing->second;
    m_landing.reset();
}

void FakeWatchPlayer::anchorNow()
{
    settle();
    m_anchorPosition = positionAt(m_clock.monotonic());
    m_anchorTime = m_clock.monotonic();
}

QCoro::Task<std::optional<WatchPlaybackStatus>> FakeWatchPlayer::snapshot()
{
    if (!m_loaded)
        co_return std::nullopt;
    settle();
    const std::chrono::milliseconds now = m_clock.monotonic();
    std::chrono::milliseconds published = now;
    // Rounded down to the last report, but never before the anchor. With a report every 1000 ms,
    // at 2350 the position is that of 2000, or of 2100 if something changed then.
    if (m_options.reportEvery.count() > 0)
        published = std::max(now - now % m_options.reportEvery, m_anchorTime);
    co_return WatchPlaybackStatus { positionAt(published), m_duration, m_playing };
}

QCoro::Task<> FakeWatchPlayer::setPaused(bool paused)
{
    pauses.append(paused);
    if (m_loaded)
        userSetPlaying(!paused);
    co_return;
}

QCoro::Task<> FakeWatchPlayer::seek(double seconds)
{
    // Recorded before the checks, so a seek that is ignored still counts as asked.
    seeks.append(seconds);
    if (!m_loaded || m_duration <= 0)
        co_return;
    const double target = std::clamp(seconds, 0.0, std::max(0.0, m_duration - 1));
    const std::chrono::milliseconds latency
        = m_options.seekLatency ? m_options.seekLatency() : std::chrono::milliseconds(0);
    if (latency.count() <= 0) {
        userSeek(target);
        co_return;
    }
    // Playback goes on from the old place until the landing. A seek already due is settled first;
    // one still waiting is replaced by this one.
    anchorNow();
    m_landing = { m_clock.monotonic() + latency, target };
    co_return;
}
