// The daemon's tests of its peer port, each on its own interval with its own published result.
// The daemon asks an outside service to connect back: both stay off unless the settings allow.
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"

using namespace std::chrono_literals;

namespace {

constexpr auto ListeningTestInterval = 600s;
constexpr auto PeerTestInterval = 900s;

QString reachability(bool open)
{
    return open ? QStringLiteral("joignable") : QStringLiteral("fermé");
}

} // namespace

// The time is taken before the request: a failed test waits its interval as well, and a pass
// that comes while the daemon is still testing sends no second test.
QCoro::Task<> DownloadEngine::testerLePort()
{
    const std::chrono::milliseconds now = m_clock.monotonic();
    if (!m_settings.portTests() || (m_dernierTestDePort && now - *m_dernierTestDePort < ListeningTestInterval))
        co_return;
    m_dernierTestDePort = now;
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QString::fromLatin1("port-test"));
    if (!self || !reply.ok() || !reply->value(QLatin1String("port-is-open")).isBool())
        co_return;
    const bool open = reply->value(QLatin1String("port-is-open")).toBool();
    if (m_portEstJoignable == open)
        co_return;
    qCInfo(lcDownloads).noquote() << QStringLiteral("Port d'écoute %1 (%2)").arg(reachability(open)).arg(peerPort());
    m_portEstJoignable = open;
    Q_EMIT networkChecksChanged();
}

QCoro::Task<> DownloadEngine::testPeerPort(bool force)
{
    const std::chrono::milliseconds now = m_clock.monotonic();
    if (!m_settings.portTests() || (!force && m_lastPortTest && now - *m_lastPortTest <= PeerTestInterval))
        co_return;
    m_lastPortTest = now;
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QString::fromLatin1("port-test"));
    if (!self || !reply.ok())
        co_return;
    const QJsonValue value = reply->value(QLatin1String("port-is-open"));
    const std::optional<bool> answer = value.isBool() ? std::optional(value.toBool()) : std::nullopt;
    bool changed = false;
    if (answer != m_peerPortIsOpen) {
        m_peerPortIsOpen = answer;
        changed = true;
        qCInfo(lcDownloads).noquote()
            << QStringLiteral("Port d'écoute %1 : %2").arg(peerPort()).arg(reachability(answer.value_or(false)));
    }
    // The routing table is read only for a closed port.
    const bool tunnel = answer == false && m_tunnelProbe();
    if (tunnel != m_blockedByTunnel) {
        m_blockedByTunnel = tunnel;
        changed = true;
        if (tunnel)
            qCInfo(lcDownloads) << "Port fermé et trafic sortant par un tunnel VPN";
    }
    if (changed)
        Q_EMIT networkChecksChanged();
}
