/*
 * Plays one film at a time through a libVLC player that is made when first needed. open() notes
 * the request and stops what is loaded; once that has stopped, load() hands over the file, and
 * startIfReady() plays it when the window's surface is large enough. From there the engine's
 * events lead: they move the published position, duration and state, report progress, and decide
 * between the next film and closing. The waits for the engine, for a stop and for the surface each
 * carry a number, and raising its counter makes an older wait end without acting.
 */
#include "Services/Playback/NativePlayer.h"

#include "Platform/Clock.h"
#include "Platform/KeepAwake.h"
#include "Platform/LogCategories.h"
#include "Services/Playback/NowPlayingBridge.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Playback/VideoSurfaceSize.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QQuickWindow>

using namespace std::chrono_literals;

namespace {

// The longest a new film waits for the engine to say it has stopped before opening anyway.
constexpr auto StopSafetyDelay = 2s;
constexpr auto SurfaceRetryDelay = 100ms;
// Ten tries 100 ms apart: the surface has about a second to become ready.
constexpr int SurfaceRetries = 10;
constexpr auto VideoOutputDelay = 6s;
// A start at 3 s or less plays from the beginning.
constexpr double ResumeFloorSeconds = 3.0;
constexpr double SmallestPublishedStep = 0.2;
constexpr double ApproachingEndSeconds = 50.0;
// A film of two minutes or less gives no warning of its end.
constexpr double ShortestWarnedDuration = 120.0;
// Bounds the search for tracks made at time reports, which a film without sound would otherwise
// repeat to its end.
constexpr int MostTrackScans = 30;
// A time report this far past the moment a subtitle reread aimed at says the picture moves again.
constexpr double SubtitleRereadLanded = 0.25;

const QString PlaybackFailed = QStringLiteral("La lecture a échoué. Le fichier est peut‑être incomplet.");

} // namespace

