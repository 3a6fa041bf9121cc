/*
 * Asks the desktop's screen saver service over D-Bus to stay idle between hold() and release().
 * The caller's wish (m_wanted) is kept apart from the service's side (m_pending, m_cookie),
 * because the answer comes later through the event loop: inhibited() then keeps the cookie or
 * gives it straight back. At most one Inhibit call is under way and one cookie held.
 */
#include "Platform/ScreenSaverInhibitor.h"

#include "Platform/LogCategories.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString ScreenSaverInhibitorService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ScreenSaverInhibitorPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage callOf(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        ScreenSaverInhibitorService, ScreenSaverInhibitorPath, ScreenSaverInhibitorService, method);
    message.setArguments(arguments);
    return message;
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    release();
}

void ScreenSaverInhibitor::hold(const QString& reason)
{
    if (m_wanted)
        return;
    m_wanted = true;
    // After hold, release and hold again before the answer, the first call is still pending: its
    // cookie will serve, with the first reason.
    if (m_pending || m_cookie || !m_bus.isConnected())
        return;
    m_pending = true;
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(callOf(QStringLiteral("Inhibit"), { QStringLiteral("Vimbo"), reason })), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        m_pending = false;
        const QDBusPendingReply<uint> reply = *call;
        // m_wanted stays set after an error, so hold() asks again only once release() has been
        // called.
        if (reply.isError()) {
            qCInfo(lcPlayer) << "Mise en veille non empêchée :" << reply.error().message();
            return;
        }
        inhibited(reply.value());
    });
}

void ScreenSaverInhibitor::inhibited(uint cookie)
{
    // A release that came while the answer was on its way is honoured now.
    if (m_wanted)
        m_cookie = cookie;
    else
        uninhibit(cookie);
}

void ScreenSaverInhibitor::release()
{
    if (!m_wanted)
        return;
    m_wanted = false;
    // Emptied before the call, so that no cookie is sent back twice. While an answer is pending
    // there is none yet, and inhibited() returns it.
    if (m_cookie)
        uninhibit(*std::exchange(m_cookie, std::nullopt));
}

void ScreenSaverInhibitor::uninhibit(uint cookie)
{
    m_bus.asyncCall(callOf(QStringLiteral("UnInhibit"), { cookie }));
}
