#pragma once

#include "TestWait.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <optional>

/// The X server a test runs on, as a user's desktop shows it, read with the X tools: the windows a
/// program shows, the one the window manager made active, and the order it stacks them in. Window
/// identifiers are written in decimal, as xdotool writes them.
namespace XDesktop {

/// Runs an X tool; its output, when it succeeded.
inline std::optional<QString> run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

/// The windows a process shows (mapped and viewable).
inline QStringList shownWindows(qint64 pid)
{
    const auto found = run(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid) });
    return found ? found->split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

/// The window that takes what the user types, as the window manager says.
inline QString activeWindow()
{
    return run(QStringLiteral("xdotool"), { QStringLiteral("getactivewindow") }).value_or(QString());
}

/// The window the X server sends what is typed to, which a window manager may leave elsewhere
/// than on the window it calls active.
inline QString focusWindow()
{
    return run(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus"), QStringLiteral("-f") }).value_or(QString());
}

/// The window identifiers of an X property's value ("window id # 0x400003, 0x600003").
inline QStringList windowsOf(const QString& property)
{
    QStringList windows;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto found = hex.globalMatch(property); found.hasNext();)
        windows.append(QString::number(found.next().captured().toULongLong(nullptr, 16)));
    return windows;
}

/// The windows the window manager manages, from the bottom up.
inline QStringList stacking()
{
    return windowsOf(run(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING") })
                         .value_or(QString()));
}

/// The window the window manager stacks highest.
inline QString topmost()
{
    const QStringList order = stacking();
    return order.isEmpty() ? QString() : order.last();
}

/// Whether the window manager shows `window` full screen.
inline bool fullScreen(const QString& window)
{
    return run(QStringLiteral("xprop"), { QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE") })
        .value_or(QString())
        .contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
}

/// Whether a window manager that follows the desktops' conventions runs on the server: the window
/// the root names for it still names itself (a window manager gone leaves the root's word behind).
inline bool windowManagerRuns()
{
    const auto check = [](const QStringList& where) {
        return windowsOf(run(QStringLiteral("xprop"), where + QStringList { QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
                             .value_or(QString()));
    };
    const QStringList named = check({ QStringLiteral("-root") });
    return named.size() == 1 && check({ QStringLiteral("-id"), named.first() }) == named;
}

/// A window manager on the test's X server, as a desktop has one: `program` (Openbox, Metacity,
/// xfwm4…) started unless one runs already, and stopped with this object.
class WindowManager
{
public:
    explicit WindowManager(const QString& program, const QStringList& arguments = {})
    {
        if (windowManagerRuns() || QStandardPaths::findExecutable(program).isEmpty())
            return;
        m_process.start(program, arguments);
        (void)TestWait::until([] { return windowManagerRuns(); }, std::chrono::seconds(30));
    }
    ~WindowManager()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10'000))
            m_process.kill();
        (void)TestWait::until([] { return !windowManagerRuns(); }, std::chrono::seconds(10));
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    QProcess m_process;
};

} // namespace XDesktop
