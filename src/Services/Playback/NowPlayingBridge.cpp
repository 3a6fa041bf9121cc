#include "Services/Playback/NowPlayingBridge.h"

#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Playback/MprisService.h"
#include "Services/Playback/NativePlayer.h"

#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <cmath>
#include <utility>

namespace {

constexpr double TrackSkipSeconds = 30;
constexpr double NowPlayingBridgeMicrosecondsPerSecond = 1e6;

const QString NoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString TrackPrefix = QStringLiteral("/org/mpris/MediaPlayer2/vimbo/track/");

} // namespace

NowPlayingBridge::NowPlayingBridge(NativePlayer& player, Clock& clock, std::optional<QDBusConnection> bus)
    : m_player(&player)
    , m_clock(clock)
    , m_bus(std::move(bus))
{
    connect(&player, &NativePlayer::volumeChanged, this, &NowPlayingBridge::changed);
    connect(&player, &NativePlayer::rateChanged, this, &NowPlayingBridge::changed);
    connect(&player, &NativePlayer::isPlayingChanged, this, &NowPlayingBridge::followPlayingState);
    connect(&player, &NativePlayer::durationChanged, this, &NowPlayingBridge::followDuration);
    // The position is read, never announced: MPRIS wants it computed at each read.
    for (auto notify : { &NativePlayer::positionChanged, &NativePlayer::isPlayingChanged, &NativePlayer::rateChanged })
        connect(&player, notify, this, &NowPlayingBridge::anchorPosition);
    anchorPosition();
}

NowPlayingBridge::~NowPlayingBridge() = default;

void NowPlayingBridge::update(const QString& title, const std::optional<QImage>& artwork)
{
    if (!m_player)
        return;
    NowPlayingInfo info = m_info.value_or(NowPlayingInfo {});
    info.fileID = m_player->fileID();
    info.title = title;
    info.duration = m_player->duration();
    info.elapsed = m_player->position();
    if (artwork) {
        if (auto path = writeArtwork(*artwork))
            info.artworkPath = std::move(path);
    }
    const NowPlayingState state = m_player->isPlaying() ? NowPlayingState::playing : NowPlayingState::paused;
    if (m_info == info && m_state == state)
        return;
    m_info = std::move(info);
    m_state = state;
    Q_EMIT changed();
}

void NowPlayingBridge::followPlayingState()
{
    // Desktop controls show play or pause at once, not at the next whole second.
    if (!m_info || !m_player)
        return;
    const NowPlayingState state = m_player->isPlaying() ? NowPlayingState::playing : NowPlayingState::paused;
    if (std::exchange(m_state, state) != state)
        Q_EMIT changed();
}

void NowPlayingBridge::followDuration()
{
    // The length shows as soon as the player learns it, not with the next whole-second report. A
    // length of 0 is a file closing or another one loading: the information is rewritten then.
    if (!m_info || !m_player || m_player->duration() <= 0 || m_info->fileID != m_player->fileID())
        return;
    if (std::exchange(m_info->duration, m_player->duration()) != m_info->duration)
        Q_EMIT changed();
}

std::optional<QString> NowPlayingBridge::writeArtwork(const QImage& artwork)
{
    // The desktop reads the poster from a file; a new name per poster makes it reload.
    if (!m_artworkDir)
        m_artworkDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vimbo-pochette-XXXXXX"));
    if (!m_artworkDir->isValid())
        return std::nullopt;
    const QString path = m_artworkDir->filePath(QStringLiteral("pochette-%1.png").arg(++m_artworkCount));
    if (!artwork.save(path, "PNG")) {
        qCWarning(lcPlayer).noquote() << "Pochette non écrite pour les contrôles du bureau :" << path;
        return std::nullopt;
    }
    if (m_info && m_info->artworkPath)
        QFile::remove(*m_info->artworkPath);
    return path;
}

void NowPlayingBridge::registerCommands()
{
    if (m_registered)
        return;
    m_registered = true;
    if (!m_bus)
        return;
    m_service = std::make_unique<MprisService>(*this, *m_bus);
    m_service->publish();
}

void NowPlayingBridge::withdraw()
{
    if (!m_info && m_state == NowPlayingState::stopped)
        return;
    if (m_info && m_info->artworkPath)
        QFile::remove(*m_info->artworkPath);
    m_info.reset();
    m_state = NowPlayingState::stopped;
    Q_EMIT changed();
}

