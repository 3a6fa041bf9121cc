#include "Platform/VlcMediaPlayer.h"

#include "Platform/VideoFrames.h"
#include "Platform/VlcInstance.h"
#include "Platform/VlcVideoSize.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstring>
#include <vlc/vlc.h>

namespace {

/// Set while libVLC's own thread sends a control on behalf of a player.
thread_local bool t_followingUp = false;

constexpr libvlc_event_type_t VlcMediaPlayerWatchedEvents[] = {
    libvlc_MediaPlayerOpening,
    libvlc_MediaPlayerBuffering,
    libvlc_MediaPlayerPlaying,
    libvlc_MediaPlayerPaused,
    libvlc_MediaPlayerStopped,
    libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerTimeChanged,
    libvlc_MediaPlayerLengthChanged,
    libvlc_MediaPlayerESAdded,
    libvlc_MediaPlayerESDeleted,
    libvlc_MediaPlayerESSelected,
};

bool changesTracks(libvlc_event_type_t type)
{
    return type == libvlc_MediaPlayerESAdded || type == libvlc_MediaPlayerESDeleted
        || type == libvlc_MediaPlayerESSelected;
}

std::optional<VlcState> stateOfEvent(libvlc_event_type_t type)
{
    switch (type) {
    case libvlc_MediaPlayerOpening:
        return VlcState::Opening;
    case libvlc_MediaPlayerPlaying:
        return VlcState::Playing;
    case libvlc_MediaPlayerPaused:
        return VlcState::Paused;
    case libvlc_MediaPlayerStopped:
        return VlcState::Stopped;
    case libvlc_MediaPlayerEndReached:
        return VlcState::Ended;
    case libvlc_MediaPlayerEncounteredError:
        return VlcState::Error;
    default:
        return std::nullopt;
    }
}

// Surfaces of the hardware decoders (VA-API, VDPAU, NVDEC), which only a display of their own can
// show. libVLC offers them first; taken, it then searches in vain for a converter to RV32, logging
// two errors per attempt, hundreds of times per file.
bool isHardwareSurface(const char* chroma)
{
    static constexpr std::array<const char*, 12> Surfaces { "VAOP", "VAO0", "VDV0", "VDV2", "VDV4", "VDO0", "VDOA",
        "NVD8", "NVD0", "NVD6", "NV48", "NV46" };
    return std::any_of(Surfaces.begin(), Surfaces.end(),
        [chroma](const char* surface) { return std::memcmp(chroma, surface, 4) == 0; });
}

// For a test's witness: the event as its type and what it carries.
QString describedEvent(const libvlc_event_t& event)
{
    const QString type = QString::fromUtf8(libvlc_event_type_name(event.type));
    switch (event.type) {
    case libvlc_MediaPlayerTimeChanged:
        return type + QStringLiteral(" %1").arg(event.u.media_player_time_changed.new_time);
    case libvlc_MediaPlayerBuffering:
        return type + QStringLiteral(" %1").arg(double(event.u.media_player_buffering.new_cache));
    case libvlc_MediaPlayerESAdded:
    case libvlc_MediaPlayerESDeleted:
    case libvlc_MediaPlayerESSelected:
        return type
            + QStringLiteral(" kind %1 id %2")
                  .arg(int(event.u.media_player_es_changed.i_type))
                  .arg(event.u.media_player_es_changed.i_id);
    default:
        return type;
    }
}

} // namespace

unsigned VlcMediaPlayer::formatFrames(
    void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines)
{
    // Refused, the decoder falls back to plain pictures at once.
    if (isHardwareSurface(chroma))
        return 0;
    // libVLC offers its padded decoding size; whatever is returned here is scaled to in full, so
    // ask for the picture's visible size instead.
    auto* self = static_cast<VlcMediaPlayer*>(*opaque);
    if (const QSize visible = vlcVisibleVideoSize(self->m_player); !visible.isEmpty()) {
        *width = unsigned(visible.width());
        *height = unsigned(visible.height());
    }
    std::memcpy(chroma, "RV32", 4);
    if (!self->m_frames.configure(int(*width), int(*height)))
        return 0;
    pitches[0] = *width * 4;
    lines[0] = *height;
    return 1;
}

