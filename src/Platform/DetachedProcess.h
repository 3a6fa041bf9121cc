#pragma once

#include "Models/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <sys/types.h>

/// Starts a program in a session of its own, with its standard streams on /dev/null and none of
/// our other descriptors, so that it can outlive us; reports its end while we live.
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

    [[nodiscard]] pid_t pid() const { return m_pid; }
    /// False once the end has been seen (see `finished`).
    [[nodiscard]] bool isRunning();
    /// Asks it to end (SIGTERM), while it is still ours to signal.
    void terminate();

Q_SIGNALS:
    /// The process ended: its exit code, or 128 + the signal that ended it.
    void finished(int exitCode);

private:
    explicit DetachedProcess(pid_t pid, QObject* parent);
    void reap();

    pid_t m_pid = 0;
    bool m_running = true;
    QTimer m_watch;
};
