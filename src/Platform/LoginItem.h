#pragma once

#include <QString>

/// Opening the program when the user logs in, as an XDG autostart entry that starts it without
/// its window.
namespace LoginItem {

/// Writes or removes the entry; returns whether it is there afterwards (a failure is logged).
bool set(bool enabled);
[[nodiscard]] bool isSet();
/// "autostart/vimbo.desktop" in the user's configuration folder.
[[nodiscard]] QString entryPath();

} // namespace LoginItem
