#pragma once

#include <QString>

/// Where the program keeps its files on disk (XDG folders; the application support folder of the
/// desktop it was first written for becomes the XDG data folder). Each folder is its owner's alone
/// (mode 0700), made so from its creation; missing XDG folders above it are made the same way.
namespace AppPaths {

/// "Vimbo" inside the user's data folder ($XDG_DATA_HOME, by default ~/.local/share), created when
/// missing. Holds the database, the credentials file and every JSON state file. Safe on any thread.
[[nodiscard]] QString supportDirectory();

/// "Vimbo" inside the user's cache folder ($XDG_CACHE_HOME, by default ~/.cache), created when missing.
[[nodiscard]] QString cachesDirectory();

/// "Vimbo" inside the user's configuration folder ($XDG_CONFIG_HOME, by default ~/.config), created
/// when missing. Holds the preferences file.
[[nodiscard]] QString configDirectory();

} // namespace AppPaths
