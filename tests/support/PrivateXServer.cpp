/*
 * Starts Xvfb on the first display number that looks free and runs xdotool and ffmpeg against it
 * as child processes. The constructor leaves its result in `m_server` and `m_display`, which the
 * other methods read, so a caller checks `isRunning()` before using them. A test usually gets an
 * id from `window()` and hands it to `press()` or `type()`, which both go through `xdotool()`.
 */
#include "PrivateXServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

namespace {

// Both ends are tried, so at most 101 numbers.
constexpr int FirstDisplay = 90;
constexpr int LastDisplay = 190;

// Either trace of a server counts: its lock file or its socket. For display 93 these are
// /tmp/.X93-lock and /tmp/.X11-unix/X93.
bool taken(int display)
{
    return QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display))
        || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display));
}

} // namespace

PrivateXServer::PrivateXServer()
{
    for (int number = FirstDisplay; number <= LastDisplay; ++number) {
        if (taken(number))
            continue;
        m_display = QStringLiteral(":%1").arg(number);
        m_server.start(QStringLiteral("Xvfb"),
            { m_display, QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1600x1000x24") });
        // A program that cannot start would fail the same way on each number, so the search ends
        // here.
        if (!m_server.waitForStarted(5000))
            return;
        // Ready once its socket is there; gone at once when another server took the display first.
        const QDeadlineTimer deadline(10'000);
        while (!deadline.hasExpired() && m_server.state() == QProcess::Running
            && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            QThread::msleep(20);
        // A server that has exited leaves `m_server` free to be started again with the next
        // number.
        if (m_server.state() == QProcess::Running)
            return;
    }
    // No number worked, so `display()` must not name the last one tried.
    m_display.clear();
}

PrivateXServer::~PrivateXServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // Asked to end first, so that Xvfb can remove its lock and socket; killed only if it is still
    // there after five seconds.
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

std::optional<QString> PrivateXServer::xdotool(const QStringList& arguments, int timeoutMs) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the child's environment changes; the test program keeps its own DISPLAY.
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    // Also false when xdotool could not be started, so a missing tool gives nothing too.
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished(1000);
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

std::optional<QString> PrivateXServer::window(const QString& name, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // The anchors make the title match whole: without them "Film" would also find "Film 2".
        const auto found = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--name"), QStringLiteral("^%1$").arg(name) });
        // The output has one window id per line; the first is taken.
        if (found && !found->isEmpty())
            return found->split(u'\n').first();
        QThread::msleep(200);
    }
    return std::nullopt;
}

bool PrivateXServer::press(const QString& window, const QStringList& keys) const
{
    if (!xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), window }))
        return false;
    // Each key is an argument of its own, pressed in turn with a delay of 120 ms.
    return xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120") } + keys)
        .has_value();
}

bool PrivateXServer::type(const QString& window, const QString& text) const
{
    if (!xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), window }))
        return false;
    return xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text }).has_value();
}

QImage PrivateXServer::grab() const
{
    QProcess capture;
    capture.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("x11grab"),
            QStringLiteral("-i"), m_display, QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
            QStringLiteral("image2pipe"), QStringLiteral("-vcodec"), QStringLiteral("png"), QStringLiteral("-") });
    if (!capture.waitForFinished(20'000))
        return {};
    // Output that is no PNG, as when ffmpeg fails, gives a null image.
    return QImage::fromData(capture.readAllStandardOutput(), "PNG");
}