void* VlcMediaPlayer::lockFrame(void* opaque, void** planes)
{
    planes[0] = static_cast<VlcMediaPlayer*>(opaque)->m_frames.beginPicture();
    return nullptr;
}

void VlcMediaPlayer::displayFrame(void* opaque, void*)
{
    auto* self = static_cast<VlcMediaPlayer*>(opaque);
    if (!self->m_picturesHeld)
        self->m_frames.finishPicture();
    if (self->m_stillPicture == StillPicture::Awaited)
        self->pauseOnItsPicture();
}

VlcMediaPlayer::VlcMediaPlayer(VlcInstance& instance, VideoFrames& frames, QObject* parent)
    : QObject(parent)
    , m_player(libvlc_media_player_new(instance.raw()))
    , m_instance(instance)
    , m_frames(frames)
{
    libvlc_video_set_format_callbacks(m_player, formatFrames, nullptr);
    libvlc_video_set_callbacks(m_player, lockFrame, nullptr, displayFrame, this);
    attachEvents(true);
}

VlcMediaPlayer::~VlcMediaPlayer()
{
    m_pausedReading = PausedReading::None;
    m_reread.cancel(); // before libVLC's stop, which waits for the thread the reread may hold
    endStandingStill(); // likewise
    // Detaching waits for a callback in progress, so none can reach a half-destroyed object.
    attachEvents(false);
    libvlc_media_player_stop(m_player);
    libvlc_media_player_release(m_player);
    if (m_media)
        libvlc_media_release(m_media);
}

void VlcMediaPlayer::attachEvents(bool attach)
{
    libvlc_event_manager_t* manager = libvlc_media_player_event_manager(m_player);
    for (libvlc_event_type_t type : VlcMediaPlayerWatchedEvents) {
        if (attach)
            libvlc_event_attach(manager, type, onEvent, this);
        else
            libvlc_event_detach(manager, type, onEvent, this);
    }
}

void VlcMediaPlayer::onEvent(const libvlc_event_t* event, void* self)
{
    auto* player = static_cast<VlcMediaPlayer*>(self);
    if (VlcInstance::Witness* witness = player->m_instance.witness())
        witness->noted(describedEvent(*event));
    // libVLC echoes a control on the thread that sent it: only its own threads speak for the engine,
    // and not while they send one for this player.
    const bool fromTheEngine = !t_followingUp && QThread::currentThread() != player->thread();
    if (event->type == libvlc_MediaPlayerTimeChanged) {
        const std::chrono::milliseconds time { event->u.media_player_time_changed.new_time };
        if (fromTheEngine)
            player->readPast(time);
        if (VlcInstance::Witness* witness = player->m_instance.witness(); witness && fromTheEngine)
            witness->timeReported(time);
        QMetaObject::invokeMethod(
            player,
            [player, fromTheEngine] {
                if (fromTheEngine)
                    player->m_reread.timeReported();
                Q_EMIT player->timeChanged();
            },
            Qt::QueuedConnection);
        return;
    }
    if (event->type == libvlc_MediaPlayerBuffering) {
        if (VlcInstance::Witness* witness = player->m_instance.witness())
            witness->bufferReported(event->u.media_player_buffering.new_cache);
        QMetaObject::invokeMethod(
            player, [player] { player->m_reread.bufferReported(); }, Qt::QueuedConnection);
        return;
    }
    if (event->type == libvlc_MediaPlayerESSelected && event->u.media_player_es_changed.i_type == libvlc_track_video
        && fromTheEngine) {
        const int id = event->u.media_player_es_changed.i_id;
        QMetaObject::invokeMethod(
            player, [player, id] { player->m_reread.videoTrackTaken(id); }, Qt::QueuedConnection);
    }
    if (event->type == libvlc_MediaPlayerESSelected && event->u.media_player_es_changed.i_type == libvlc_track_text
        && event->u.media_player_es_changed.i_id >= 0 && fromTheEngine)
        QMetaObject::invokeMethod(
            player, [player] { player->keepSubtitlesOffIfAsked(); }, Qt::QueuedConnection);
    if (event->type == libvlc_MediaPlayerLengthChanged) {
        const std::chrono::milliseconds length { event->u.media_player_length_changed.new_length };
        QMetaObject::invokeMethod(
            player, [player, length] { Q_EMIT player->lengthChanged(length); }, Qt::QueuedConnection);
    } else if (changesTracks(event->type)) {
        // A film's tracks and its subtitle files come one event each: one telling covers those
        // that came before it is read.
        if (!player->m_tracksTold.exchange(true))
            QMetaObject::invokeMethod(
                player,
                [player] {
                    player->m_tracksTold = false;
                    Q_EMIT player->tracksChanged();
                },
                Qt::QueuedConnection);
    } else if (const auto state = stateOfEvent(event->type)) {
        if (*state == VlcState::Playing && fromTheEngine)
            player->readingPlays();
        if (VlcInstance::Witness* witness = player->m_instance.witness())
            witness->stateReported(*state);
        QMetaObject::invokeMethod(
            player, [player, s = *state] { player->onState(s); }, Qt::QueuedConnection);
    }
}

