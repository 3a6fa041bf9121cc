#pragma once

#include <QByteArray>
#include <QFile>

/// This process's own figures, as /proc/self/status gives them.
namespace ProcessStatus {

/// A figure in KiB, by its name ("RssAnon", "VmHWM"); 0 where it cannot be read.
[[nodiscard]] inline qint64 kibibytes(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = name + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).simplified().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace ProcessStatus
