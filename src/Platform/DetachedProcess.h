#pragma once

#include "Models/Result.h"
#include "Platform/ProcessHandle.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

/// Starts a program in a session of its own, with its standard streams on /dev/null and none of
/// our other descriptors, so that it can outlive us; reports its end while we live. It is reaped
/// as soon as it ends, also after this handle is gone, so it never stays behind as a zombie.
class DetachedProcess : public QObject
{
    Q_OBJECT
public:
    /// Starts `program` with `arguments` (no shell). Answers the process or the system's reason.
    [[nodiscard]] static Result<DetachedProcess*, QString> start(
        const QString& program, const QStringList& arguments, QObject* parent = nullptr);

    ~DetachedProcess() override;
    DetachedProcess(const DetachedProcess&) = delete;
    DetachedProcess& operator=(const DetachedProcess&) = delete;

    [[nodiscard]] pid_t pid() const { return m_handle.pid(); }
    /// False once the end has been seen (see `finished`).
    [[nodiscard]] bool isRunning();
    /// Asks it to end (SIGTERM); signals never reach another process that took its id.
    void terminate();

Q_SIGNALS:
    /// The process ended: its exit code, or 128 + the signal that ended it.
    void finished(int exitCode);

private:
    DetachedProcess(ProcessHandle handle, QObject* parent);
    void reap();

    ProcessHandle m_handle;
    bool m_running = true;
    std::unique_ptr<QSocketNotifier> m_watch;
};
