// The network place read from fixture copies of the kernel's tables.
#include "Services/Automation/NetworkWatch.h"

#include "TestClock.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Fixture rows in the layout of /proc/net/route, arp and ipv6_route are written into a sandbox,
// and NetworkLook reads them through a Sources value pointing there. The place tests follow a
// physical default route to its gateway's hardware address and a tether flag, while the route test
// only asks whether the computer is online. NetworkWatch then runs over such sources with a
// TestClock, so the age of a look is virtual.
const char* RouteHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
const char* ArpHeader = "IP address       HW type     Flags       HW address            Mask     Device\n";

// 192.168.1.254 and 10.8.0.1 as the kernel prints them on a little-endian machine.
const char* HomeRoute = "wlp2s0\t00000000\tFE01A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                        "wlp2s0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n";
// The metric of 50 beats the 600 of HomeRoute, so a choice by metric alone would pick the tunnel.
const char* VpnRoute = "tun0\t00000000\t0100080A\t0003\t0\t0\t50\t00000000\t0\t0\t0\n";
// The hardware address is in capitals here and in lower case in the expected places, so the look
// has to normalise it.
const char* HomeArp = "192.168.1.254    0x1         0x2         A4:3E:51:0B:7C:22     *        wlp2s0\n";

struct PlaceCase
{
    const char* name;
    QByteArray route;
    QByteArray arp;
    const char* driver; ///< the interface's driver, or empty
    std::optional<QString> localAddress;
    NetworkPlace expected;
    int lookedUpAddresses; ///< how many times the local address was asked for
};

const PlaceCase PlaceCases[] = {
    { "HomeWifi", HomeRoute, HomeArp, "", "192.168.1.20", { "a4:3e:51:0b:7c:22", false }, 1 },
    { "IPhoneByUsb", HomeRoute, HomeArp, "ipheth", "192.168.1.20", { "a4:3e:51:0b:7c:22", true }, 0 },
    { "IPhoneHotspot", HomeRoute, HomeArp, "", "172.20.10.3", { "a4:3e:51:0b:7c:22", true }, 1 },
    { "AndroidUsbIsNotAnIPhone", HomeRoute, HomeArp, "rndis_host", "192.168.42.7", { "a4:3e:51:0b:7c:22", false }, 1 },
    { "VpnFirstIsPassedOver", QByteArray(VpnRoute) + HomeRoute, HomeArp, "", "192.168.1.20",
        { "a4:3e:51:0b:7c:22", false }, 1 },
    { "Offline", "", HomeArp, "", std::nullopt, {}, 0 },
    { "OnlyAVpn", VpnRoute, HomeArp, "", std::nullopt, {}, 0 },
    { "IncompleteNeighbour", HomeRoute,
        "192.168.1.254    0x1         0x0         00:00:00:00:00:00     *        wlp2s0\n", "", "172.20.10.9",
        { std::nullopt, true }, 1 },
    { "NeighbourOnAnotherInterface", HomeRoute,
        "192.168.1.254    0x1         0x2         a4:3e:51:0b:7c:22     *        eth0\n", "", "192.168.1.20", {}, 1 },
};

class NetworkPlaceTable : public testing::TestWithParam<PlaceCase>
{
protected:
    // A failed ASSERT leaves only this helper, not the calling test. The file is flushed and
    // closed on return, before the look.
    void write(const QString& relative, const QByteArray& bytes)
    {
        QFile file(sandbox.path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    NetworkLook::Sources sources(const PlaceCase& c)
    {
        write("proc/net/route", QByteArray(RouteHeader) + c.route);
        write("proc/net/arp", QByteArray(ArpHeader) + c.arp);
        // The .keep segment is there to be cut off again: section('/', 0, -2) turns
        // .../device/.keep into .../device. That directory must exist before the driver link is
        // made in it.
        QDir().mkpath(sandbox.path("sys/class/net/wlp2s0/device/.keep").section('/', 0, -2));
        if (*c.driver) {
            const QString driver = sandbox.path(QStringLiteral("sys/bus/usb/drivers/%1/.keep").arg(c.driver));
            // As in sysfs, the link target's last segment is the driver name, for example
            // .../drivers/ipheth.
            QFile::link(driver.section('/', 0, -2), sandbox.path("sys/class/net/wlp2s0/device/driver"));
        }
        NetworkLook::Sources sources;
        sources.procNet = sandbox.path("proc/net/.keep").section('/', 0, -2);
        sources.sysClassNet = sandbox.path("sys/class/net/.keep").section('/', 0, -2);
        // Captures this to count calls, so the returned sources must not outlive the fixture. The
        // interface check also catches a look that settled on tun0.
        sources.localAddress = [this, address = c.localAddress](const QString& interface) {
            EXPECT_EQ(interface, "wlp2s0");
            ++addressLookups;
            return address;
        };
        return sources;
    }

    TestSandbox sandbox;
    int addressLookups = 0;
};

} // namespace

TEST_P(NetworkPlaceTable, LookFindsTheRouterAndTheTether)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(NetworkLook::look(sources(c)), c.expected);
    EXPECT_EQ(addressLookups, c.lookedUpAddresses);
}

