// Reading a film again for its subtitles, and standing paused on a picture once read.
#include "Platform/VlcInstance.h"
#include "Platform/VlcMediaPlayer.h"

#include <vlc/vlc.h>

void VlcMediaPlayer::rereadSubtitles(std::chrono::milliseconds now)
{
    tell(QStringLiteral("reread from %1").arg(now.count()));
    m_readingTarget = now.count();
    m_reread.start(now);
}

// Paused, the engine reads nothing: each control of the reading is taken before it reads on, which
// it does once told, unseen, to draw its picture at the moment again.
void VlcMediaPlayer::rereadSubtitlesWhilePaused(std::chrono::milliseconds now)
{
    tell(QStringLiteral("reread while paused from %1").arg(now.count()));
    m_pausedReading = PausedReading::Stands;
    m_readingTarget = now.count();
    m_reread.start(now);
}

void VlcMediaPlayer::showAgainFrom(std::chrono::milliseconds time)
{
    m_pausedReading = PausedReading::Stands;
    m_readingTarget = time.count();
    setTime(time);
}

bool VlcMediaPlayer::standsPaused() const
{
    return m_stillPicture == StillPicture::None && m_pausedReading == PausedReading::None && !m_reread.underWay()
        && libvlc_media_player_get_state(m_player) == libvlc_Paused;
}

// Paused between the reading's controls, the engine reads nothing until the pictures are back:
// taken off while it played, a film without sound read on to its end within milliseconds, and the
// player closed before the seek that came after. Local files pause; what cannot is read playing.
// Its owner's pause sent before, whether the engine has taken it or not, is the reading's: its
// report is its owner's, and it stands paused once read. Only its own pause is told to no one.
void VlcMediaPlayer::standStill()
{
    const libvlc_state_t state = libvlc_media_player_get_state(m_player);
    if (m_pausedReading != PausedReading::None || (state != libvlc_Playing && state != libvlc_Paused)
        || !libvlc_media_player_can_pause(m_player))
        return;
    if (!m_playAsked) {
        // Without pictures there is none to stand on: the seek alone is made, paused.
        if (selectedVideoTrack() >= 0) {
            tell(QStringLiteral("stand for the reading, as asked"));
            m_pausedReading = PausedReading::Stands;
        }
        return;
    }
    tell(QStringLiteral("pause for the reading"));
    m_pausedReading = PausedReading::PlaysOn;
    m_quietPause = true;
    libvlc_media_player_set_pause(m_player, 1);
}

void VlcMediaPlayer::readOn()
{
    readOnAsAsked(std::exchange(m_pausedReading, PausedReading::None));
}

// Unseen, silent, until the first picture at or past the moment, then paused there: libVLC draws
// that picture again with the cue under way. A picture drawn before may be one from before the
// seek, drawn again: the decoder's word on the picture sought says when the next one is it; a
// reader that skips no pictures before the moment says nothing, and its time says it instead.
void VlcMediaPlayer::readOnAsAsked(PausedReading reading)
{
    if (reading == PausedReading::None)
        return;
    if (reading == PausedReading::Stands) {
        awaitTheSoughtPicture();
        readOnUnseen();
        return;
    }
    if (reading == PausedReading::PlaysOn) {
        tell(QStringLiteral("play on, read"));
        m_quietPlay = true;
    } else {
        tell(QStringLiteral("play, read"));
    }
    libvlc_media_player_play(m_player);
}

// In place before the seek it follows: paused, the engine decodes the picture sought all the same,
// and this thread, held up between the two, would hear of the seek after the decoder's word on it.
void VlcMediaPlayer::awaitTheSoughtPicture()
{
    m_stillPicture = StillPicture::Seeking;
    libvlc_audio_set_mute(m_player, 1);
    m_instance.followTheNext(VlcMoment::SoughtPictureDecoded, [this] { awaitItsPicture(); });
}

void VlcMediaPlayer::readOnUnseen()
{
    const std::lock_guard lock(m_stillPictureLock);
    if (m_stillPicture == StillPicture::Seeking) // else the decoder's word came first, and read on
        sendTheReadingsPlay(QStringLiteral("read on unseen"));
}

// Under m_stillPictureLock.
void VlcMediaPlayer::sendTheReadingsPlay(const QString& what)
{
    tell(what);
    m_readingPlays = false;
    m_stillPicture = StillPicture::Reading;
    libvlc_media_player_play(m_player);
}

// On libVLC's thread. Decoded while paused, the picture sought is drawn paused, without the cue: the
// play sent here reads it. Drawn before the engine took the play, the picture's pause would cancel
// it, and the engine would stand without a word: the picture is awaited once the engine plays.
void VlcMediaPlayer::awaitItsPicture()
{
    const std::lock_guard lock(m_stillPictureLock);
    if (m_stillPicture == StillPicture::Seeking)
        sendTheReadingsPlay(QStringLiteral("read on unseen, its picture decoded"));
    if (m_stillPicture != StillPicture::Reading)
        return;
    m_stillPicture = m_readingPlays ? StillPicture::Awaited : StillPicture::Decoded;
    tell(m_readingPlays ? QStringLiteral("its picture awaited") : QStringLiteral("its picture decoded"));
}

// On libVLC's thread, as the engine says it plays.
void VlcMediaPlayer::readingPlays()
{
    const std::lock_guard lock(m_stillPictureLock);
    m_readingPlays = true;
    if (m_stillPicture != StillPicture::Decoded)
        return;
    m_stillPicture = StillPicture::Awaited;
    tell(QStringLiteral("its picture awaited, the engine playing"));
}

// On libVLC's thread.
void VlcMediaPlayer::readPast(std::chrono::milliseconds time)
{
    constexpr qint64 PastTheMoment = 250; // ms, the engine's time steps
    if (m_stillPicture == StillPicture::Reading && time.count() >= m_readingTarget + PastTheMoment)
        awaitItsPicture();
}
