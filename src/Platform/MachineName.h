#pragma once

#include <QString>
#include <optional>

/// The name this computer shows to people: the pretty host name of /etc/machine-info, else the
/// host name; none when neither is set.
namespace MachineName {
[[nodiscard]] std::optional<QString> displayName();
/// The pretty name in the text of a machine-info file, unquoted; none when it has none.
[[nodiscard]] std::optional<QString> prettyNameIn(const QByteArray& machineInfo);
}
