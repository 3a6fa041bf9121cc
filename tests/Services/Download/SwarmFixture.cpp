/*
 * Sets up the network by running `ip` commands, then runs a real transmission daemon on the far
 * side of it. The constructor must succeed before sockets are opened or daemons started, because
 * whatever comes first stays in the old namespace. The seeder is steered through files alone: its
 * settings are written before it starts, and torrents reach it through a watch folder.
 */
#include "SwarmFixture.h"

#include "OfflineDaemon.h"
#include "Platform/DetachedProcess.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// A tool that can't be started or crashes gives a negative code, so it counts as a failure just
// like a non-zero exit.
bool runIp(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
}

bool configureSpace(const QString& space, const QStringList& addresses)
{
    for (const QString& address : addresses) {
        if (!runIp({ "-n", space, "addr", "add", address + "/29", "dev", "veth0" }))
            return false;
    }
    return runIp({ "-n", space, "link", "set", "veth0", "up" }) && runIp({ "-n", space, "link", "set", "lo", "up" });
}

} // namespace

SwarmNamespaces::SwarmNamespaces()
    : m_engine(QStringLiteral("vimbo-moteur-%1").arg(::getpid()))
    , m_seeder(QStringLiteral("vimbo-pair-%1").arg(::getpid()))
{
    // Each step needs the one before, so the first failure ends the chain and leaves `m_made`
    // false. Both ends can be called veth0 because each is created inside its own namespace.
    m_made = runIp({ "netns", "add", m_engine }) && runIp({ "netns", "add", m_seeder })
        && runIp(
            { "link", "add", "veth0", "netns", m_engine, "type", "veth", "peer", "name", "veth0", "netns", m_seeder })
        && configureSpace(m_engine, { SwarmEngineAddress, SwarmSecondEngineAddress })
        && configureSpace(m_seeder, { SwarmSeederAddress }) && enter();
}

SwarmNamespaces::~SwarmNamespaces()
{
    // Still -1 when the chain stopped before enter().
    if (m_home >= 0) {
        ::setns(m_home, CLONE_NEWNET);
        ::close(m_home);
    }
    runIp({ "netns", "del", m_engine });
    runIp({ "netns", "del", m_seeder });
}

// Sockets, and the processes and threads started from here on, belong to the namespace entered.
bool SwarmNamespaces::enter()
{
    // Namespaces belong to threads, so thread-self is opened rather than the process's entry.
    // Close-on-exec keeps the descriptor out of the daemons.
    m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int target = ::open(("/var/run/netns/" + m_engine).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    const bool entered = m_home >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
    if (target >= 0)
        ::close(target);
    return entered;
}

QByteArray SwarmFixture::trackerAnswer(const QList<std::pair<QString, int>>& peers)
{
    QByteArray compact;
    for (const auto& [address, port] : peers) {
        // Four address bytes, then two port bytes, both big-endian: port 51413 ends as C8 D5. Two
        // peers make a 12-byte string.
        char bytes[6];
        qToBigEndian(QHostAddress(address).toIPv4Address(), bytes);
        qToBigEndian(quint16(port), bytes + 4);
        compact.append(bytes, 6);
    }
    return "d8:intervali30e5:peers" + QByteArray::number(compact.size()) + ':' + compact + 'e';
}

void SwarmFixture::bindPeersTo(const QString& folder, const QString& address)
{
    QJsonObject settings = OfflineDaemon::settings();
    settings.insert("bind-address-ipv4", address);
    QDir().mkpath(folder);
    QFile file(folder + "/settings.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(settings).toJson());
}

DetachedProcess* SwarmFixture::startSeeder(const QString& space, const QString& folder, int peerPort)
{
    bindPeersTo(folder, SwarmSeederAddress);
    QDir().mkpath(folder + "/watch");
    // The RPC port listens on the loopback of `space`, which the test's namespace can't reach.
    const QStringList command { QStandardPaths::findExecutable("ip"), "netns", "exec", space,
        "/usr/bin/transmission-daemon", "--foreground", "--config-dir", folder, "--port", QString::number(freePorts(1)),
        "--rpc-bind-address", "127.0.0.1", "--log-error", "--peerport", QString::number(peerPort), "--download-dir",
        folder, "--watch-dir", folder + "/watch", "--no-dht", "--no-lpd", "--no-utp", "--no-portmap" };
    auto process = DetachedProcess::start(command.first(), command.mid(1), &m_processes);
    EXPECT_TRUE(process.ok());
    if (!process.ok())
        return nullptr;
    reapAtEnd(process.value()->pid());
    return process.value();
}

bool SwarmFixture::seed(const QString& folder, const QByteArray& torrent)
{
    QFile watched(folder + "/watch/seeded.torrent");
    // A short write counts as a failure.
    return watched.open(QIODevice::WriteOnly) && watched.write(torrent) == torrent.size();
}