void VlcMediaPlayer::onState(VlcState state)
{
    if (!quietly(state) && !standsAside(state))
        Q_EMIT stateChanged(state);
}

// The pause of a reading for the subtitles, and the play that ends it, told to no one.
bool VlcMediaPlayer::quietly(VlcState state)
{
    if (state == VlcState::Paused)
        return std::exchange(m_quietPause, false);
    if (state == VlcState::Playing)
        return std::exchange(m_quietPlay, false);
    return false;
}

// Opened to stand paused on its picture, the film plays, silent, until that picture is drawn, then
// pauses: libVLC 3 draws no picture for a film opened paused. The first picture lacks the subtitle
// under way; paused, libVLC draws it again with it. Stepping a picture instead makes the film jump
// ahead by what it had read once it plays. Opened paused, libVLC 3 plays for a moment before it
// pauses. Either way it stands paused for its owner until it does, as one paused once it opened.
bool VlcMediaPlayer::standsAside(VlcState state)
{
    const bool starting = state == VlcState::Opening || state == VlcState::Buffering || state == VlcState::Playing;
    const StillPicture standing = m_stillPicture;
    if (standing == StillPicture::None)
        return false;
    if (standing == StillPicture::PauseOnceOpen && state == VlcState::Playing) {
        tell(QStringLiteral("pause, once open"));
        libvlc_media_player_set_pause(m_player, 1);
    }
    if (starting)
        return true;
    endStandingStill();
    return false;
}

// On libVLC's thread, as the picture awaited is drawn: paused from the interface thread, once it
// has heard of it, the engine played on for as long as a loaded machine held that thread up, and
// stood past where it was asked to.
void VlcMediaPlayer::pauseOnItsPicture()
{
    const std::lock_guard lock(m_stillPictureLock);
    auto awaited = StillPicture::Awaited;
    if (!m_stillPicture.compare_exchange_strong(awaited, StillPicture::Pausing))
        return;
    tell(QStringLiteral("pause, its picture drawn"));
    libvlc_media_player_set_pause(m_player, 1);
}

// Waits for a pause under way on libVLC's thread, which libVLC's stop would wait for in turn.
void VlcMediaPlayer::endStandingStill()
{
    (void)m_instance.takeBack(VlcMoment::SoughtPictureDecoded);
    StillPicture standing = StillPicture::None;
    {
        const std::lock_guard lock(m_stillPictureLock);
        standing = m_stillPicture.exchange(StillPicture::None);
    }
    if (standing != StillPicture::None)
        libvlc_audio_set_mute(m_player, m_muted ? 1 : 0);
}

void VlcMediaPlayer::setMedia(const QString& path, const QStringList& options)
{
    clearMedia();
    tell(QStringLiteral("media %1 %2").arg(QFileInfo(path).fileName(), options.join(u' ')));
    m_path = path;
    m_media = libvlc_media_new_path(m_instance.raw(), QFile::encodeName(path).constData());
    if (!m_media)
        return;
    for (const QString& option : options)
        libvlc_media_add_option(m_media, option.toUtf8().constData());
    libvlc_media_player_set_media(m_player, m_media);
}

