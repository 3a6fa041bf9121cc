#pragma once

#include "DaemonFixture.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <utility>

class DetachedProcess;

/// The engines' side of the swarm and the seeder's, joined by a veth pair. A daemon takes one peer
/// per address, so a second engine beside the first has an address of its own.
inline const QString SwarmEngineAddress = QStringLiteral("10.77.0.1");
inline const QString SwarmSeederAddress = QStringLiteral("10.77.0.2");
inline const QString SwarmSecondEngineAddress = QStringLiteral("10.77.0.3");

/// Two fresh network namespaces joined by a veth pair (10.77.0.1 and .3 in the first, .2 in the
/// second, all /29), loopback up in both. The test's main thread enters the first one and leaves it at the end, and
/// both go. Daemons on one host never exchange data over loopback, hence the pair.
class SwarmNamespaces
{
public:
    SwarmNamespaces();
    ~SwarmNamespaces();

    SwarmNamespaces(const SwarmNamespaces&) = delete;
    SwarmNamespaces& operator=(const SwarmNamespaces&) = delete;

    [[nodiscard]] bool made() const { return m_made; }
    [[nodiscard]] const QString& seeder() const { return m_seeder; }

private:
    bool enter();

    QString m_engine;
    QString m_seeder;
    int m_home = -1;
    bool m_made = false;
};

/// Real daemons exchanging data: a seeder in the second namespace, the tracker's answer naming
/// the peers.
class SwarmFixture : public DaemonFixture
{
public:
    /// A tracker's answer naming these peers (address, port), in the compact form.
    [[nodiscard]] static QByteArray trackerAnswer(const QList<std::pair<QString, int>>& peers);
    /// Writes the offline settings into `folder`, the daemon's peers bound to `address`.
    static void bindPeersTo(const QString& folder, const QString& address);
    /// The second daemon, in its own namespace, seeding what its watch folder receives.
    DetachedProcess* startSeeder(const QString& space, const QString& folder, int peerPort);
    /// Hands `torrent` to the seeder's watch folder.
    static bool seed(const QString& folder, const QByteArray& torrent);

    QObject m_processes;
};
