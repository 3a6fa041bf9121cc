// The subtitle size of the native player: the film read afresh by an engine at that size.
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"

#include <QCoroFuture>

namespace {

const QString SubtitleSizeRefused
    = QStringLiteral("Taille des sous‑titres inchangée : le moteur de lecture n'a pas pu démarrer à cette taille.");

} // namespace

void NativePlayer::setSubtitleScale(double scale)
{
    if (m_subtitleScale == scale)
        return;
    m_subtitleScale = scale;
    Q_EMIT subtitleScaleChanged(scale);
    if (m_player && SubtitleScale::percent(scale) != m_playerSubtitleSize)
        (void)readAfreshOnceEngineMade(++m_sizeWaits);
}

// libVLC 3 draws subtitles at the size its instance was made with: the player gives way to one of
// the instance at the chosen size. When that instance cannot be made, the player in place stays,
// with its size, and says so.
bool NativePlayer::replacePlayerAtChosenSize()
{
    const int subtitleSize = SubtitleScale::percent(m_subtitleScale);
    VlcInstance* library = m_log.library(subtitleSize);
    if (!library) {
        const QString stays = QStringLiteral(
            "Le moteur de lecture ne démarre pas avec des sous‑titres à %1 % : la taille en place reste.");
        qCWarning(lcPlayer).noquote() << stays.arg(subtitleSize);
        setLastError(SubtitleSizeRefused);
        setSubtitleScale(m_playerSubtitleSize / 100.0);
        return false;
    }
    m_player.reset(); // stopped; its last events go with it
    makePlayer(*library, subtitleSize);
    return true;
}

// libVLC takes a second or two to make an instance at a new size on a busy machine: the film plays
// on meanwhile, at the size in force, and what is done to it is kept; read afresh from where it is
// then, as it stands then. Only the last size asked is read afresh.
QCoro::Task<> NativePlayer::readAfreshOnceEngineMade(quint64 wait)
{
    const QPointer self(this);
    QFuture<VlcInstance*> engine = m_log.libraryMade(SubtitleScale::percent(m_subtitleScale));
    co_await engine;
    if (!self || wait != m_sizeWaits || !m_player || SubtitleScale::percent(m_subtitleScale) == m_playerSubtitleSize)
        co_return;
    readAfreshAtSubtitleSize();
}

// libVLC 3 draws subtitles at the size its instance was made with: the film moves to a player of an
// instance at the new size, read from where it stands, as it stood (playing or paused), its cue under
// way shown again once it is there. A file waiting for its surface is loaded again; one waiting for
// the file before to stop opens at the new size; one played to its end keeps its own.
void NativePlayer::readAfreshAtSubtitleSize()
{
    if (m_fileID.isEmpty() || m_isClosing || m_ouvertureEnAttente || m_player->hasEnded())
        return;
    if (m_wantsPlayback) {
        load(m_currentPath);
        return;
    }
    const auto at = whereTheFilmStands();
    const VlcReading reading = m_player->reading();
    m_reopeningDrawn = m_player->videoTrackCount() > 0;
    const double seconds = double(at.count()) / 1000.0;
    const VlcStanding standing = playsAsSeenOrAsked() ? VlcStanding::Playing : standingPaused();
    if (!replacePlayerAtChosenSize())
        return;
    stopWatchingSubtitleReread();
    m_unreadWhenPlaying.reset();
    m_reopening = true;
    m_reopeningPlaced = false;
    m_seekGuard = { seconds, m_clock.monotonic() }; // the new player's first reports say 0
    qCInfo(lcPlayer).noquote() << "Taille des sous‑titres changée : le film est relu à" << seconds << "s";
    m_player->setRate(float(m_rate));
    applyVolume();
    if (m_isMuted)
        m_player->setMuted(true);
    m_player->openAt(reading, at, standing);
}

// Read afresh paused, the film draws no picture before it plays: the still frame would keep the cue
// under way at the size before. Its picture is drawn where it was read from, with the cue that the
// reading gives (a subtitle file's, or a cue after the pictures' key frame); a cue that began before
// that key frame is read again once it stands there. Without subtitles the still frame is right, and
// a film of sound alone would play on, silent, waiting for a picture.
VlcStanding NativePlayer::standingPaused() const
{
    if (!m_currentSubtitleID || m_player->videoTrackCount() == 0)
        return VlcStanding::Paused;
    return VlcStanding::PausedOnItsPicture;
}

// Only a player that has reported its own time since it opened knows where the film stands: one
// reading it afresh says 0 until then. A seek not yet landed is where the user is, as for the skips.
std::chrono::milliseconds NativePlayer::whereTheFilmStands() const
{
    if (m_seekGuard.target)
        return std::chrono::milliseconds(qint64(*m_seekGuard.target * 1000));
    if (const auto time = m_reopening ? std::nullopt : m_player->time())
        return *time;
    return std::chrono::milliseconds(qint64(m_position * 1000));
}

// The film read afresh reports where it stands while its own seek may still be under way: the
// pictures it draws from then on are drawn there. A film without pictures stands there at once.
void NativePlayer::readAfreshReportsItsPlace()
{
    m_reopeningPlaced = true;
    m_reopeningPictures = m_frames.frameCount();
    if (!m_reopeningDrawn)
        readAfreshStandsInPlace();
}

void NativePlayer::onPictureDrawn()
{
    if (m_reopening && m_reopeningPlaced && m_frames.frameCount() > m_reopeningPictures)
        readAfreshStandsInPlace();
}

void NativePlayer::readAfreshStandsInPlace()
{
    m_reopening = false;
    if (m_currentSubtitleID)
        showUnreadCues(Unread::CueUnderWay);
}