VlcReading VlcMediaPlayer::reading() const
{
    return { m_path, currentAudioTrack(), currentSubtitleTrack(), m_subtitleFiles };
}

void VlcMediaPlayer::openAt(const VlcReading& reading, std::chrono::milliseconds at, VlcStanding standing)
{
    QStringList options { QStringLiteral(":start-time=%1").arg(double(at.count()) / 1000.0, 0, 'f', 3) };
    // The file's own tracks keep their ids; subtitle files get theirs again, added in the same order
    // once the file's tracks are made.
    if (reading.audioTrack)
        options << QStringLiteral(":audio-track-id=%1").arg(*reading.audioTrack);
    if (reading.subtitleTrack)
        options << QStringLiteral(":sub-track-id=%1").arg(*reading.subtitleTrack);
    if (standing == VlcStanding::Paused)
        options << QStringLiteral(":start-paused");
    setMedia(reading.path, options);
    m_playAsked = standing == VlcStanding::Playing;
    m_audioAsked = reading.audioTrack;
    m_subtitleAsked = reading.subtitleTrack;
    if (standing == VlcStanding::PausedOnItsPicture) {
        m_stillPicture = StillPicture::Awaited;
        libvlc_audio_set_mute(m_player, 1);
    } else if (standing == VlcStanding::Paused) {
        m_stillPicture = StillPicture::StartPaused;
    }
    libvlc_media_player_play(m_player);
    for (const QString& file : reading.subtitleFiles)
        addSubtitleFile(file, false);
}

void VlcMediaPlayer::clearMedia()
{
    m_playAsked = false;
    m_pausedReading = PausedReading::None;
    m_quietPause = m_quietPlay = false;
    m_reread.cancel();
    endStandingStill();
    m_subtitleFiles.clear();
    m_audioAsked.reset();
    m_subtitleAsked.reset();
    m_subtitlesOffAsked = false;
    libvlc_media_player_set_media(m_player, nullptr);
    if (m_media)
        libvlc_media_release(m_media);
    m_media = nullptr;
}

void VlcMediaPlayer::play()
{
    m_playAsked = true;
    if (m_pausedReading != PausedReading::None) {
        tell(QStringLiteral("play once read"));
        if (m_pausedReading == PausedReading::Stands)
            m_pausedReading = PausedReading::Plays;
        return;
    }
    // Asked to play while it stands still before its picture, it plays already.
    const StillPicture standing = m_stillPicture;
    const bool playing = standing == StillPicture::Awaited || standing == StillPicture::Reading
        || standing == StillPicture::Decoded;
    tell(QStringLiteral("play"));
    endStandingStill();
    libvlc_media_player_play(m_player);
    if (playing)
        Q_EMIT stateChanged(VlcState::Playing);
}

void VlcMediaPlayer::pause()
{
    m_playAsked = false;
    if (m_pausedReading != PausedReading::None) {
        tell(QStringLiteral("stand once read"));
        m_pausedReading = PausedReading::Stands;
        return;
    }
    // An opening is paused once it plays: libVLC 3 stops an input that cannot pause yet.
    const libvlc_state_t state = libvlc_media_player_get_state(m_player);
    const bool opening = state == libvlc_NothingSpecial || state == libvlc_Opening;
    if (opening && m_stillPicture == StillPicture::None) {
        tell(QStringLiteral("pause once open"));
        m_stillPicture = StillPicture::PauseOnceOpen;
        return;
    }
    tell(QStringLiteral("pause"));
    libvlc_media_player_set_pause(m_player, 1);
}

void VlcMediaPlayer::stop()
{
    m_pausedReading = PausedReading::None;
    m_quietPause = m_quietPlay = false;
    m_reread.cancel();
    endStandingStill();
    tell(QStringLiteral("stop"));
    libvlc_media_player_stop(m_player);
}

bool VlcMediaPlayer::isPlaying() const
{
    if (m_pausedReading == PausedReading::Plays || m_pausedReading == PausedReading::PlaysOn)
        return true;
    return m_stillPicture == StillPicture::None && libvlc_media_player_is_playing(m_player) != 0;
}

