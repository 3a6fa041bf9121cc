#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>

class Clock;
class MprisService;
class NativePlayer;

/// What the desktop's media controls show of the playing file.
struct NowPlayingInfo
{
    QString fileID; ///< the file the entries describe; names the MPRIS track
    QString title;
    double duration = 0; ///< seconds
    double elapsed = 0; ///< seconds, as of the last update
    double rate = 1.0; ///< the player's rate, also while paused (MPRIS has no rate 0)
    std::optional<QString> artworkPath; ///< a PNG written for the desktop to read

    bool operator==(const NowPlayingInfo&) const = default;
};

/// The desktop's playback state, apart from the information.
enum class NowPlayingState { stopped, playing, paused };

/// How a remote command (media key, desktop control) was answered.
enum class RemoteCommandStatus { success, commandFailed };

/// Mirrors the native player to the desktop's media controls (MPRIS) and turns their commands
/// into the player's transport operations. One per player, made on first use; it holds the
/// player weakly. The rules live here; the D-Bus adaptor only forwards.
class NowPlayingBridge : public QObject
{
    Q_OBJECT
public:
    /// MPRIS rates offered by the player's speed menu.
    static constexpr double MinimumRate = 0.75;
    static constexpr double MaximumRate = 2.0;

    /// `clock` times the position between the player's reports.
    NowPlayingBridge(NativePlayer& player, Clock& clock, std::optional<QDBusConnection> bus = std::nullopt);
    ~NowPlayingBridge() override;

    NowPlayingBridge(const NowPlayingBridge&) = delete;
    NowPlayingBridge& operator=(const NowPlayingBridge&) = delete;

    /// Rewrites the information from the player's state; entries not rewritten (the artwork) stay.
    void update(const QString& title, const std::optional<QImage>& artwork);
    /// Installs the command handlers once: publishes the MPRIS service when a bus was given.
    void registerCommands();
    [[nodiscard]] bool isRegistered() const { return m_registered; }
    /// The player closed: state stopped, no information.
    void withdraw();

    [[nodiscard]] const std::optional<NowPlayingInfo>& info() const { return m_info; }
    [[nodiscard]] NowPlayingState state() const { return m_state; }

    // Remote commands.
    RemoteCommandStatus play();
    RemoteCommandStatus pause();
    RemoteCommandStatus togglePlayPause();
    /// Relative seek by the interval the desktop asks for (signed seconds).
    RemoteCommandStatus skip(double seconds);
    /// Absolute seek within the named track; another track is not a position change.
    RemoteCommandStatus changePosition(const QString& trackID, double seconds);
    RemoteCommandStatus previousTrack();
    RemoteCommandStatus nextTrack();

    // The MPRIS view of the state.
    [[nodiscard]] QString playbackStatus() const;
    [[nodiscard]] QVariantMap metadata() const;
    /// The object path naming the track of a file.
    [[nodiscard]] static QString trackID(const QString& fileID);
    /// Seconds, as of the last update.
    [[nodiscard]] double elapsed() const { return m_info ? m_info->elapsed : 0; }
    /// Seconds, as of now: the last position the player gave plus the time since, at its rate.
    [[nodiscard]] double position() const;
    [[nodiscard]] double volume() const;
    void setVolume(double volume);
    [[nodiscard]] double rate() const;
    /// Within the player's range (MinimumRate to MaximumRate); any other value is ignored.
    void setRate(double rate);
    [[nodiscard]] bool hasFile() const;

Q_SIGNALS:
    /// The information, the state, the volume or the rate changed.
    void changed();
    /// The position jumped (seconds).
    void seeked(double position);

private:
    void followPlayingState();
    void followDuration();
    /// Notes the player's position and when it was given.
    void anchorPosition();
    [[nodiscard]] std::optional<QString> writeArtwork(const QImage& artwork);
    RemoteCommandStatus trackCommand(double seconds);

    QPointer<NativePlayer> m_player;
    Clock& m_clock;
    std::optional<QDBusConnection> m_bus;
    double m_anchorPosition = 0;
    std::chrono::milliseconds m_anchorTime { 0 };
    std::unique_ptr<MprisService> m_service;
    bool m_registered = false;
    std::optional<NowPlayingInfo> m_info;
    NowPlayingState m_state = NowPlayingState::stopped;
    std::unique_ptr<QTemporaryDir> m_artworkDir;
    int m_artworkCount = 0;
};
