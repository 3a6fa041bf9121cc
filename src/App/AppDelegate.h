#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>

class AppContainer;
class QWindow;
class Clock;

/// What belongs to the application rather than to a window: the quiet launch at login, bringing the
/// window back when the program is launched again, the links of the program's "vimbo" scheme, and
/// the quit rules. Until the launch task hands it the container, closing the last window quits and
/// quitting leaves the download daemon alone; links wait until the launch sequence has run.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    /// What the delegate does to the program's windows.
    struct Windows
    {
        std::function<bool()> inFront; ///< one of the program's windows has the focus
        std::function<void()> minimise; ///< every shown window
        std::function<void()> reopen; ///< shows, restores and raises the main window
    };

    /// How long after launching the quiet launch looks at what is in front.
    static constexpr std::chrono::milliseconds QuietLaunchDelay { 700 };
    /// Links kept while the program is not ready for them; older ones make way.
    static constexpr qsizetype MaxWaitingLinks = 16;

    AppDelegate(Windows windows, Clock& clock, QObject* parent = nullptr);

    /// The desktop's windows of this program; `mainWindow` gives the main window, or none.
    [[nodiscard]] static Windows desktopWindows(std::function<QWindow*()> mainWindow);

    /// The launch task's first step.
    void attach(AppContainer& container);
    /// The launch sequence has run: waiting links are handed over.
    void launchFinished();
    /// Who reads the program's links (the account service); until one is set, links wait.
    void setLinkHandler(std::function<void(const QUrl&)> handler);
    [[nodiscard]] const QList<QUrl>& waitingLinks() const { return m_waitingLinks; }

    /// Launching has finished. Opened at login (`launchAtLogin`), the program minimises its windows
    /// when, a moment later, the user has not brought it forward: with no Dock, a hidden window
    /// would have no way back, and launching the program again reopens it.
    void didFinishLaunching(bool launchAtLogin);
    /// The program was launched again while it runs.
    void reopen();
    /// Links of the "vimbo" scheme given to this instance or forwarded by a second launch; any
    /// other address is ignored.
    void openLinks(const QList<QUrl>& links);
    /// Closing the last window quits only when no transfer is active.
    [[nodiscard]] bool shouldQuitAfterLastWindowClosed() const;
    /// The program is about to quit: the download daemon stops unless a transfer needs it.
    void willTerminate();

private:
    [[nodiscard]] QCoro::Task<> quietLaunch();
    void deliverLinks();

    Windows m_windows;
    Clock& m_clock;
    QPointer<AppContainer> m_container;
    bool m_launched = false;
    std::function<void(const QUrl&)> m_linkHandler;
    QList<QUrl> m_waitingLinks;
};
