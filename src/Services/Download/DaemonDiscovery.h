#pragma once

#include "Platform/ProcessHandle.h"
#include "Platform/ProcessTable.h"
#include "Services/Download/EngineRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// Finding the daemon's executable and the daemons of ours that already run, from the file system
/// and the process table (whose root tests may replace).
namespace DaemonDiscovery {

inline const QString ExecutableName = QStringLiteral("transmission-daemon");

/// Where the daemon is looked for, in order: the program's own folder, then the system's.
[[nodiscard]] QStringList candidates();
/// The first candidate that is an executable file.
[[nodiscard]] std::optional<QString> firstExecutable(const QStringList& candidates);

/// Whether `process` is a live daemon of this user run with exactly `configFolder`.
[[nodiscard]] bool isOurs(const ProcessInfo& process, const QString& configFolder);
/// Whether `state.pid` is a live daemon of ours whose command line gives `state.port`.
[[nodiscard]] bool isOursOn(const EngineState& state, const QString& configFolder);
/// A handle on `pid` when it is a daemon of ours, checked again through the handle: signals sent
/// through it never reach a program that took the pid after the check.
[[nodiscard]] std::optional<ProcessHandle> holdIfOurs(pid_t pid, const QString& configFolder);
/// The RPC port given on its command line.
[[nodiscard]] std::optional<int> rpcPort(const ProcessInfo& process);
/// Our daemons with their RPC ports, smallest pid first.
[[nodiscard]] QList<EngineState> runningEngines(
    const QString& configFolder, const QString& procRoot = ProcessTable::SystemRoot);

} // namespace DaemonDiscovery
