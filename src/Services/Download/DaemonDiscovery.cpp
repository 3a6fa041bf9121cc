/*
 * Recognises a daemon by its owner, its executable's name and its configuration folder together,
 * since a pid alone may have passed to another program. The namespace functions work from their
 * arguments and the system's state and keep nothing; the `DownloadEngine` methods at the end call
 * them with the real configuration folder and the usual places. `daemonFound` and the methods
 * around it share one cached answer, filled at the first question and forgotten when the locator
 * changes or a new look is asked for.
 */
#include "Services/Download/DaemonDiscovery.h"

#include "Platform/DefaultRoute.h"
#include "Services/Download/DaemonSetup.h"
#include "Services/Download/DownloadEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {

// The value of an option given as "--name value", "-n value" or "--name=value".
std::optional<QString> optionValue(const QStringList& arguments, const QString& longName, const QString& shortName)
{
    const QString inlinePrefix = longName + QLatin1Char('=');
    // The search starts at 1 because the first argument is the program itself. The first match
    // wins, and a name that ends the command line without a value counts as absent.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(inlinePrefix))
            return argument.mid(inlinePrefix.size());
        if ((argument == longName || argument == shortName) && i + 1 < arguments.size())
            return arguments[i + 1];
    }
    return std::nullopt;
}

// Makes two spellings of one folder compare equal: "/a/b/" and "/a/./b" both become "/a/b". The
// work is on the text alone, so a symbolic link and its target remain different.
QString normalised(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

namespace DaemonDiscovery {

QStringList candidates()
{
    return { QCoreApplication::applicationDirPath() + QLatin1Char('/') + ExecutableName,
        QStringLiteral("/usr/bin/") + ExecutableName, QStringLiteral("/usr/local/bin/") + ExecutableName };
}

std::optional<QString> firstExecutable(const QStringList& candidates)
{
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return path;
    }
    return std::nullopt;
}

bool isOurs(const ProcessInfo& process, const QString& configFolder)
{
    if (process.zombie || process.uid != ::getuid() || QFileInfo(process.executable).fileName() != ExecutableName)
        return false;
    const std::optional<QString> folder
        = optionValue(process.arguments, QStringLiteral("--config-dir"), QStringLiteral("-g"));
    // A daemon started without the folder option is not ours, even when the user and the
    // executable match.
    return folder && normalised(*folder) == normalised(configFolder);
}

bool isOursOn(const EngineState& state, const QString& configFolder)
{
    if (!ProcessTable::exists(state.pid))
        return false;
    const std::optional<ProcessInfo> process = ProcessTable::read(state.pid);
    // A command line without a valid port gives nothing, which never equals `state.port`.
    return process && isOurs(*process, configFolder) && rpcPort(*process) == state.port;
}

std::optional<ProcessHandle> holdIfOurs(pid_t pid, const QString& configFolder)
{
    auto ours = [&] {
        const std::optional<ProcessInfo> process = ProcessTable::read(pid);
        return process && isOurs(*process, configFolder);
    };
    if (!ours())
        return std::nullopt;
    // While the handle is open the pid cannot be given to another process: this second look sees
    // the very process the handle holds.
    std::optional<ProcessHandle> handle = ProcessHandle::open(pid);
    if (!handle || !ours())
        return std::nullopt;
    return handle;
}

std::optional<int> rpcPort(const ProcessInfo& process)
{
    const std::optional<QString> value = optionValue(process.arguments, QStringLiteral("--port"), QStringLiteral("-p"));
    bool ok = false;
    // `ok` stays false when there is no value, so a missing option and an unreadable number end
    // the same way; "70000" does parse and is refused by the range.
    const int port = value ? value->toInt(&ok) : 0;
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

QList<EngineState> runningEngines(const QString& configFolder, const QString& procRoot)
{
    QList<EngineState> engines;
    for (const pid_t pid : ProcessTable::pids(procRoot)) {
        const std::optional<ProcessInfo> process = ProcessTable::read(pid, procRoot);
        if (!process || !isOurs(*process, configFolder))
            continue;
        // A daemon of ours whose port cannot be read is left out, as the engine could not be told
        // where to reach it.
        if (const std::optional<int> port = rpcPort(*process))
            engines.append(EngineState { pid, *port });
    }
    return engines;
}

} // namespace DaemonDiscovery

std::optional<QString> DownloadEngine::bundledDaemonPath()
{
    return DaemonDiscovery::firstExecutable({ DaemonDiscovery::candidates().first() });
}

std::optional<QString> DownloadEngine::daemonPath()
{
    return DaemonDiscovery::firstExecutable(DaemonDiscovery::candidates());
}

void DownloadEngine::setDaemonLocator(DaemonLocator locator)
{
    m_daemonLocator = std::move(locator);
    lookForDaemonAgain();
}

bool DownloadEngine::daemonFound() const
{
    // The locator is asked once, then its answer serves until it is forgotten or replaced, a
    // negative one included.
    if (!m_daemonFound)
        m_daemonFound = m_daemonLocator().has_value();
    return *m_daemonFound;
}

void DownloadEngine::lookForDaemonAgain()
{
    // The answer is cleared before the signal goes out, so a slot that calls `daemonFound` makes a
    // new look. With no answer held there is nothing to announce.
    if (std::exchange(m_daemonFound, std::nullopt))
        Q_EMIT daemonFoundChanged();
}

void DownloadEngine::setDaemonFound(bool found)
{
    // An empty cache differs from both true and false, so the first answer is announced too;
    // repeating the same one is silent.
    if (std::exchange(m_daemonFound, found) != found)
        Q_EMIT daemonFoundChanged();
}

QList<EngineState> DownloadEngine::runningEngines()
{
    return DaemonDiscovery::runningEngines(DaemonSetup::configFolder());
}

bool DownloadEngine::isOurDaemon(pid_t pid)
{
    if (!ProcessTable::exists(pid))
        return false;
    const std::optional<ProcessInfo> process = ProcessTable::read(pid);
    return process && DaemonDiscovery::isOurs(*process, DaemonSetup::configFolder());
}

bool DownloadEngine::defaultRouteIsTunnel()
{
    const std::optional<QString> interface = DefaultRoute::interfaceName();
    return interface && DefaultRoute::isTunnel(*interface);
}
