// The announcement as a phone finds it: the test runs again inside new network and mount namespaces
// with a system bus and an avahi-daemon of its own on the namespace's loopback, and browses for the
// server there. Skipped without those namespaces (they need root) or without avahi-daemon.
#include "Platform/MachineName.h"
#include "PrivateNetwork.h"
#include "ServerFixture.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QtEndian>
#include <dns_sd.h>
#include <poll.h>

using namespace Qt::StringLiterals;

namespace {

// The mount namespace keeps the tmpfs that startDaemons puts over /run away from the system's real
// /run.
const QStringList AvahiNamespaces { u"--net"_s, u"--mount"_s };

// The %1 is filled with the escaped socket address before the file is written, so the text can
// hold no other % followed by a digit. The policy lets any user own a name and send messages, so
// avahi-daemon needs no policy file of its own.
const char* const BusConfiguration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

// Only the loopback is used, the one interface that startDaemons brings up. D-Bus must stay
// enabled, as the client library talks to the daemon through it.
const char* const AvahiConfiguration = R"([server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
)";

/// What a browse and a resolve found.
struct Found
{
    // An empty name and a zero port mean "not found yet": the waits in browse test exactly these
    // two values.
    QString name;
    quint16 port = 0;
};

/// Runs the daemon's replies for `service` until `done` or 10 s.
bool serve(DNSServiceRef service, const std::function<bool()>& done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    pollfd socket { DNSServiceRefSockFD(service), POLLIN, 0 };
    while (!done() && elapsed.elapsed() < 10'000) {
        // The server's own announcement needs the event loop too.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // DNSServiceProcessResult blocks when there is nothing to read, hence the poll before it.
        // It is also what runs the callbacks, so `done` can change only after this call. An error
        // ends the wait at once.
        if (::poll(&socket, 1, 20) > 0 && DNSServiceProcessResult(service) != kDNSServiceErr_NoError)
            return false;
    }
    // Asked once more, because the last reply may have come in the very turn that used up the
    // time.
    return done();
}

// Works in two steps, since a browse gives only a name and the port takes a resolve of that name.
// Both callbacks write into the local `found` through their context pointer, so each reference is
// released before the function returns.
std::optional<Found> browse(const char* type)
{
    Found found;
    DNSServiceRef browser = nullptr;
    // The library takes plain function pointers, so the lambda captures nothing and gets its state
    // from `context`.
    const auto onBrowse = [](DNSServiceRef, DNSServiceFlags flags, uint32_t, DNSServiceErrorType error,
                              const char* name, const char*, const char*, void* context) {
        // Without the Add flag the same callback reports a service that has gone away, whose name
        // must not be kept.
        if (error == kDNSServiceErr_NoError && (flags & kDNSServiceFlagsAdd))
            static_cast<Found*>(context)->name = QString::fromUtf8(name);
    };
    if (DNSServiceBrowse(&browser, 0, 0, type, nullptr, onBrowse, &found) != kDNSServiceErr_NoError)
        return std::nullopt;
    const bool named = serve(browser, [&] { return !found.name.isEmpty(); });
    // Released before the result is looked at, so that the early return leaks nothing.
    DNSServiceRefDeallocate(browser);
    if (!named)
        return std::nullopt;

    DNSServiceRef resolver = nullptr;
    const auto onResolve = [](DNSServiceRef, DNSServiceFlags, uint32_t, DNSServiceErrorType error, const char*,
                               const char*, uint16_t port, uint16_t, const unsigned char*, void* context) {
        // The port comes in network byte order: 8080 is sent as the bytes 1F 90, which a
        // little-endian machine would read as 36895.
        if (error == kDNSServiceErr_NoError)
            static_cast<Found*>(context)->port = qFromBigEndian(port);
    };
    // The temporary UTF-8 copy of the name lives until the whole call has ended, so the pointer
    // into it stays valid long enough.
    if (DNSServiceResolve(&resolver, 0, 0, found.name.toUtf8().constData(), type, "local.", onResolve, &found)
        != kDNSServiceErr_NoError)
        return std::nullopt;
    const bool resolved = serve(resolver, [&] { return found.port != 0; });
    DNSServiceRefDeallocate(resolver);
    return resolved ? std::optional(found) : std::nullopt;
}

class BonjourAdvertTest : public ServerFixture
{
protected:
    ~BonjourAdvertTest() override
    {
        // The daemon goes before the bus it is connected to. Both end before the base class is
        // destroyed, and with it the folder that holds their files. In a run that started neither,
        // the calls have nothing to stop.
        for (QProcess* daemon : { &m_avahi, &m_bus }) {
            daemon->kill();
            daemon->waitForFinished(5000);
        }
    }