INSTANTIATE_TEST_SUITE_P(Table, NetworkPlaceTable, testing::ValuesIn(PlaceCases),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// A tunnel named like a physical interface is known by its device type.
TEST(NetworkPlaceTunnels, AHeaderlessDeviceIsATunnelWhateverItsName)
{
    TestSandbox sandbox;
    QFile route(sandbox.path("proc/net/route"));
    ASSERT_TRUE(route.open(QIODevice::WriteOnly));
    route.write(QByteArray(RouteHeader) + "corp\t00000000\t0100080A\t0003\t0\t0\t50\t00000000\t0\t0\t0\n" + HomeRoute);
    route.close();
    QFile type(sandbox.path("sys/class/net/corp/type"));
    ASSERT_TRUE(type.open(QIODevice::WriteOnly));
    // 65534 is ARPHRD_NONE, the link type without a hardware header. wlp2s0 gets no type file, so
    // a missing type must not rule an interface out.
    type.write("65534\n");
    type.close();
    NetworkLook::Sources sources;
    sources.procNet = QFileInfo(route).absolutePath();
    sources.sysClassNet = sandbox.path("sys/class/net/.keep").section('/', 0, -2);
    EXPECT_EQ(NetworkLook::physicalDefaultRoute(sources), (NetworkLook::Route { "192.168.1.254", "wlp2s0" }));
}

// Offline is no default route off the computer, whichever family; a loopback's or a rejecting
// one does not count.
TEST(NetworkRoutes, OnlineIsADefaultRouteThatLeadsOffTheComputer)
{
    const QByteArray zeros(32, '0');
    const QByteArray v6Default = zeros + " 00 " + zeros
        + " 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
    // Also ::/0, but its flags 00200200 include the reject bit 0x0200 and lack the up bit 0x0001.
    const QByteArray v6Rejecting
        = zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200       lo\n";
    const QByteArray v6Link = "fe800000000000000000000000000000 40 " + zeros + " 00 " + zeros
        + " 00000100 00000002 00000000 00000001     eth0\n";
    // In the down case, flags 0002 have the gateway bit without the up bit 0001. A VPN counts as
    // online here although the place tests pass over it. In the IPv6 case the link-local row comes
    // first, so reading must go on past it.
    const struct
    {
        const char* name;
        QByteArray route;
        QByteArray ipv6;
        bool online;
    } cases[] = {
        { "home Wi-Fi", HomeRoute, v6Link, true },
        { "a namespace of its own", "", "", false },
        { "only the local network", "wlp2s0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n",
            v6Link + v6Rejecting, false },
        { "a default route that is down", "wlp2s0\t00000000\tFE01A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n", "",
            false },
        { "a default route on the loopback", "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "", false },
        { "only a VPN", VpnRoute, "", true },
        { "only IPv6", "", v6Link + v6Default, true },
    };
    for (const auto& c : cases) {
        TestSandbox sandbox;
        for (const auto& [name, bytes] :
            { std::pair { "route", QByteArray(RouteHeader) + c.route }, std::pair { "ipv6_route", c.ipv6 } }) {
            QFile table(sandbox.path(name));
            ASSERT_TRUE(table.open(QIODevice::WriteOnly));
            table.write(bytes);
        }
        NetworkLook::Sources sources;
        sources.procNet = sandbox.root();
        EXPECT_EQ(NetworkLook::hasDefaultRoute(sources), c.online) << c.name;

        TestClock clock;
        NetworkWatch watch(clock, sources);
        // Holds for the offline cases too: it takes a look to turn the state to false.
        EXPECT_TRUE(watch.isOnline()) << "nothing said before a look";
        watch.refresh(true);
        EXPECT_EQ(watch.isOnline(), c.online) << c.name;
    }
}

// Without force, a look under 30 s old is reused; a forced refresh always looks, and observers
// hear of every look.
TEST(NetworkWatchRefresh, LooksAtMostEveryThirtySecondsUnlessForced)
{
    TestClock clock;
    TestSandbox sandbox;
    int looks = 0;
    NetworkLook::Sources sources;
    sources.procNet = sandbox.root();
    QFile route(sandbox.path("route"));
    ASSERT_TRUE(route.open(QIODevice::WriteOnly));
    route.write(QByteArray(RouteHeader) + HomeRoute);
    route.close();
    // A look at HomeRoute asks for the local address once, so this counts looks. The empty answer
    // keeps the place the same throughout.
    sources.localAddress = [&](const QString&) {
        ++looks;
        return std::optional<QString>();
    };
    NetworkWatch watch(clock, sources);
    QSignalSpy changes(&watch, &NetworkWatch::placeChanged);

    watch.refresh(false);
    clock.advance(10s);
    watch.refresh(false);
    EXPECT_EQ(looks, 1);
    watch.refresh(true);
    EXPECT_EQ(looks, 2);
    // The forced look at 10 s restarts the age: at 39 s it is 29 s old and reused, at 40 s it is
    // 30 s old and renewed. Counted from the first look, 39 s would already be too old.
    clock.advance(29s);
    watch.refresh(false);
    EXPECT_EQ(looks, 2);
    clock.advance(1s);
    watch.refresh(false);
    EXPECT_EQ(looks, 3);
    // Three looks give three signals, although the place did not change between them.
    EXPECT_EQ(changes.size(), 3);
}
