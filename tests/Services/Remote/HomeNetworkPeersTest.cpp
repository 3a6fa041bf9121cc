// Peers from real addresses: the test runs again inside a private user and network namespace, whose
// loopback interface also holds a home-network and a public address of each family. Skipped where
// the system gives no namespaces.
#include "PrivateNetwork.h"
#include "ServerFixture.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList PeerNamespaces { u"--user"_s, u"--map-root-user"_s, u"--net"_s };

class HomeNetworkPeersTest : public ServerFixture
{
protected:
    /// Answered, or closed without a byte.
    bool answered(const QHostAddress& from)
    {
        QTcpSocket socket;
        EXPECT_TRUE(socket.bind(from)) << from.toString().toStdString() << ": " << socket.errorString().toStdString();
        socket.connectToHost(from, quint16(m_server->port()));
        socket.write("GET /api/ping HTTP/1.1\r\n\r\n");
        return readToEnd(socket).startsWith("HTTP/1.1 200");
    }
};

} // namespace

TEST_F(HomeNetworkPeersTest, PublicAddressesAreClosedAndHomeNetworksServed)
{
    if (!PrivateNetwork::inside()) {
        if (!PrivateNetwork::available(PeerNamespaces))
            GTEST_SKIP() << "no private network namespace here";
        PrivateNetwork::runCurrentTestInside(PeerNamespaces);
        return;
    }
    for (const QStringList& command : { QStringList { u"link"_s, u"set"_s, u"lo"_s, u"up"_s },
             { u"addr"_s, u"add"_s, u"192.168.1.7/32"_s, u"dev"_s, u"lo"_s },
             { u"addr"_s, u"add"_s, u"198.51.100.7/32"_s, u"dev"_s, u"lo"_s },
             { u"-6"_s, u"addr"_s, u"add"_s, u"fd00::7/128"_s, u"dev"_s, u"lo"_s, u"nodad"_s },
             { u"-6"_s, u"addr"_s, u"add"_s, u"2001:db8::7/128"_s, u"dev"_s, u"lo"_s, u"nodad"_s } }) {
        QString output;
        ASSERT_TRUE(PrivateNetwork::run(u"ip"_s, command, &output)) << command.join(u' ').toStdString() << ": " << output.toStdString();
    }
    m_listenAddress = QHostAddress::Any;
    startServer();

    const std::pair<const char*, bool> cases[] = {
        { "192.168.1.7", true },
        { "fd00::7", true },
        { "198.51.100.7", false },
        { "2001:db8::7", false },
    };
    for (const auto& [address, served] : cases)
        EXPECT_EQ(answered(QHostAddress(QString::fromLatin1(address))), served) << address;
}
