/*
 * Checks how running daemons are recognised as ours and their ports read, how the daemon's
 * executable is chosen, and how the default route and tunnels are told. The discovery tests fill a
 * temporary folder laid out like /proc and hand its root to the real code, so no daemon has to
 * run. The route and tunnel tests do the same with a made-up routing table and interface folder.
 * One test reads the real process table instead, to show that the fake layout is not all the
 * reader copes with.
 */
#include "Services/Download/DaemonDiscovery.h"

#include "Platform/DefaultRoute.h"
#include "Platform/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString Ours = QStringLiteral("/home/u/.local/share/Vimbo/transmission");

/// A process table of our own making, in /proc's layout.
class FakeProc
{
public:
    // The defaults describe a process that passes for the current user's sleeping daemon, so a
    // test overrides just the trait it is about.
    void add(pid_t pid, const QStringList& arguments, uid_t uid = ::getuid(),
        const QString& executable = "/usr/bin/transmission-daemon", char state = 'S')
    {
        const QString folder = m_root.path() + QLatin1Char('/') + QString::number(pid);
        QDir().mkpath(folder);
        QFile status(folder + "/status");
        EXPECT_TRUE(status.open(QIODevice::WriteOnly));
        // The Uid line holds the real, effective, saved and filesystem ids, all the same here.
        status.write(
            QStringLiteral("Name:\tx\nState:\t%1 (x)\nUid:\t%2\t%2\t%2\t%2\n").arg(QChar(state)).arg(uid).toUtf8());
        QFile cmdline(folder + "/cmdline");
        EXPECT_TRUE(cmdline.open(QIODevice::WriteOnly));
        // Each argument ends with a null byte, as in the kernel's own file, so spaces inside one
        // do not split it.
        for (const QString& argument : arguments)
            cmdline.write(argument.toUtf8() + '\0');
        // A symbolic link may point at nothing, so the daemon need not be installed.
        QFile::link(executable, folder + "/exe");
    }
    [[nodiscard]] QString root() const { return m_root.path(); }
    [[nodiscard]] QList<EngineState> engines() const { return DaemonDiscovery::runningEngines(Ours, root()); }

private:
    QTemporaryDir m_root;
};

// `port` is a list so that a test can leave the option out, omit its value or use its short form.
QStringList daemon(const QString& folder, const QStringList& port)
{
    return QStringList { "transmission-daemon", "--foreground", "--config-dir", folder } + port;
}

} // namespace

// Pid 812 is added before 95 but must come second. The rejected processes carry ports 9098 or 1,
// so one let through by mistake shows in the result.
TEST(DaemonDiscovery, ListsOnlyOurDaemonsWithTheirPortsByPid)
{
    FakeProc proc;
    proc.add(812, daemon(Ours, { "--port", "9099" }));
    // A trailing slash still names the same folder.
    proc.add(95, daemon(Ours + "/", { "--port", "9091" }));
    proc.add(300, daemon("/home/u/.config/transmission-daemon", { "--port", "9098" })); // another program's
    proc.add(301, daemon(Ours + "-old", { "--port", "9098" })); // a longer folder name
    proc.add(302, daemon(Ours, { "--port", "9098" }), ::getuid() + 1); // another user
    proc.add(303, daemon(Ours, { "--port", "9098" }), ::getuid(), "/usr/bin/python3"); // not the daemon
    proc.add(304, daemon(Ours, { "--port", "9098" }), ::getuid(), "/usr/bin/transmission-daemon", 'Z'); // ended
    // The folder and the daemon's name both appear, but inside other arguments of an editor.
    proc.add(305, { "vim", Ours + "/settings.json", "transmission-daemon", "--port", "1" }, ::getuid(), "/usr/bin/vim");

    EXPECT_EQ(proc.engines(), QList<EngineState>({ { 95, 9091 }, { 812, 9099 } }));
}

// Pids 10 to 12 have no value, no number and no option at all; pid 13 shows that the short `-p`
// counts as well.
TEST(DaemonDiscovery, SkipsLinesWithoutAReadablePort)
{
    FakeProc proc;
    proc.add(10, daemon(Ours, { "--port" }));
    proc.add(11, daemon(Ours, { "--port", "abc" }));
    proc.add(12, daemon(Ours, {}));
    proc.add(13, daemon(Ours, { "-p", "9100" }));

    EXPECT_EQ(proc.engines(), QList<EngineState>({ { 13, 9100 } }));
}

// The test program is itself a live process with known traits, and it is not a daemon of ours.
TEST(DaemonDiscovery, ReadsTheRealProcessTable)
{
    const std::optional<ProcessInfo> self = ProcessTable::read(::getpid());
    ASSERT_TRUE(self);
    EXPECT_EQ(self->uid, ::getuid());
    EXPECT_FALSE(self->zombie);
    EXPECT_FALSE(self->executable.isEmpty());
    EXPECT_TRUE(ProcessTable::pids().contains(::getpid()));
    EXPECT_FALSE(DaemonDiscovery::isOurs(*self, Ours));
}

TEST(DaemonDiscovery, ChoosesTheFirstExecutableCandidate)
{
    QTemporaryDir dir;
    // The files stay empty: the permission bits are what sets them apart.
    auto make = [&](const QString& name, bool executable) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        return file.fileName();
    };
    const QString plain = make("plain", false);
    const QString first = make("first", true);
    const QString second = make("second", true);

    EXPECT_EQ(DaemonDiscovery::firstExecutable({ dir.filePath("missing"), plain, first, second }),
        std::optional<QString>(first));
    // A folder also carries the execute bit, so that bit alone must not be enough.
    EXPECT_FALSE(DaemonDiscovery::firstExecutable({ plain, dir.path() }));
    EXPECT_EQ(DaemonDiscovery::candidates().at(1), "/usr/bin/transmission-daemon");
}

TEST(DefaultRoute, NamesTheInterfaceOfTheFirstDefaultRoute)
{
    QTemporaryDir dir;
    auto table = [&](const QByteArray& rows) {
        QFile file(dir.filePath("route"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n" + rows);
        // Closing flushes the rows to disk before `interfaceName` opens the same path.
        file.close();
        return DefaultRoute::interfaceName(file.fileName());
    };

    // The first eth0 row has a destination of its own, so it is no default route. The wg0 row is
    // the first with destination and mask at zero, and it wins over the later eth0 one.
    EXPECT_EQ(table("eth0\t0011A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                    "wg0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
                    "eth0\t00000000\t0111A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"),
        std::optional<QString>("wg0"));
    EXPECT_FALSE(table("eth0\t0011A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"));
    EXPECT_FALSE(DefaultRoute::interfaceName(dir.filePath("absent")));
}

// The name corp0 says nothing, so only its `tun_flags` file marks it as a tunnel. The other
// tunnels have no folder here and are known by name, while en0 has a folder without that file.
TEST(DefaultRoute, TellsTunnelsByKindOrName)
{
    QTemporaryDir sys;
    QDir().mkpath(sys.filePath("corp0"));
    QFile(sys.filePath("corp0/tun_flags")).open(QIODevice::WriteOnly);
    QDir().mkpath(sys.filePath("en0"));

    for (const char* name : { "tun0", "wg0", "ppp0", "ipsec0", "vti1", "utun3", "corp0" })
        EXPECT_TRUE(DefaultRoute::isTunnel(name, sys.path())) << name;
    for (const char* name : { "en0", "eth0", "wlan0" })
        EXPECT_FALSE(DefaultRoute::isTunnel(name, sys.path())) << name;
}
