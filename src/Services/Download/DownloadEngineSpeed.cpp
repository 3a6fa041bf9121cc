// The speed profile, the global limits and the session values read back from the daemon.
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Sends the speed profile and the user's limits to the daemon as "session-set" calls, and sums the
// transfer rates. The profile takes its cache size from the kind of disk that holds the movie
// folder, found through sysfs, and its port from the one in use or the settings. The limit and
// ratio setters share setSession, which reads the session back afterwards; applySpeedProfile calls
// the daemon directly and does not.
constexpr int InternalCacheMB = 64;
constexpr int ExternalCacheMB = 256;
constexpr int DefaultPeerPort = 51402;

// The kernel's name of the disk behind a device such as "/dev/nvme0n1p2".
std::optional<QString> sysfsDevice(const QString& folder)
{
    const QStorageInfo storage(folder);
    const QString device = QString::fromLocal8Bit(storage.device());
    // Mounts without a device node, such as tmpfs or a network share, stop here with an unknown
    // kind.
    if (!storage.isValid() || !device.startsWith(QLatin1String("/dev/")))
        return std::nullopt;
    // The link is resolved first because /dev/mapper names point to nodes such as /dev/dm-0, and
    // sysfs lists the block device under that last name.
    const QString block
        = QStringLiteral("/sys/class/block/") + QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (!QFileInfo::exists(block))
        return std::nullopt;
    // Resolving the class link gives the path under /sys/devices, which names the buses crossed;
    // the USB and FireWire test relies on it.
    return QFileInfo(block).canonicalFilePath();
}

// Internal: a disk the kernel does not call removable and that is not behind USB or FireWire.
std::optional<bool> isInternalVolume(const QString& folder)
{
    const std::optional<QString> device = sysfsDevice(folder);
    if (!device)
        return std::nullopt;
    // Tested before the removable flag, since a USB hard disk often reports 0 there.
    if (device->contains(QLatin1String("/usb")) || device->contains(QLatin1String("/firewire")))
        return false;
    QString disk = *device;
    // The removable flag belongs to the whole disk. For ".../nvme0n1/nvme0n1p2" the "partition"
    // file exists, so the parent ".../nvme0n1" is used.
    if (QFileInfo::exists(disk + QStringLiteral("/partition")))
        disk = QFileInfo(disk).path();
    QFile removable(disk + QStringLiteral("/removable"));
    if (!removable.open(QIODevice::ReadOnly))
        return std::nullopt;
    return removable.readAll().trimmed() == "0";
}

} // namespace

int DownloadEngine::peerPort() const
{
    const int wanted = m_settings.peerPort();
    // Privileged ports and impossible values fall back to the default: 80 gives 51402, while 1024
    // and 65535 are kept.
    return wanted >= 1024 && wanted <= 65535 ? wanted : DefaultPeerPort;
}

int DownloadEngine::peerPortInUse() const
{
    // A known active port wins over the setting, so applying the profile does not move the daemon
    // off it.
    return m_activePeerPort > 0 ? m_activePeerPort : peerPort();
}

// A volume whose kind cannot be read counts as external: the larger cache is the safer guess
// for a slow disk.
int DownloadEngine::cacheSizeMB() const
{
    return isInternalVolume(defaultDestination(MediaKind::movie)).value_or(false) ? InternalCacheMB : ExternalCacheMB;
}

QCoro::Task<> DownloadEngine::applySpeedProfile()
{
    if (!m_settings.maxSpeedProfile())
        co_return;
    const int cache = cacheSizeMB();
    // The daemon leaves settings not named here as they are. The two false speed limits and the
    // false ratio limit lift any set earlier.
    const QJsonObject profile {
        { QStringLiteral("speed-limit-down-enabled"), false },
        { QStringLiteral("speed-limit-up-enabled"), false },
        { QStringLiteral("download-queue-size"), 16 },
        { QStringLiteral("queue-stalled-minutes"), 10 },
        { QStringLiteral("peer-limit-global"), 800 },
        { QStringLiteral("peer-limit-per-torrent"), 200 },
        { QStringLiteral("cache-size-mb"), cache },
        { QStringLiteral("dht-enabled"), true },
        { QStringLiteral("pex-enabled"), true },
        { QStringLiteral("lpd-enabled"), true },
        { QStringLiteral("utp-enabled"), true },
        { QStringLiteral("encryption"), QStringLiteral("preferred") },
        { QStringLiteral("seedRatioLimited"), false },
        { QStringLiteral("peer-port"), peerPortInUse() },
        { QStringLiteral("peer-port-random-on-start"), false },
        { QStringLiteral("port-forwarding-enabled"), true },
    };
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QString::fromLatin1("session-set"), profile);
    if (reply.ok())
        qCInfo(lcDownloads).noquote()
            << QStringLiteral("Profil appliqué (cache %1 Mo, 200 pairs par torrent)").arg(cache);
}

QCoro::Task<> DownloadEngine::setDownloadLimit(int kbps)
{
    // Zero or less means no limit: -5 becomes 0 and disables it, 500 sets 500 and enables it.
    const int limit = std::max(0, kbps);
    const QJsonObject arguments { { QStringLiteral("speed-limit-down"), limit },
        { QStringLiteral("speed-limit-down-enabled"), limit > 0 } };
    co_await setSession(arguments);
}

QCoro::Task<> DownloadEngine::setUploadLimit(int kbps)
{
    const int limit = std::max(0, kbps);
    const QJsonObject arguments { { QStringLiteral("speed-limit-up"), limit },
        { QStringLiteral("speed-limit-up-enabled"), limit > 0 } };
    co_await setSession(arguments);
}

QCoro::Task<> DownloadEngine::setSeedRatio(double ratio, bool enabled)
{
    const QJsonObject arguments { { QStringLiteral("seedRatioLimit"), ratio },
        { QStringLiteral("seedRatioLimited"), enabled } };
    co_await setSession(arguments);
}

// A refused change shows through the values read back, not as an error of its own.
QCoro::Task<> DownloadEngine::setSession(QJsonObject arguments)
{
    // The engine may be gone once the daemon replies; the session is then not read back.
    QPointer<DownloadEngine> self(this);
    (void)co_await m_rpc.call(QString::fromLatin1("session-set"), arguments);
    if (self)
        co_await refreshSession();
}

qint64 DownloadEngine::totalDownloadRate() const
{
    qint64 total = 0;
    for (const Torrent& torrent : m_torrents)
        total += torrent.downloadRate;
    return total;
}

qint64 DownloadEngine::totalUploadRate() const
{
    qint64 total = 0;
    for (const Torrent& torrent : m_torrents)
        total += torrent.uploadRate;
    return total;
}
