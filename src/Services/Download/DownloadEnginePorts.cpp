// The daemon's tests of its peer port: one for the listening port, read by the download relay, and
// one for the seeding rescue and the tunnel warning. Each has its own interval and its own published
// result. The daemon asks an outside service to connect back: both stay off unless the settings allow.
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"

using namespace std::chrono_literals;

namespace {

QString reachability(bool open)
{
    return open ? QStringLiteral("joignable") : QStringLiteral("fermé");
}

} // namespace

// A pass exactly 600 s after the last listening test tests again; the peer test waits past 900 s.
const DownloadEngine::PortTest DownloadEngine::ListeningPortTest { 600s, &DownloadEngine::m_lastListeningTest,
    &DownloadEngine::publishListeningPort };
const DownloadEngine::PortTest DownloadEngine::PeerPortTest { 900s + 1ms, &DownloadEngine::m_lastPeerPortTest,
    &DownloadEngine::publishPeerPort };

QCoro::Task<> DownloadEngine::testPeerPort(bool force)
{
    return runPortTest(PeerPortTest, force);
}

// The time is taken before the request: a failed test waits its interval as well, and a pass
// that comes while the daemon is still testing sends no second test.
QCoro::Task<> DownloadEngine::runPortTest(PortTest test, bool force)
{
    const std::chrono::milliseconds now = m_clock.monotonic();
    std::optional<std::chrono::milliseconds>& last = this->*test.lastRequest;
    if (!m_settings.portTests() || (!force && last && now - *last < test.interval))
        co_return;
    last = now;
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QString::fromLatin1("port-test"));
    if (!self || !reply.ok())
        co_return;
    const QJsonValue value = reply->value(QLatin1String("port-is-open"));
    if ((this->*test.publish)(value.isBool() ? std::optional(value.toBool()) : std::nullopt))
        Q_EMIT networkChecksChanged();
}

// An answer without a result leaves the listening port's as it was.
bool DownloadEngine::publishListeningPort(std::optional<bool> answer)
{
    if (!answer || m_portEstJoignable == answer)
        return false;
    qCInfo(lcDownloads).noquote() << QStringLiteral("Port d'écoute %1 (%2)").arg(reachability(*answer)).arg(peerPortInUse());
    m_portEstJoignable = answer;
    return true;
}

bool DownloadEngine::publishPeerPort(std::optional<bool> answer)
{
    bool changed = false;
    if (answer != m_peerPortIsOpen) {
        m_peerPortIsOpen = answer;
        changed = true;
        qCInfo(lcDownloads).noquote()
            << QStringLiteral("Port d'écoute %1 : %2").arg(peerPortInUse()).arg(reachability(answer.value_or(false)));
    }
    // The routing table is read only for a closed port.
    const bool tunnel = answer == false && m_tunnelProbe();
    if (tunnel != m_blockedByTunnel) {
        m_blockedByTunnel = tunnel;
        changed = true;
        if (tunnel)
            qCInfo(lcDownloads) << "Port fermé et trafic sortant par un tunnel VPN";
    }
    return changed;
}
