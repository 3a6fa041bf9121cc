#include "Platform/MachineName.h"

#include <QFile>
#include <QSysInfo>

using namespace Qt::StringLiterals;

std::optional<QString> MachineName::prettyNameIn(const QByteArray& machineInfo)
{
    for (const QByteArray& line : machineInfo.split('\n')) {
        if (!line.startsWith("PRETTY_HOSTNAME="))
            continue;
        QString value = QString::fromUtf8(line.sliced(16)).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.sliced(1, value.size() - 2);
        value.replace(u"\\\""_s, u"\""_s);
        if (!value.trimmed().isEmpty())
            return value;
    }
    return std::nullopt;
}

std::optional<QString> MachineName::displayName()
{
    QFile file(u"/etc/machine-info"_s);
    if (file.open(QIODevice::ReadOnly)) {
        if (std::optional<QString> pretty = prettyNameIn(file.read(64 * 1024)))
            return pretty;
    }
    const QString host = QSysInfo::machineHostName();
    if (host.isEmpty() || host == u"localhost"_s)
        return std::nullopt;
    return host;
}
