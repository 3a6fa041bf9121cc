/*
 * Reads process facts from the text files and links of a /proc-like tree. read combines a
 * process's status, cmdline, stat and exe entries into one ProcessInfo, and only a missing user id
 * makes it give up. listensOnTcp4 joins two sources, the socket table and the process's
 * descriptors, through the socket inode. exists alone asks the kernel directly instead of using
 * the tree.
 */
#include "Platform/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// An unreadable file gives the same empty array as an empty one, so the parsers below must cope
// with no input.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// "Uid:" gives the real, effective, saved and file-system ids; "State:" a letter, Z for a zombie.
bool readStatus(const QByteArray& status, ProcessInfo& info)
{
    // Stays false when the "Uid:" line is missing or not a number, which makes read return
    // nothing.
    bool haveUid = false;
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("Uid:")) {
            const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
            info.uid = uid_t(fields.value(0).toUInt(&haveUid));
        } else if (line.startsWith("State:")) {
            info.zombie = line.mid(6).trimmed().startsWith('Z');
        }
    }
    return haveUid;
}

// Field 22 of "stat"; the command name before it is in parentheses and may hold spaces.
unsigned long long readStartTime(const QByteArray& stat)
{
    // The last parenthesis is the one that ends the name, since the name may itself contain ")".
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    // The first field after the name is number 3, at index 0, so number 22 is at index 19. A
    // shorter line yields 0 through value().
    constexpr qsizetype StartTimeAfterName = 19; // fields 3 to 22
    return fields.value(StartTimeAfterName).toULongLong();
}

// The inodes of the sockets listening on `port` in a table of /proc/<pid>/net: after a heading, one
// line per socket, "sl local_address rem_address st … inode", the address as hex "ADDR:PORT".
QSet<QByteArray> listeningInodes(const QByteArray& table, int port)
{
    constexpr char Listening[] = "0A";
    constexpr qsizetype InodeField = 9;
    QSet<QByteArray> inodes;
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype row = 1; row < lines.size(); ++row) {
        const QList<QByteArray> fields = lines[row].simplified().split(' ');
        if (fields.size() <= InodeField || fields[3] != Listening)
            continue;
        bool ok = false;
        // The port is hexadecimal: "0100007F:1F90" gives 0x1F90, which is 8080. The address part
        // is ignored, so a socket bound to any local address matches.
        const int local = fields[1].mid(fields[1].indexOf(':') + 1).toInt(&ok, 16);
        if (ok && local == port)
            inodes.insert(fields[InodeField]);
    }
    return inodes;
}

// What a descriptor of /proc/<pid>/fd names: "socket:[inode]" for a socket.
QByteArray linkTarget(const QString& path)
{
    // readlink adds no terminator, hence the explicit length. It cuts longer targets, but a socket
    // name fits: 8 characters, at most 20 digits and a bracket.
    char target[64];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

} // namespace

namespace ProcessTable {

std::optional<ProcessInfo> read(pid_t pid, const QString& root)
{
    if (pid <= 0)
        return std::nullopt;
    const QString folder = root + QLatin1Char('/') + QString::number(pid);
    ProcessInfo info;
    info.pid = pid;
    if (!readStatus(readAll(folder + QStringLiteral("/status")), info))
        return std::nullopt;
    for (const QByteArray& argument : readAll(folder + QStringLiteral("/cmdline")).split('\0'))
        info.arguments.append(QString::fromUtf8(argument));
    // Each argument ends with a NUL, so "a\0b\0" splits into "a", "b" and an empty string, which
    // is dropped here. An empty cmdline ends up as no arguments.
    while (!info.arguments.isEmpty() && info.arguments.last().isEmpty())
        info.arguments.removeLast();
    info.startTime = readStartTime(readAll(folder + QStringLiteral("/stat")));
    info.executable = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
    info.executable.remove(QStringLiteral(" (deleted)"));
    return info;
}

QList<pid_t> pids(const QString& root)
{
    QList<pid_t> result;
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        // Names such as "self" or "net" fail the conversion and are skipped.
        const int pid = name.toInt(&ok);
        if (ok && pid > 0)
            result.append(pid_t(pid));
    }
    std::sort(result.begin(), result.end());
    return result;
}

bool exists(pid_t pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only runs the kernel's checks. A zombie still counts as
    // existing until it is reaped.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool listensOnTcp4(pid_t pid, int port, const QString& root)
{
    if (pid <= 0)
        return false;
    const QString folder = root + QLatin1Char('/') + QString::number(pid);
    // This table covers the whole network namespace, so a match may belong to another process; the
    // descriptors below settle whose it is.
    const QSet<QByteArray> inodes = listeningInodes(readAll(folder + QStringLiteral("/net/tcp")), port);
    if (inodes.isEmpty())
        return false;
    const QDir descriptors(folder + QStringLiteral("/fd"));
    // The links of sockets point to no real path, and QDir lists such broken links only with the
    // System filter.
    const QStringList names = descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
        const QByteArray target = linkTarget(descriptors.filePath(name));
        constexpr QByteArrayView Socket = "socket:[";
        // For "socket:[4242]", 13 characters less the 8 of the prefix and the closing bracket
        // leave the 4 of "4242".
        return target.startsWith(Socket) && target.endsWith(']')
            && inodes.contains(target.sliced(Socket.size(), target.size() - Socket.size() - 1));
    });
}

} // namespace ProcessTable
