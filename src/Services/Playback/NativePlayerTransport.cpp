// Transport (play, pause, the engine held while its surface changes, seeks), the up-next offer and
// Now Playing of the native player.
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/NowPlayingBridge.h"

using namespace std::chrono_literals;

namespace {

constexpr auto SurfaceHoldDelay = 2s;

} // namespace

// What the screen shows: two presses before the engine has done the first ask for the same.
void NativePlayer::togglePlay()
{
    if (m_isPlaying)
        pause();
    else
        play();
}

bool NativePlayer::play()
{
    return standAsAsked(true);
}

bool NativePlayer::pause()
{
    return standAsAsked(false);
}

// Asked again before the engine has done it, the same ask changes nothing, the other undoes the
// first. While a surface change holds the engine, the ask waits for its end, when it stands.
bool NativePlayer::standAsAsked(bool playing)
{
    if (m_fileID.isEmpty() || !m_player || playsAsSeenOrAsked() == playing)
        return false;
    if (m_heldForSurface) {
        m_wasPlayingBeforeSurface = playing;
    } else {
        m_pressedToPlay = playing;
        if (playing)
            resumeEngine();
        else
            m_player->pause();
    }
    nowPlaying().update(m_title, std::nullopt);
    return true;
}

// What a surface change holding the engine stands as once it ends, else a press the engine has not
// yet acted on, else what is shown: the engine's own word is no guide while a film opens
// (start-paused, it plays for a moment; opening to play, it does not yet), nor while it is held.
bool NativePlayer::playsAsSeenOrAsked() const
{
    if (m_heldForSurface)
        return m_wasPlayingBeforeSurface;
    return m_pressedToPlay.value_or(m_isPlaying);
}

// A press stands until the engine has done it, or can no longer.
void NativePlayer::forgetThePressOnceDone(VlcState state)
{
    const bool done = (state == VlcState::Playing && m_pressedToPlay == true)
        || (state == VlcState::Paused && m_pressedToPlay == false) || state == VlcState::Stopped
        || state == VlcState::Ended || state == VlcState::Error;
    if (done)
        m_pressedToPlay.reset();
}

// The engine's own pause: what was asked before it (a press the engine has not yet done included)
// and what is asked meanwhile stand once the surface has settled.
void NativePlayer::holdForSurfaceChange()
{
    if (m_fileID.isEmpty() || m_heldForSurface)
        return;
    m_wasPlayingBeforeSurface = playsAsSeenOrAsked();
    m_heldForSurface = true;
    if (m_wasPlayingBeforeSurface)
        m_player->pause();
    qCInfo(lcPlayer) << "Rendu suspendu : la surface change d'écran ou de définition.";
    surfaceTimer(++m_surfaceGeneration);
}

QCoro::Task<> NativePlayer::surfaceTimer(quint64 generation)
{
    QPointer self(this);
    co_await m_clock.sleep(SurfaceHoldDelay);
    if (!self || generation != m_surfaceGeneration || !m_heldForSurface)
        co_return;
    qCInfo(lcPlayer) << "Suspension trop longue : on reprend sans attendre.";
    endSurfaceHold();
    if (m_wasPlayingBeforeSurface)
        startIfReady();
}

void NativePlayer::releaseAfterSurfaceChange()
{
    if (!m_heldForSurface || !surfaceReady())
        return;
    ++m_surfaceGeneration;
    endSurfaceHold();
    qCInfo(lcPlayer) << "Rendu repris sur une surface de" << int(m_surface->width()) << "points";
}

// The engine stands as asked last, as if pressed: the play sent is one it has not yet done.
void NativePlayer::endSurfaceHold()
{
    m_heldForSurface = false;
    if (m_wasPlayingBeforeSurface) {
        m_pressedToPlay = true;
        resumeEngine();
    } else if (m_isPlaying) {
        m_pressedToPlay = false;
    } else {
        m_pressedToPlay.reset();
    }
}

