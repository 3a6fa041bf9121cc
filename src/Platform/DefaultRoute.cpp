#include "Platform/DefaultRoute.h"

#include <QFile>
#include <QFileInfo>

namespace DefaultRoute {

std::optional<QString> interfaceName(const QString& routeTable)
{
    QFile file(routeTable);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask …, addresses in hexadecimal.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() >= 8 && fields[1] == "00000000" && fields[7] == "00000000")
            return QString::fromUtf8(fields[0]);
    }
    return std::nullopt;
}

bool isTunnel(const QString& interface, const QString& sysClassNet)
{
    static const char* const prefixes[] = { "tun", "tap", "wg", "ppp", "ipsec", "vti", "utun" };
    for (const char* prefix : prefixes) {
        if (interface.startsWith(QLatin1String(prefix)))
            return true;
    }
    // A tun/tap device under another name still carries its flags file.
    return QFileInfo::exists(sysClassNet + QLatin1Char('/') + interface + QStringLiteral("/tun_flags"));
}

} // namespace DefaultRoute
