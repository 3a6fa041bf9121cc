/*
 * Finds a name for this computer by trying sources in order, a blank answer counting as none. The
 * synchronous path reads the machine-info file, then the system's host name. `deviceName()` first
 * asks the host name service over D-Bus, suspended rather than blocking its thread, and falls back
 * on that same path. A source that fails is passed over without a message.
 */
#include "Platform/MachineName.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QSysInfo>
#include <memory>

using namespace Qt::StringLiterals;

std::optional<QString> MachineName::prettyNameIn(const QByteArray& machineInfo)
{
    for (const QByteArray& line : machineInfo.split('\n')) {
        if (!line.startsWith("PRETTY_HOSTNAME="))
            continue;
        QString value = QString::fromUtf8(line.sliced(16)).trimmed();
        // The length test keeps a lone quote from being taken for both ends;
        // PRETTY_HOSTNAME="Salon" gives Salon.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.sliced(1, value.size() - 2);
        value.replace(u"\\\""_s, u"\""_s);
        // A blank value does not end the search: a later line may still give a name.
        if (!value.trimmed().isEmpty())
            return value;
    }
    return std::nullopt;
}

std::optional<QString> MachineName::displayName()
{
    QFile file(u"/etc/machine-info"_s);
    if (file.open(QIODevice::ReadOnly)) {
        if (std::optional<QString> pretty = prettyNameIn(file.read(64 * 1024)))
            return pretty;
    }
    const QString host = QSysInfo::machineHostName();
    // "localhost" tells no computer from another, so it counts as no name.
    if (host.isEmpty() || host == u"localhost"_s)
        return std::nullopt;
    return host;
}

QString MachineName::shownName()
{
    return displayName().value_or(u"Vimbo"_s);
}

namespace {

// The service starts on demand; a machine without it should not hold the caller for long.
constexpr int HostnameTimeoutMs = 2000;

QCoro::Task<std::optional<QString>> prettyHostname(QDBusConnection bus)
{
    if (!bus.isConnected())
        co_return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(u"org.freedesktop.hostname1"_s,
        u"/org/freedesktop/hostname1"_s, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    message << u"org.freedesktop.hostname1"_s << u"PrettyHostname"_s;
    const auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(message, HostnameTimeoutMs));
    // A watcher finishes once, and ends with this frame.
    auto finished = qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_await finished;
    // A timeout or an absent service also arrives as an error reply, which leads to the fallback.
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError())
        co_return std::nullopt;
    const QString pretty = reply.value().variant().toString().trimmed();
    if (pretty.isEmpty())
        co_return std::nullopt;
    co_return pretty;
}

} // namespace

QCoro::Task<QString> MachineName::deviceName(QDBusConnection systemBus)
{
    auto asking = prettyHostname(std::move(systemBus));
    const std::optional<QString> pretty = co_await asking;
    if (pretty)
        co_return *pretty;
    // The last resort may be "localhost", which `displayName()` refuses.
    co_return displayName().value_or(QSysInfo::machineHostName());
}
