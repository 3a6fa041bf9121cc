/*
 * Answers the desktop's D-Bus reads and calls by passing them to the bridge, turning the bus's
 * microseconds into the bridge's seconds and back. When the bridge says it changed, a fresh set of
 * properties is compared with the last one announced, and the differences go out in one signal.
 * publish() has to succeed first: it takes the set that later changes are compared with, and until
 * then changes are dropped.
 */
#include "Services/Playback/MprisService.h"

#include "Platform/LogCategories.h"
#include "Services/Playback/NowPlayingBridge.h"

#include <QDBusMessage>

namespace {

constexpr double MicrosecondsPerSecond = 1e6;

const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

MprisService::MprisService(NowPlayingBridge& bridge, QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_bus(std::move(bus))
{
    // The adaptors are children of this object: Qt deletes them with it, and registering with
    // ExportAdaptors finds them through it.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this, bridge);
    connect(&bridge, &NowPlayingBridge::changed, this, &MprisService::announceChanges);
}

MprisService::~MprisService()
{
    // An object that never published holds neither the name nor the path, so it has nothing to
    // give back.
    if (!m_published)
        return;
    m_bus.unregisterService(QString::fromLatin1(ServiceName));
    m_bus.unregisterObject(QString::fromLatin1(ObjectPath));
}

bool MprisService::publish()
{
    if (!m_bus.isConnected()) {
        qCInfo(lcPlayer) << "Pas de bus de session : lecture en cours non publiée.";
        return false;
    }
    // The object goes first and the name second: a client that sees the name appear finds the
    // player already there.
    if (!m_bus.registerObject(QString::fromLatin1(ObjectPath), this, QDBusConnection::ExportAdaptors)
        || !m_bus.registerService(QString::fromLatin1(ServiceName))) {
        qCWarning(lcPlayer) << "Lecture en cours non publiée :" << m_bus.lastError().message();
        m_bus.unregisterObject(QString::fromLatin1(ObjectPath));
        return false;
    }
    m_published = true;
    // Taken as the starting point: against an empty set, the first change of volume would announce
    // all nine properties.
    m_announced = playerProperties();
    return true;
}

QVariantMap MprisService::playerProperties() const
{
    // One answer serves the five abilities, so opening or closing a film changes them together, in
    // the same signal.
    const bool hasFile = m_bridge.hasFile();
    return {
        { QStringLiteral("PlaybackStatus"), m_bridge.playbackStatus() },
        { QStringLiteral("Metadata"), m_bridge.metadata() },
        { QStringLiteral("Rate"), m_bridge.rate() },
        { QStringLiteral("Volume"), m_bridge.volume() },
        { QStringLiteral("CanGoNext"), hasFile },
        { QStringLiteral("CanGoPrevious"), hasFile },
        { QStringLiteral("CanPlay"), hasFile },
        { QStringLiteral("CanPause"), hasFile },
        { QStringLiteral("CanSeek"), hasFile },
    };
}

void MprisService::announceChanges()
{
    if (!m_published)
        return;
    // Position is read on demand, as MPRIS asks; everything else is announced when it changes.
    const QVariantMap current = playerProperties();
    QVariantMap changed;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        // A key not announced yet reads as an invalid value, which differs from a real one.
        // Metadata is compared as a whole map: one field changed sends all of it.
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_announced = current;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(ObjectPath), PropertiesInterface, QStringLiteral("PropertiesChanged"));
    // The three arguments the standard signal expects: the interface, the new values, and the
    // names of properties to read again, empty here since the values are sent.
    signal << QString::fromLatin1(PlayerInterface) << changed << QStringList();
    m_bus.send(signal);
}

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service)
{
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service, NowPlayingBridge& bridge)
    : QDBusAbstractAdaptor(service)
    , m_bridge(bridge)
{
    // A jump to 12.5 s leaves as 12500000; what is left below a microsecond is cut off.
    connect(&bridge, &NowPlayingBridge::seeked, this,
        [this](double seconds) { Q_EMIT Seeked(qlonglong(seconds * MicrosecondsPerSecond)); });
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_bridge.playbackStatus();
}

double MprisPlayerAdaptor::rate() const
{
    return m_bridge.rate();
}

void MprisPlayerAdaptor::setRate(double rate)
{
    m_bridge.setRate(rate);
}

double MprisPlayerAdaptor::minimumRate() const
{
    return NowPlayingBridge::MinimumRate;
}

double MprisPlayerAdaptor::maximumRate() const
{
    return NowPlayingBridge::MaximumRate;
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_bridge.metadata();
}

double MprisPlayerAdaptor::volume() const
{
    return m_bridge.volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    m_bridge.setVolume(volume);
}

qlonglong MprisPlayerAdaptor::position() const
{
    return qlonglong(m_bridge.position() * MicrosecondsPerSecond);
}

bool MprisPlayerAdaptor::hasFile() const
{
    return m_bridge.hasFile();
}

void MprisPlayerAdaptor::Next()
{
    m_bridge.nextTrack();
}

void MprisPlayerAdaptor::Previous()
{
    m_bridge.previousTrack();
}

void MprisPlayerAdaptor::Pause()
{
    m_bridge.pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_bridge.togglePlayPause();
}

void MprisPlayerAdaptor::Play()
{
    m_bridge.play();
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    // The offset is signed: -5000000 skips back 5 s.
    m_bridge.skip(double(offset) / MicrosecondsPerSecond);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackID, qlonglong position)
{
    // Nothing is compared here: the track's path and the time, 90000000 as 90.0 s, reach the
    // bridge together.
    m_bridge.changePosition(trackID.path(), double(position) / MicrosecondsPerSecond);
}