    /// The namespace's loopback, a private /run, the bus and the daemon; false with the reason.
    ::testing::AssertionResult startDaemons()
    {
        QString output;
        // The order matters: a new network namespace has its loopback down, and mDNS needs
        // multicast on it. The tmpfs must be mounted before the mkdir, or it would hide the new
        // directory.
        for (const QStringList& command : { QStringList { u"ip"_s, u"link"_s, u"set"_s, u"lo"_s, u"up"_s },
                 { u"ip"_s, u"link"_s, u"set"_s, u"lo"_s, u"multicast"_s, u"on"_s },
                 { u"mount"_s, u"-t"_s, u"tmpfs"_s, u"tmpfs"_s, u"/run"_s },
                 { u"mkdir"_s, u"-p"_s, u"/run/avahi-daemon"_s } }) {
            if (!PrivateNetwork::run(command.first(), command.mid(1), &output))
                return ::testing::AssertionFailure() << command.join(u' ').toStdString() << ": " << output.toStdString();
        }
        const QString socket = m_folder.filePath(u"bus"_s);
        // A bus address escapes every byte outside its plain set: an accent in the temporary folder's path.
        const QByteArray address = "unix:path=" + QFile::encodeName(socket).toPercentEncoding("/\\*", "~");
        QFile bus(m_folder.filePath(u"bus.conf"_s));
        QFile avahi(m_folder.filePath(u"avahi.conf"_s));
        if (!bus.open(QIODevice::WriteOnly) || !avahi.open(QIODevice::WriteOnly))
            return ::testing::AssertionFailure() << "configuration files";
        bus.write(QString::fromLatin1(BusConfiguration).arg(QString::fromLatin1(address)).toUtf8());
        avahi.write(AvahiConfiguration);
        // Closing flushes the buffered text to disk, which must happen before either daemon starts
        // and reads its file.
        bus.close();
        avahi.close();

        // With --nofork the bus stays the very process that QProcess started, so the destructor's
        // kill reaches it.
        m_bus.start(u"dbus-daemon"_s, { u"--nofork"_s, u"--nopidfile"_s, u"--config-file=%1"_s.arg(bus.fileName()) });
        if (!turnUntil([&] { return QFile::exists(socket); }))
            return ::testing::AssertionFailure() << "no system bus";
        // The avahi client library finds its daemon through this bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        // Standard error is merged into standard output so that readAll sees all the daemon
        // prints, both for the startup line and for the failure message.
        m_avahi.setProcessChannelMode(QProcess::MergedChannels);
        m_avahi.start(u"avahi-daemon"_s, { u"--file=%1"_s.arg(avahi.fileName()), u"--no-drop-root"_s,
                                             u"--no-chroot"_s, u"--no-rlimits"_s, u"--no-proc-title"_s });
        QByteArray log;
        // The output is gathered across turns, because each readAll empties the buffer and the
        // awaited line may arrive in two parts.
        if (!turnUntil([&] {
                log += m_avahi.readAll();
                return log.contains("Server startup complete");
            }))
            return ::testing::AssertionFailure() << "avahi-daemon: " << log.toStdString();
        return ::testing::AssertionSuccess();
    }

    QProcess m_bus;
    QProcess m_avahi;
};

} // namespace

TEST_F(BonjourAdvertTest, ABrowseFindsTheServerUnderTheComputersNameWithItsPort)
{
    // The outer run stops in this block, after a skip or after starting the inner run. Only the
    // inner run, where inside() is true, goes on to the daemons.
    if (!PrivateNetwork::inside()) {
        if (QStandardPaths::findExecutable(u"avahi-daemon"_s, { u"/usr/sbin"_s, u"/sbin"_s }).isEmpty())
            GTEST_SKIP() << "no avahi-daemon here";
        if (!PrivateNetwork::available(AvahiNamespaces))
            GTEST_SKIP() << "no private network and mount namespaces here";
        PrivateNetwork::runCurrentTestInside(AvahiNamespaces);
        return;
    }
    ASSERT_TRUE(startDaemons());
    ServerLimits limits;
    limits.advertise = true;
    limits.address = QHostAddress::LocalHost;
    // Port 0 lets the system choose a free one, so the checks below ask the server for its port.
    limits.port = 0;
    // Created after startDaemons, which sets the bus address in the environment where the
    // announcement will look for it.
    LibraryServer server(Clock::system(), {}, u"1"_s, limits);
    server.start(sources());
    ASSERT_TRUE(server.isRunning());
    EXPECT_TRUE(server.isAnnounced());
    EXPECT_EQ(server.statut(), u"Serveur prêt sur le port %1"_s.arg(server.port()));

    const std::optional<Found> found = browse("_vimbo._tcp");
    ASSERT_TRUE(found);
    // The service name is a single DNS label, which holds at most 63 bytes, hence the cut.
    EXPECT_EQ(found->name, MachineName::shownName().left(63));
    EXPECT_EQ(found->port, server.port());
}
