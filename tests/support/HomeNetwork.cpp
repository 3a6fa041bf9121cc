#include "HomeNetwork.h"

#include <QDir>
#include <QFile>

namespace HomeNetwork {

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Replaces what the file held; a short write counts as failure.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

bool write(const QString& folder)
{
    // Both tables must name the same router: FE01A8C0 read from its last byte is C0.A8.01.FE, the
    // ARP row's address.
    const QDir root(folder);
    // 192.168.1.254 as the kernel prints it on a little-endian machine.
    return root.mkpath(QStringLiteral("proc")) && root.mkpath(QStringLiteral("sys"))
        && writeFile(root.filePath(QStringLiteral("proc/route")),
            "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
            "wlp2s0\t00000000\tFE01A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n")
        && writeFile(root.filePath(QStringLiteral("proc/arp")),
            "IP address       HW type     Flags       HW address            Mask     Device\n"
            "192.168.1.254    0x1         0x2         A4:3E:51:0B:7C:22     *        wlp2s0\n");
}

NetworkLook::Sources sources(const QString& folder)
{
    const QDir root(folder);
    // The lookup ignores its argument.
    return { root.filePath(QStringLiteral("proc")), root.filePath(QStringLiteral("sys")),
        [](const QString&) { return std::optional<QString>(QStringLiteral("192.168.1.20")); } };
}

} // namespace HomeNetwork
