#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

/// What the system says of one process, read from /proc (the root is a parameter so that tests can
/// give a folder of their own).
struct ProcessInfo
{
    pid_t pid = 0;
    QString executable; ///< target of /proc/<pid>/exe, without a " (deleted)" mark; empty when unreadable
    QStringList arguments; ///< argv, program name first
    uid_t uid = 0; ///< real user id
    bool zombie = false; ///< ended but not yet reaped
    /// When it started, in clock ticks after boot (0 when unknown): with the pid, it names one
    /// process for good, since a reused pid comes with a later start.
    unsigned long long startTime = 0;

    bool operator==(const ProcessInfo&) const = default;
};

namespace ProcessTable {

inline const QString SystemRoot = QStringLiteral("/proc");

/// The process `pid`, or nothing when it does not exist (or its entry cannot be read).
[[nodiscard]] std::optional<ProcessInfo> read(pid_t pid, const QString& root = SystemRoot);
/// Every process id listed under `root`, smallest first.
[[nodiscard]] QList<pid_t> pids(const QString& root = SystemRoot);
/// Whether signal 0 reaches `pid` or is refused only for lack of permission.
[[nodiscard]] bool exists(pid_t pid);
/// Whether `pid` holds a TCP socket listening on IPv4 `port` (read from its network namespace's
/// table and its descriptors; only a process of ours shows its descriptors).
[[nodiscard]] bool listensOnTcp4(pid_t pid, int port, const QString& root = SystemRoot);

} // namespace ProcessTable