void NativePlayer::seek(double seconds)
{
    if (m_fileID.isEmpty() || m_duration <= 0)
        return;
    double target = std::max(seconds, 0.0);
    if (target > m_duration - 1)
        target = m_duration - 1;
    m_seekGuard = { target, m_clock.monotonic() };
    stopWatchingSubtitleReread(); // its watch must not bring the picture back to where it aimed
    setPosition(target);
    if (!standOnTheLineSought())
        m_player->setTime(std::chrono::milliseconds(qint64(target * 1000)));
    Q_EMIT nowPlaying().seeked(target);
}

// Paused, the engine reads nothing a plain seek would draw: the film is read to the moment sought,
// unseen, and stands on its picture with the line under way there. One that does not stand paused
// yet (its pause on its way, a reading under way) seeks, and its line is read once it stands.
bool NativePlayer::standOnTheLineSought()
{
    if (playsAsSeenOrAsked() || !m_currentSubtitleID || m_player->videoTrackCount() == 0)
        return false;
    if (!m_player->standsPaused()) {
        if (!m_unreadWhenPlaying)
            m_unreadWhenPlaying = Unread::CueUnderWay;
        return false;
    }
    rereadUnreadCues(Unread::Sought, true);
    return true;
}

void NativePlayer::skip(double seconds)
{
    if (m_fileID.isEmpty())
        return;
    // From the pending target, so that quick presses add up before the engine catches up.
    double base = m_position;
    if (m_seekGuard.target)
        base = *m_seekGuard.target;
    else if (const auto time = m_player ? m_player->time() : std::nullopt)
        base = double(time->count()) / 1000.0;
    seek(base + seconds);
}

void NativePlayer::setVolume(int volume)
{
    if (m_volume != volume) {
        m_volume = volume;
        Q_EMIT volumeChanged();
    }
    applyVolume();
}

void NativePlayer::applyVolume()
{
    if (m_player)
        m_player->setVolume(std::clamp(m_volume, 0, 100));
}

void NativePlayer::toggleMute()
{
    m_isMuted = !m_isMuted;
    Q_EMIT isMutedChanged();
    // Sent only here: a new file gets the volume again, not the muted flag.
    if (m_player)
        m_player->setMuted(m_isMuted);
}

void NativePlayer::setRate(double rate)
{
    if (m_rate != rate) {
        m_rate = rate;
        Q_EMIT rateChanged();
    }
    if (m_player)
        m_player->setRate(float(rate));
}

void NativePlayer::offerNext(
    const QString& title, std::optional<int> seconds, std::function<void()> play, UpNextKind kind)
{
    cancelCountdown();
    m_nextAction = std::move(play);
    setUpNext(UpNext { title, seconds.value_or(0), kind });
    if (seconds)
        countdown(m_countdownGeneration, *seconds);
}

QCoro::Task<> NativePlayer::countdown(quint64 generation, int seconds)
{
    QPointer self(this);
    Clock& clock = m_clock;
    for (int left = seconds - 1; left >= 0; --left) {
        co_await clock.sleep(1s);
        if (!self || generation != m_countdownGeneration || !m_upNext)
            co_return;
        setUpNext(UpNext { m_upNext->title, left, m_upNext->kind });
    }
    if (self && generation == m_countdownGeneration)
        playNextNow();
}

void NativePlayer::playNextNow()
{
    cancelCountdown();
    setUpNext(std::nullopt);
    if (auto action = std::exchange(m_nextAction, nullptr))
        action();
}

void NativePlayer::dismissNext()
{
    cancelCountdown();
    setUpNext(std::nullopt);
    m_nextAction = nullptr;
    close();
}

void NativePlayer::cancelCountdown()
{
    ++m_countdownGeneration;
}

NowPlayingBridge& NativePlayer::nowPlaying()
{
    if (!m_nowPlaying)
        m_nowPlaying = std::make_unique<NowPlayingBridge>(*this, m_clock, m_nowPlayingBus);
    return *m_nowPlaying;
}
