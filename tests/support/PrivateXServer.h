#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

/// An X server of the test's own (Xvfb, no window manager, no desktop portal) on a free display,
/// with xdotool to drive what runs there as a user would with the keyboard. Stopped when it goes
/// out of scope.
class PrivateXServer
{
public:
    PrivateXServer();
    ~PrivateXServer();

    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    /// False when Xvfb could not be started.
    [[nodiscard]] bool isRunning() const { return m_server.state() == QProcess::Running; }
    /// ":93"
    [[nodiscard]] QString display() const { return m_display; }

    /// Runs xdotool with `arguments` on this display; its output, or nothing when it failed.
    [[nodiscard]] std::optional<QString> xdotool(const QStringList& arguments, int timeoutMs = 10'000) const;
    /// The first window named exactly `name`, waited for up to `timeoutMs`.
    [[nodiscard]] std::optional<QString> window(const QString& name, int timeoutMs = 60'000) const;
    /// Gives `window` the keyboard and types `keys` (xdotool key names: "Tab", "ctrl+l").
    [[nodiscard]] bool press(const QString& window, const QStringList& keys) const;
    [[nodiscard]] bool type(const QString& window, const QString& text) const;
    /// The whole screen.
    [[nodiscard]] QImage grab() const;

private:
    QProcess m_server;
    QString m_display;
};
