#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <chrono>

/// One running program per user. A later launch hands its "vimbo:" links and a request to show the
/// window to the running one over a local socket that only this user can reach, then ends. A
/// program that quits stops answering at once, and holds the run until it has closed what a next
/// one would open: a launch meanwhile waits for it, then runs.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// A request larger than this is cut short: the socket is local, but a request is never trusted.
    static constexpr qsizetype MaxRequestBytes = 64 * 1024;

    /// `name`: the socket's name, by default one per user and library folder in the runtime folder.
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    /// Gives the run up.
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    [[nodiscard]] static QString defaultName();

    /// Hands `links` and a reopen request to the running program; false when none answers.
    [[nodiscard]] bool forwardToRunning(
        const QStringList& links, std::chrono::milliseconds timeout = std::chrono::seconds(2)) const;
    /// Takes the run for this program, waiting up to `patience` for a program that is quitting to
    /// end; false when another still holds it. Without a runtime folder to lock in, there is no run
    /// to take, and no wait.
    [[nodiscard]] bool holdTheRun(std::chrono::milliseconds patience);
    /// Answers later launches from now on, replacing a socket that a crashed run left behind;
    /// false when the socket cannot be made.
    [[nodiscard]] bool listen();
    /// The program quits: later launches no longer reach it, and wait for the run instead.
    void stopAnswering();

Q_SIGNALS:
    /// A later launch: show the window, then open `links` (those of the "vimbo" scheme only).
    void activated(const QStringList& links);

private:
    void accept();

    QString m_name;
    QLocalServer m_server;
    int m_run = -1; ///< the run's lock file, locked while this program holds the run
};
