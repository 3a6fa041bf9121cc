#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>

/// One running program per user. A later launch hands its "vimbo:" links and a request to show the
/// window to the running one over a local socket that only this user can reach, then ends. A
/// program that quits stops answering at once, and holds the run until it has closed what a next
/// one would open: a launch meanwhile waits for it, however long it takes, then runs.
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
    /// Takes the run for this program; false while another holds it. Without a runtime folder to lock
    /// in, or where its file system takes no lock, there is no run to take.
    [[nodiscard]] bool holdTheRun();
    /// While another program holds the run: takes it once that program has ended (`runHeld`), or
    /// hands `links` over to it should it answer (`handedOver`: it was starting, not quitting).
    void waitForTheRun(const QStringList& links);
    /// Answers later launches from now on, replacing a socket that a crashed run left behind;
    /// false when the socket cannot be made.
    [[nodiscard]] bool listen();
    /// The program quits: later launches no longer reach it, and wait for the run instead.
    void stopAnswering();

Q_SIGNALS:
    /// A later launch: show the window, then open `links` (those of the "vimbo" scheme only).
    void activated(const QStringList& links);
    /// The wait for the run is over: this program holds it now.
    void runHeld();
    /// The wait for the run is over: the program that holds it answered and took the launch.
    void handedOver();

private:
    /// How often a launch that waits for the run looks again. The lock gives no notice of its end
    /// that an event loop could wait on.
    static constexpr std::chrono::milliseconds WaitStep { 100 };

    void accept();
    void lookAgain();

    QString m_name;
    QLocalServer m_server;
    QTimer m_waiting;
    QStringList m_waitingLinks;
    int m_run = -1; ///< the run's lock file, locked while this program holds the run
};
