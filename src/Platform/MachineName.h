#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QString>
#include <optional>

/// The name this computer shows to people: the pretty host name of /etc/machine-info, else the
/// host name; none when neither is set.
namespace MachineName {
[[nodiscard]] std::optional<QString> displayName();
/// What phones on the network see: `displayName()`, else "Vimbo" (never a make of computer this
/// may not be).
[[nodiscard]] QString shownName();
/// The pretty name in the text of a machine-info file, unquoted; none when it has none.
[[nodiscard]] std::optional<QString> prettyNameIn(const QByteArray& machineInfo);
/// The pretty host name as the host name service on `systemBus` tells it, else `displayName()`,
/// else the bare host name; never fails.
[[nodiscard]] QCoro::Task<QString> deviceName(QDBusConnection systemBus);
}