NativePlayer::NativePlayer(PlaybackLog& log, KeepAwake& keepAwake, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_log(log)
    , m_keepAwake(keepAwake)
    , m_clock(clock)
{
    connect(&m_frames, &VideoFrames::frameReady, this, &NativePlayer::onPictureDrawn);
}

NativePlayer::~NativePlayer()
{
    // The hold belongs to a service that outlives this player: not given back here, it would keep
    // the machine awake.
    releaseWake();
    m_player.reset(); // stops libVLC before the frames it draws into go away
}

// Gives the player, making it on the first call at the subtitle size chosen then. Null when libVLC
// cannot be had, so callers check before use.
VlcMediaPlayer* NativePlayer::player()
{
    if (m_player)
        return m_player.get();
    const int subtitleSize = SubtitleScale::percent(m_subtitleScale);
    VlcInstance* library = m_log.library(subtitleSize);
    if (!library)
        return nullptr;
    makePlayer(*library, subtitleSize);
    return m_player.get();
}

void NativePlayer::makePlayer(VlcInstance& library, int subtitleSize)
{
    // A child too, so that tests can reach the engine's events where libVLC delivers them.
    m_player = std::make_unique<VlcMediaPlayer>(library, m_frames, this);
    // Kept because the size belongs to the libVLC instance: load() compares it with the chosen
    // size and replaces the player when they differ.
    m_playerSubtitleSize = subtitleSize;
    connect(m_player.get(), &VlcMediaPlayer::stateChanged, this, &NativePlayer::onEngineState);
    connect(m_player.get(), &VlcMediaPlayer::timeChanged, this, &NativePlayer::onTime);
    connect(m_player.get(), &VlcMediaPlayer::lengthChanged, this, &NativePlayer::onLength);
    // The subtitle files joined to a film are read by the engine when it gets to them, late on a
    // busy machine: the lists follow the engine's word, not a guess at when it is done.
    connect(m_player.get(), &VlcMediaPlayer::tracksChanged, this, &NativePlayer::refreshTracks);
    // Silence outlasts the player it was found necessary for: a replacement is told again.
    if (m_silentOutput)
        m_player->useSilentAudioOutput();
}

bool NativePlayer::surfaceReady() const
{
    return m_surface && m_surface->window() && VideoSurfaceSize::largeEnough(m_surface->size());
}

void NativePlayer::open(const QString& path, const QString& title, const QString& fileID, const QString& mediaID,
    double startAt, bool reportsProgress)
{
    // Checked before anything changes, so a missing file leaves the film under way as it is.
    if (!QFileInfo(path).isFile()) {
        setLastError(QStringLiteral("Fichier introuvable : ") + QFileInfo(path).fileName());
        return;
    }
    // The engine started at launch may still be loading libVLC's plugins: wait for it, elsewhere.
    if (auto engine = m_player ? std::nullopt : m_log.libraryUnderWay(SubtitleScale::percent(m_subtitleScale))) {
        (void)openOnceEngineMade(
            std::move(*engine), Opening { path, title, fileID, mediaID, startAt, reportsProgress });
        // Nothing of the film has been noted yet: open() runs again from its start with the same
        // values once the engine is there.
        return;
    }
    if (!player()) {
        setLastError(PlaybackFailed);
        return;
    }
    setTitle(title);
    m_currentPath = path;
    setFileID(fileID);
    m_mediaID = mediaID;
    m_reportsProgress = reportsProgress;
    // Kept until the length is known: a start at 40 s waits as a pending seek, one at 2.5 s is
    // dropped.
    m_pendingSeek = startAt > ResumeFloorSeconds ? std::optional<double>(startAt) : std::nullopt;
    m_ouvertureDemandeeA = m_clock.monotonic();
    m_lastReportedSecond = -1;
    resetForNewFile();
    // May run later, from the engine's stop or the safety delay, so it holds its own copy of the
    // path and checks that the player still exists.
    auto step = [self = QPointer(this), path] {
        if (self)
            self->load(path);
    };
    if (m_player->hasMedia())
        arreterPuis(step);
    else
        step();
}

// Opens the film once the engine is made. Its arguments are taken by value, so they live in the
// coroutine across the wait. The number taken here makes the last request win: of two films asked
// for while the engine loads, the first finds the counter moved on and returns. close() raises it
// too.
QCoro::Task<> NativePlayer::openOnceEngineMade(QFuture<VlcInstance*> engine, Opening opening)
{
    const QPointer self(this);
    const quint64 wait = ++m_engineWaits;
    co_await engine;
    if (!self || wait != m_engineWaits)
        co_return;
    open(opening.path, opening.title, opening.fileID, opening.mediaID, opening.startAt, opening.reportsProgress);
}

void NativePlayer::prepareEngine()
{
    m_log.prepareLibrary(SubtitleScale::percent(m_subtitleScale));
}

void NativePlayer::resetForNewFile()
{
    // What was said of the previous file (its subtitles, its failure) is not about this one.
    clearLastError();
    setPosition(0);
    setDuration(0);
    setBuffering(true);
    m_audioTracks.clear();
    m_subtitleTracks.clear();
    Q_EMIT audioTracksChanged();
    Q_EMIT subtitleTracksChanged();
    setCurrentAudioID(std::nullopt);
    setCurrentSubtitleID(std::nullopt);
    m_preferencesApplied = false;
    m_trackScans = 0;
    m_warnedApproachingEnd = false;
    m_askedForSubtitles = false;
    setSearchingSubtitles(false);
    m_unreadWhenPlaying.reset();
    m_reopening = false;
    m_pressedToPlay.reset();
    m_attachedWhilePaused = false;
    m_cueIndex = {};
    stopWatchingSubtitleReread();
    m_seekGuard = {};
    m_heldForSurface = false;
    m_wasPlayingBeforeSurface = false;
    ++m_surfaceGeneration;
    // A wait for the surface begun for the previous film sees the number change and returns; with
    // the flag lowered just after, this film can start its own.
    ++m_startGeneration;
    m_waitingForSurface = false;
    m_wantsPlayback = false;
}

void NativePlayer::load(const QString& path)
{
    m_frames.reset();
    // Done while no medium is loaded, before the file is handed over, as the new player would not
    // have it.
    if (m_player && m_playerSubtitleSize != SubtitleScale::percent(m_subtitleScale))
        (void)replacePlayerAtChosenSize();
    if (!player()) {
        setLastError(PlaybackFailed);
        return;
    }
    m_player->setMedia(path);
    chercherLesSousTitresVoisins(path);
    readCueIndex(path);
    m_player->setRate(float(m_rate));
    // Set before startIfReady(), which does nothing without it.
    m_wantsPlayback = true;
    qCInfo(lcPlayer).noquote() << "Lecture :" << QFileInfo(path).fileName();
    startIfReady();
}

// Stops the engine and keeps `then` for moteurArrete(). A second call before the stop replaces the
// first, so the last film asked for is the one opened. The step is stored before stop(), so that a
// stop reported during the call finds it.
void NativePlayer::arreterPuis(std::function<void()> then)
{
    // An end reported from here on is the stop asked for, not a film seen through.
    m_isClosing = true;
    m_ouvertureEnAttente = std::move(then);
    m_player->stop();
    stopSafetyTimer(++m_stopGeneration);
}

QCoro::Task<> NativePlayer::stopSafetyTimer(quint64 generation)
{
    QPointer self(this);
    co_await m_clock.sleep(StopSafetyDelay);
    // The engine's own word usually comes first and raises the number, leaving this call nothing
    // to do.
    if (self && generation == m_stopGeneration)
        moteurArrete();
}

void NativePlayer::moteurArrete()
{
    // A stop with nothing waiting, such as the one close() asks for, ends here.
    if (!m_ouvertureEnAttente)
        return;
    // Emptied before it runs: a second report of the same stop finds nothing to open twice.
    auto pending = std::exchange(m_ouvertureEnAttente, nullptr);
    ++m_stopGeneration;
    m_player->clearMedia();
    m_isClosing = false;
    pending();
}

void NativePlayer::annulerOuvertureEnAttente()
{
    m_ouvertureEnAttente = nullptr;
    ++m_stopGeneration;
}

// Starts the film if it is wanted, open, not held back and has a surface; otherwise does nothing,
// or waits for the surface. The wish is cleared before play(), so a second call does not start it
// again.
void NativePlayer::startIfReady()
{
    if (!m_wantsPlayback || m_fileID.isEmpty() || m_heldForSurface)
        return;
    if (!surfaceReady()) {
        insister();
        return;
    }
    ++m_startGeneration;
    m_waitingForSurface = false;
    m_wantsPlayback = false;
    m_pressedToPlay = true; // as if pressed: a pause asked before the engine plays is kept
    m_player->play();
    surveillerLaSortieVideo();
    applyVolume();
    nowPlaying().registerCommands();
    nowPlaying().update(m_title, m_artwork);
    // -1 when no time of asking is left: it is dropped after the first start, so a later start
    // does not count from it.
    const qint64 elapsed = m_ouvertureDemandeeA ? (m_clock.monotonic() - *m_ouvertureDemandeeA).count() : -1;
    qCInfo(lcPlayer) << "Rendu démarré après" << elapsed << "ms sur une surface de" << int(m_surface->width())
                     << "points";
    m_ouvertureDemandeeA.reset();
}

void NativePlayer::insister()
{
    // One wait at a time: further calls rely on the one under way.
    if (m_waitingForSurface)
        return;
    m_waitingForSurface = true;
    waitForSurface(++m_startGeneration);
}

QCoro::Task<> NativePlayer::waitForSurface(quint64 generation)
{
    QPointer self(this);
    Clock& clock = m_clock;
    for (int attempt = 0; attempt < SurfaceRetries; ++attempt) {
        co_await clock.sleep(SurfaceRetryDelay);
        // The player is checked first, since the other terms read its members.
        if (!self || generation != m_startGeneration || !m_wantsPlayback || m_fileID.isEmpty())
            co_return;
        if (surfaceReady()) {
            // Lowered first: startIfReady() may return early, and a later call must still be able
            // to wait.
            m_waitingForSurface = false;
            startIfReady();
            co_return;
        }
    }
    // The wish to play stays, so a later startIfReady() can still start the film.
    m_waitingForSurface = false;
    if (m_wantsPlayback)
        qCCritical(lcPlayer) << "Surface jamais prête : la lecture n'a pas pu démarrer.";
}

QCoro::Task<> NativePlayer::surveillerLaSortieVideo()
{
    // libVLC draws into memory here, so "no display" shows as a video track that never gives a picture.
    QPointer self(this);
    co_await m_clock.sleep(VideoOutputDelay);
    // A film closed or paused by then is not judged: no picture would prove nothing.
    if (!self || m_fileID.isEmpty() || !m_isPlaying || !m_player)
        co_return;
    // A file with sound alone has no video track and passes. Playback goes on either way; only the
    // message is set.
    if (m_player->videoTrackCount() > 0 && m_frames.frameCount() == 0) {
        qCCritical(lcPlayer) << "Aucune sortie vidéo : le film a une image, la machine ne sait pas l'afficher.";
        setLastError(QStringLiteral("Cette machine n'affiche pas la vidéo : le lecteur a besoin d'une carte graphique, "
                                    "ce qu'une machine virtuelle ne fournit pas toujours. Le son, lui, fonctionne."));
    }
}

void NativePlayer::onEngineState(VlcState state)
{
    forgetThePressOnceDone(state);
    switch (state) {
    case VlcState::Idle:
    case VlcState::Opening:
    case VlcState::Buffering:
        setBuffering(true);
        break;
    case VlcState::Playing:
        setPlaying(true);
        setBuffering(false);
        // The engine can say "playing" many times over; one hold is taken, to match the one
        // release.
        if (!m_awake) {
            m_awake = true;
            m_keepAwake.hold(QStringLiteral("Lecture d'un film"));
        }
        // Tried here and when the length becomes known, as either can come first.
        seekToPendingIfKnown();
        // A pause pressed before the engine's word stands: the film is read to stand paused.
        if (m_unreadWhenPlaying)
            rereadUnreadCues(*m_unreadWhenPlaying, !playsAsSeenOrAsked());
        break;
    case VlcState::Paused:
        onPaused();
        break;
    case VlcState::Stopped:
        setPlaying(false);
        releaseWake();
        moteurArrete();
        break;
    case VlcState::Ended:
        onEnded();
        break;
    case VlcState::Error:
        onEngineError();
        break;
    }
}

// Said while already shown paused, it is a reading while paused that stands on its picture again,
// its cue read: no watch over it is left to bring it back later. A film read afresh that pauses
// stands where it was read from (paused, it reports no time to say so).
void NativePlayer::onPaused()
{
    if (!m_isPlaying)
        stopWatchingSubtitleReread();
    setPlaying(false);
    releaseWake();
    // Forced, so the place of a pause is saved even within a second already reported.
    reportProgress(true);
    if (m_reopening)
        readAfreshStandsInPlace();
    else if (m_unreadWhenPlaying)
        showUnreadCues(*m_unreadWhenPlaying);
}

void NativePlayer::onEnded()
{
    // libVLC 3 reports the end of the media as its own state, never as "stopped".
    setPlaying(false);
    releaseWake();
    // The old film reached its end while its stop was awaited: that counts as stopped, and the
    // next opens without waiting out the safety delay.
    if (m_ouvertureEnAttente) {
        moteurArrete();
        return;
    }
    if (m_fileID.isEmpty() || m_isClosing)
        return;
    // A damaged file can "play" to its end without a single audio or video track.
    if (m_player->audioTrackCount() == 0 && m_player->videoTrackCount() == 0) {
        onEngineError();
        return;
    }
    finishNaturally();
}

void NativePlayer::onEngineError()
{
    setPlaying(false);
    setBuffering(false);
    releaseWake();
    setLastError(PlaybackFailed);
    qCWarning(lcPlayer).noquote() << "Lecture échouée :" << QFileInfo(m_currentPath).fileName();
}

void NativePlayer::releaseWake()
{
    // Lowers the flag and reads it in one step, so the many callers may repeat the call and the
    // hold is released once.
    if (!std::exchange(m_awake, false))
        return;
    m_keepAwake.release();
}

void NativePlayer::resumeEngine()
{
    // Noted before play(), so that the first times reported are already judged against it.
    m_seekGuard.resumedAt(m_clock.monotonic());
    m_player->play();
}

void NativePlayer::seekToPendingIfKnown()
{
    // With no length known the seek stays pending. It is emptied before seek() is called, so one
    // request gives one jump.
    if (m_pendingSeek && m_duration > 1)
        seek(*std::exchange(m_pendingSeek, std::nullopt));
}

void NativePlayer::onLength(std::chrono::milliseconds length)
{
    setDuration(double(length.count()) / 1000.0);
    seekToPendingIfKnown();
}

void NativePlayer::onTime()
{
    playSilentlyWithoutAudioOutput();
    const auto time = m_player->time();
    if (!time)
        return;
    const double seconds = double(time->count()) / 1000.0;
    // Just after a seek the engine may still report times from before it; published, they would
    // throw the position back.
    const bool stale = m_seekGuard.isStale(seconds, m_clock.monotonic());
    const double step = seconds - m_position;
    // Measured from the published position, so small steps add up: after 10.0, a report of 10.15
    // is held and 10.25 is published. A step back is published whatever its size.
    if (!stale && !(step >= 0 && step < SmallestPublishedStep))
        setPosition(seconds);
    if (!stale && m_reopening && !m_reopeningPlaced)
        readAfreshReportsItsPlace();
    // With a target of 40 s, the watch ends at the first report past 40.25.
    if (m_rereadTarget && seconds > *m_rereadTarget + SubtitleRereadLanded)
        stopWatchingSubtitleReread();
    if (m_audioTracks.isEmpty() && m_trackScans < MostTrackScans) {
        ++m_trackScans;
        refreshTracks();
    }
    // Some files give their length late or without an event: it is asked for again at each report
    // until known.
    if (m_duration <= 1) {
        if (const auto length = m_player->mediaLength(); length && length->count() > 0) {
            setDuration(double(length->count()) / 1000.0);
            seekToPendingIfKnown();
        }
    }
    setBuffering(false);
    if (!stale)
        reportProgress(false);
}

void NativePlayer::playSilentlyWithoutAudioOutput()
{
    // libVLC retries a failing output for every block of sound: many times a second, each retry
    // filling the logs. Once is enough to know; the rest of the run plays without sound.
    if (m_silentOutput || m_log.audioOutputFailures() == 0)
        return;
    // Kept for the rest of the run: makePlayer() reads it for later players.
    m_silentOutput = true;
    m_player->useSilentAudioOutput();
    qCWarning(lcPlayer) << "Aucune sortie audio ne s'ouvre : lecture sans le son.";
}

// Tells the rest of the program where the film is, once per whole second; `force` passes that
// limit for a pause, the end or closing. Nothing is told while the length is unknown, which also
// keeps the division below from a zero.
void NativePlayer::reportProgress(bool force)
{
    if (m_duration <= 1)
        return;
    const int second = int(m_position);
    if (!force && second == m_lastReportedSecond)
        return;
    m_lastReportedSecond = second;
    nowPlaying().update(m_title, std::nullopt);
    // Given once per film: one of 6000 s warns from 5950.
    if (!m_warnedApproachingEnd && m_duration > ShortestWarnedDuration
        && m_duration - m_position <= ApproachingEndSeconds) {
        m_warnedApproachingEnd = true;
        Q_EMIT approachingEnd();
    }
    if (m_reportsProgress && !m_fileID.isEmpty()) {
        // The share seen decides: with a threshold of 0.9, a film of 6000 s is finished from 5400.
        const bool finished = m_position > 0 && m_position / m_duration >= m_config.watchedThreshold;
        Q_EMIT progressReported(m_fileID, m_position, m_duration, finished, force);
    }
}

void NativePlayer::finishNaturally()
{
    // The last time reported falls a little short of the end; moved to it, the share seen is
    // exactly 1.
    if (m_duration > 1)
        setPosition(m_duration);
    reportProgress(true);
    if (m_upNext && m_nextAction) {
        offerNext(m_upNext->title, 10, m_nextAction, m_upNext->kind);
        return;
    }
    Q_EMIT naturalEndReached();
    // Read again after the signal, since a listener may have set a next film meanwhile; then this
    // one stays open.
    if (!m_upNext)
        close();
}

void NativePlayer::close()
{
    // Raised before the test below, so closing also cancels a film still waiting for the engine,
    // when none is open yet.
    ++m_engineWaits;
    if (m_fileID.isEmpty())
        return;
    m_isClosing = true;
    cancelCountdown();
    setUpNext(std::nullopt);
    m_nextAction = nullptr;
    annulerOuvertureEnAttente();
    m_heldForSurface = false;
    ++m_startGeneration;
    m_waitingForSurface = false;
    m_unreadWhenPlaying.reset();
    m_reopening = false;
    stopWatchingSubtitleReread();
    // Must come before the stop and the clearing: it reads the film's identifier, position and
    // duration, which are emptied below.
    reportProgress(true);
    m_player->stop();
    m_player->clearMedia();
    // Stopped, libVLC draws no more: the last pictures would stay for the rest of the run.
    m_frames.release();
    setFileID({});
    m_mediaID.clear();
    m_currentPath.clear();
    setTitle({});
    setPosition(0);
    setDuration(0);
    setPlaying(false);
    setBuffering(false);
    m_wantsPlayback = false;
    releaseWake();
    if (m_nowPlaying)
        m_nowPlaying->withdraw();
    m_artwork.reset();
    // Sent once the film's state is empty, so a listener that reads it finds no film.
    Q_EMIT closed();
    m_isClosing = false;
}

// Like the setters below, stores the value before the signal, so listeners read the new one, and
// stays silent when nothing changes.
void NativePlayer::setPosition(double value)
{
    if (m_position == value)
        return;
    m_position = value;
    Q_EMIT positionChanged();
}

void NativePlayer::setDuration(double value)
{
    if (m_duration == value)
        return;
    m_duration = value;
    Q_EMIT durationChanged();
}

void NativePlayer::setPlaying(bool value)
{
    if (m_isPlaying == value)
        return;
    m_isPlaying = value;
    Q_EMIT isPlayingChanged();
}

void NativePlayer::setBuffering(bool value)
{
    if (m_isBuffering == value)
        return;
    m_isBuffering = value;
    Q_EMIT isBufferingChanged();
}

void NativePlayer::setTitle(const QString& value)
{
    if (m_title == value)
        return;
    m_title = value;
    Q_EMIT titleChanged();
}

void NativePlayer::setLastError(const QString& value)
{
    // The same failure twice is signalled once, unless the message was cleared in between, as
    // opening a film does.
    if (m_lastError == value)
        return;
    m_lastError = value;
    Q_EMIT lastErrorChanged();
}

void NativePlayer::setFileID(const QString& value)
{
    // Opening the same file again gives no signal here; resetForNewFile() still starts its state
    // over.
    if (m_fileID == value)
        return;
    m_fileID = value;
    Q_EMIT fileIDChanged();
}

void NativePlayer::setUpNext(const std::optional<UpNext>& value)
{
    if (m_upNext == value)
        return;
    m_upNext = value;
    Q_EMIT upNextChanged();
}