// Play and Pause say what to stand at, unlike Play-Pause: sent twice, or before the player has
// heard the engine do the one before, they stand at it.
RemoteCommandStatus NowPlayingBridge::play()
{
    return m_player && m_player->play() ? RemoteCommandStatus::success : RemoteCommandStatus::commandFailed;
}

RemoteCommandStatus NowPlayingBridge::pause()
{
    return m_player && m_player->pause() ? RemoteCommandStatus::success : RemoteCommandStatus::commandFailed;
}

RemoteCommandStatus NowPlayingBridge::togglePlayPause()
{
    if (!m_player || m_player->fileID().isEmpty())
        return RemoteCommandStatus::commandFailed;
    m_player->togglePlay();
    return RemoteCommandStatus::success;
}

RemoteCommandStatus NowPlayingBridge::skip(double seconds)
{
    // Like the desktop's skip buttons: answered even with nothing loaded, where it does nothing.
    if (m_player && std::isfinite(seconds))
        m_player->skip(seconds);
    return RemoteCommandStatus::success;
}

RemoteCommandStatus NowPlayingBridge::changePosition(const QString& trackID, double seconds)
{
    if (!m_info || trackID != NowPlayingBridge::trackID(m_info->fileID) || !std::isfinite(seconds))
        return RemoteCommandStatus::commandFailed;
    if (m_player)
        m_player->seek(seconds);
    return RemoteCommandStatus::success;
}

RemoteCommandStatus NowPlayingBridge::previousTrack()
{
    return trackCommand(-TrackSkipSeconds);
}

RemoteCommandStatus NowPlayingBridge::nextTrack()
{
    return trackCommand(TrackSkipSeconds);
}

RemoteCommandStatus NowPlayingBridge::trackCommand(double seconds)
{
    // There is no playlist: the track keys jump within the film.
    if (!m_player || m_player->fileID().isEmpty())
        return RemoteCommandStatus::commandFailed;
    m_player->skip(seconds);
    return RemoteCommandStatus::success;
}

QString NowPlayingBridge::playbackStatus() const
{
    switch (m_state) {
    case NowPlayingState::playing:
        return QStringLiteral("Playing");
    case NowPlayingState::paused:
        return QStringLiteral("Paused");
    case NowPlayingState::stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap NowPlayingBridge::metadata() const
{
    if (!m_info)
        return { { QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(NoTrack)) } };
    QVariantMap entries {
        { QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackID(m_info->fileID))) },
        { QStringLiteral("xesam:title"), m_info->title },
    };
    if (m_info->duration > 0)
        entries.insert(
            QStringLiteral("mpris:length"), qlonglong(m_info->duration * NowPlayingBridgeMicrosecondsPerSecond));
    if (m_info->artworkPath)
        entries.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(*m_info->artworkPath).toString());
    return entries;
}

QString NowPlayingBridge::trackID(const QString& fileID)
{
    if (fileID.isEmpty())
        return NoTrack;
    // Object path elements allow only ASCII letters, digits and "_".
    QString element = fileID;
    for (QChar& character : element) {
        if (character.unicode() >= 128 || !character.isLetterOrNumber())
            character = u'_';
    }
    return TrackPrefix + element;
}

void NowPlayingBridge::anchorPosition()
{
    if (!m_player)
        return;
    m_anchorPosition = m_player->position();
    m_anchorTime = m_clock.monotonic();
}

double NowPlayingBridge::position() const
{
    if (!m_player || m_player->fileID().isEmpty())
        return 0;
    if (!m_player->isPlaying())
        return m_anchorPosition;
    const double since = std::chrono::duration<double>(m_clock.monotonic() - m_anchorTime).count();
    const double position = m_anchorPosition + since * m_player->rate();
    return m_player->duration() > 0 ? std::clamp(position, 0.0, m_player->duration()) : position;
}

double NowPlayingBridge::volume() const
{
    return m_player ? std::clamp(m_player->volume(), 0, 100) / 100.0 : 0.0;
}

void NowPlayingBridge::setVolume(double volume)
{
    if (m_player && std::isfinite(volume))
        m_player->setVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}

double NowPlayingBridge::rate() const
{
    return m_player ? m_player->rate() : 1.0;
}

void NowPlayingBridge::setRate(double rate)
{
    if (m_player && std::isfinite(rate) && rate >= MinimumRate && rate <= MaximumRate)
        m_player->setRate(rate);
}

bool NowPlayingBridge::hasFile() const
{
    return m_player && !m_player->fileID().isEmpty();
}
