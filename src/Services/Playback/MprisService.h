#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class NowPlayingBridge;

/// Publishes the Now Playing bridge on D-Bus as an MPRIS2 player, so that the desktop's media
/// controls and media keys see and drive it. Only forwards: the bridge decides everything.
/// Without a session bus nothing is published and nothing fails.
class MprisService : public QObject
{
    Q_OBJECT
public:
    static constexpr auto ServiceName = "org.mpris.MediaPlayer2.vimbo";
    static constexpr auto ObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr auto PlayerInterface = "org.mpris.MediaPlayer2.Player";

    MprisService(NowPlayingBridge& bridge, QDBusConnection bus, QObject* parent = nullptr);
    ~MprisService() override;

    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    /// False when there is no bus or the name is taken.
    bool publish();

private:
    [[nodiscard]] QVariantMap playerProperties() const;
    void announceChanges();

    NowPlayingBridge& m_bridge;
    QDBusConnection m_bus;
    bool m_published = false;
    QVariantMap m_announced;
};

/// org.mpris.MediaPlayer2: who the player is. It cannot be raised or quit from outside.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ no)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)

public:
    explicit MprisRootAdaptor(MprisService* service);

    [[nodiscard]] bool no() const { return false; }
    [[nodiscard]] QString identity() const { return QStringLiteral("Vimbo"); }
    [[nodiscard]] QStringList none() const { return {}; }

public Q_SLOTS:
    void Raise() { }
    void Quit() { }
};

/// org.mpris.MediaPlayer2.Player: state and transport. Times are microseconds on the bus.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ hasFile)
    Q_PROPERTY(bool CanGoPrevious READ hasFile)
    Q_PROPERTY(bool CanPlay READ hasFile)
    Q_PROPERTY(bool CanPause READ hasFile)
    Q_PROPERTY(bool CanSeek READ hasFile)
    Q_PROPERTY(bool CanControl READ yes)

public:
    MprisPlayerAdaptor(MprisService* service, NowPlayingBridge& bridge);

    [[nodiscard]] QString playbackStatus() const;
    [[nodiscard]] double rate() const;
    void setRate(double rate);
    [[nodiscard]] double minimumRate() const;
    [[nodiscard]] double maximumRate() const;
    [[nodiscard]] QVariantMap metadata() const;
    [[nodiscard]] double volume() const;
    void setVolume(double volume);
    /// Computed at each read; never announced (MPRIS forbids it): clients follow `Seeked`.
    [[nodiscard]] qlonglong position() const;
    [[nodiscard]] bool hasFile() const;
    [[nodiscard]] bool yes() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    /// Closing belongs to the player window; stopping from outside does nothing.
    void Stop() { }
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackID, qlonglong position);
    void OpenUri(const QString&) { }

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    NowPlayingBridge& m_bridge;
};
