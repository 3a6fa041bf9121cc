#pragma once

#include <QString>
#include <optional>

/// transmission-daemon 3.00 reports a transfer under the name its torrent gives, but writes it on
/// disk under a cleaned one, as if for Windows: what the program looks for on disk is the latter.
namespace DaemonFileName {

/// The name the daemon writes for `reported`: each of `<>:"/\|?*` and each control character
/// becomes "_", a device name of Windows ("CON", "com1.txt") gets "_" after its stem, then leading
/// spaces and trailing spaces and dots go. Nothing for a name the daemon refuses (nothing left)
/// or that it could not have reported (a NUL).
[[nodiscard]] std::optional<QString> onDisk(const QString& reported);

} // namespace DaemonFileName
