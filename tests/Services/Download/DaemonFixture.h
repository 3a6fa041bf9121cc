#pragma once

#include "Services/Download/DownloadEngine.h"
#include "Services/Download/TransmissionRPC.h"
#include "TestSandbox.h"

#include <QJsonObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

class DetachedProcess;
class QTcpServer;
class TestClock;

/// A private support folder whose daemon settings keep the daemon offline (no DHT, LPD, PEX, µTP or
/// port forwarding, peers on loopback only), free loopback ports, and, at the end, every daemon of
/// the test killed.
class DaemonFixture : public testing::Test
{
public:
    DaemonFixture();
    ~DaemonFixture() override;

    /// The first of `count` consecutive free loopback ports.
    [[nodiscard]] static int freePorts(int count = 5);
    /// A loopback port that `squatter` listens on, as another program holding it, the next one
    /// free; 0 when none could be had.
    [[nodiscard]] static int holdPort(QTcpServer& squatter);
    [[nodiscard]] DownloadEngineSettings settings(int basePort) const;
    /// Writes the offline settings into `folder`'s settings.json.
    static void keepOffline(const QString& folder);
    /// A daemon started by the test itself as the engine would start it, without a login and kept
    /// offline by its command line too, in `folder` on `port`. `launcher` runs it (setpriv for
    /// another user); `executable` stands for the daemon's own; its peer port is a free one unless
    /// given.
    static DetachedProcess* startDaemon(const QString& folder, int port, QObject* parent,
        const QString& executable = QStringLiteral("/usr/bin/transmission-daemon"), const QStringList& launcher = {},
        std::optional<int> peerPort = std::nullopt);
    /// Whether a daemon answers on `port` (without a login) within 30 s.
    [[nodiscard]] static bool answers(int port);
    /// Kills `pid` at the end of the test (a daemon started by the test itself).
    void reapAtEnd(pid_t pid) { m_extraPids.append(pid); }

    /// Runs the event loop until `done` holds; false after `timeout`.
    static bool waitUntil(
        const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(15));
    /// The same with virtual time: moves `clock` to its next deadline whenever real time alone did not do.
    static bool pumpUntil(TestClock& clock, const std::function<bool()>& done,
        std::chrono::milliseconds timeout = std::chrono::seconds(15));

    /// Sends one request with the engine's own login.
    [[nodiscard]] static TransmissionRPC::Reply call(
        int port, const QString& method, const QJsonObject& arguments = {}, bool withLogin = true);
    /// A torrent over `dataFile` (a file or a folder) announcing to `announce`, as the bytes of its
    /// .torrent file; pieces of `pieceKiB` when given.
    [[nodiscard]] QByteArray makeTorrent(
        const QString& dataFile, const QString& announce, std::optional<int> pieceKiB = std::nullopt) const;
    /// The bytes of the file at `path`; empty when it cannot be read.
    [[nodiscard]] static QByteArray contents(const QString& path);
    /// A file of `size` random bytes in the film folder (`name` may hold sub-folders).
    [[nodiscard]] QString makeData(const QString& name, int size = 200'000) const;

    TestSandbox m_sandbox;
    QString m_films;

private:
    QList<pid_t> m_extraPids;
};
