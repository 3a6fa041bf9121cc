#pragma once

#include "Platform/KeepAwake.h"

#include <QDBusConnection>
#include <QObject>
#include <optional>

/// Keep-awake through the freedesktop screen saver service on the session bus
/// (org.freedesktop.ScreenSaver Inhibit / UnInhibit). Without a bus or a service it does nothing.
/// Calls are asynchronous: a blocking call to a service of the same thread would stall.
class ScreenSaverInhibitor final : public QObject, public KeepAwake
{
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;

    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    void hold(const QString& reason) override;
    void release() override;

private:
    void inhibited(uint cookie);
    void uninhibit(uint cookie);

    QDBusConnection m_bus;
    bool m_wanted = false;
    bool m_pending = false;
    std::optional<uint> m_cookie;
};
