#pragma once

#include <QString>

/// Opening the program when the user logs in, through an XDG autostart entry
/// ("vimbo.desktop" in $XDG_CONFIG_HOME/autostart). The state is always read back from the file,
/// so a caller stores what really holds.
namespace LoginItem {

/// The argument an opening at login passes, so that the program starts without its window.
inline constexpr char LaunchedAtLoginFlag[] = "--ouverture-session";

/// The autostart entry's path, in the current XDG configuration folder.
[[nodiscard]] QString entryPath();

/// Whether the autostart entry is in place and enabled.
[[nodiscard]] bool isRegistered();

/// Writes or removes the entry as `enabled` asks (nothing when it already agrees) and returns
/// whether the program is registered afterwards. `executable` is the program the entry starts.
[[nodiscard]] bool set(bool enabled, const QString& executable);

} // namespace LoginItem