bool VlcMediaPlayer::hasEnded() const
{
    return libvlc_media_player_get_state(m_player) == libvlc_Ended;
}

std::optional<std::chrono::milliseconds> VlcMediaPlayer::time() const
{
    const libvlc_time_t time = libvlc_media_player_get_time(m_player);
    if (time < 0)
        return std::nullopt;
    return std::chrono::milliseconds(time);
}

void VlcMediaPlayer::setTime(std::chrono::milliseconds time)
{
    // The pictures back before this seek, which reads from their key frame; a reading while
    // paused shows the picture sought instead.
    const PausedReading reading = std::exchange(m_pausedReading, PausedReading::None);
    m_reread.cancel();
    if (reading == PausedReading::Stands)
        awaitTheSoughtPicture();
    tell(QStringLiteral("seek %1").arg(time.count()));
    libvlc_media_player_set_time(m_player, time.count());
    if (VlcInstance::Witness* witness = m_instance.witness())
        witness->seekSent();
    if (reading == PausedReading::Stands)
        readOnUnseen();
    else
        readOnAsAsked(reading);
}

void VlcMediaPlayer::seekTo(std::chrono::milliseconds time)
{
    tell(QStringLiteral("reread: seek %1").arg(time.count()));
    libvlc_media_player_set_time(m_player, time.count());
}

void VlcMediaPlayer::seekThenSelectVideoTrack(std::chrono::milliseconds time, int id)
{
    m_instance.followTheNext(VlcMoment::SeekUnderWay, [this, id] {
        tell(QStringLiteral("reread: picture track %1 after the seek").arg(id));
        t_followingUp = true;
        libvlc_video_set_track(m_player, id);
        t_followingUp = false;
    });
    tell(QStringLiteral("reread: seek %1, picture track %2 to follow").arg(time.count()).arg(id));
    libvlc_media_player_set_time(m_player, time.count());
    if (VlcInstance::Witness* witness = m_instance.witness())
        witness->rereadSeekSent();
}

// Taken back, the follow-up runs here: the same control, from this thread.
void VlcMediaPlayer::sendPendingVideoTrack()
{
    if (const std::function<void()> followUp = m_instance.takeBack(VlcMoment::SeekUnderWay))
        followUp();
}

int VlcMediaPlayer::selectedVideoTrack() const
{
    return libvlc_video_get_track(m_player);
}

void VlcMediaPlayer::selectVideoTrack(int id)
{
    tell(QStringLiteral("reread: picture track %1").arg(id));
    libvlc_video_set_track(m_player, id);
    if (VlcInstance::Witness* witness = m_instance.witness(); witness && id < 0)
        witness->rereadPicturesOffSent();
}

std::optional<std::chrono::milliseconds> VlcMediaPlayer::mediaLength() const
{
    if (!m_media)
        return std::nullopt;
    const libvlc_time_t length = libvlc_media_get_duration(m_media);
    if (length < 0)
        return std::nullopt;
    return std::chrono::milliseconds(length);
}

void VlcMediaPlayer::setRate(float rate)
{
    libvlc_media_player_set_rate(m_player, rate);
}

bool VlcMediaPlayer::setVolume(int percent)
{
    return libvlc_audio_set_volume(m_player, percent) == 0;
}

void VlcMediaPlayer::setMuted(bool muted)
{
    m_muted = muted;
    libvlc_audio_set_mute(m_player, muted ? 1 : 0);
}

void VlcMediaPlayer::useSilentAudioOutput()
{
    // libVLC's dummy output keeps the audio clock running, so pictures stay on time.
    libvlc_audio_output_set(m_player, "adummy");
}

void VlcMediaPlayer::tell(const QString& what) const
{
    if (VlcInstance::Witness* witness = m_instance.witness())
        witness->noted(what);
}

void VlcMediaPlayer::holdPictures(bool held)
{
    tell(held ? QStringLiteral("reread: pictures held") : QStringLiteral("reread: pictures back"));
    m_picturesHeld = held;
}
