#include "Platform/DesktopNotifier.h"

#include "Platform/LogCategories.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
constexpr int ServerDecidesExpiry = -1;

// No notification server on the bus is the desktop's choice, not a delivery failure.
bool isMissingServer(const QDBusError& error)
{
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::NoServer;
}

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

void DesktopNotifier::post(const QString& title, const QString& body)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // Nothing beyond title, body and the default sound: no actions, no hints, no replacement. Servers
    // read the body as markup, and titles and names come from outside.
    message.setArguments({ QStringLiteral("Vimbo"), 0u, QStringLiteral("vimbo"), title, body.toHtmlEscaped(), QStringList(),
        QVariantMap(), ServerDecidesExpiry });
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError() && !isMissingServer(reply.error()))
            qCWarning(lcAvis) << "Avis non remis :" << reply.error().message();
    });
}
