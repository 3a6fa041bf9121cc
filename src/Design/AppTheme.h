#pragma once

#include <QColor>
#include <QObject>

class UserDefaults;

namespace AppThemes {
Q_NAMESPACE

/// The six accent themes, in the order the settings screen lists them; stored by case name.
enum class AppTheme { violet, rouge, cyan, ambre, emeraude, magenta };
Q_ENUM_NS(AppTheme)

/// The strong accent colour of the theme.
[[nodiscard]] QColor accent(AppTheme theme);

/// The theme stored under "appearance.theme", read afresh; violet when absent or unknown.
[[nodiscard]] AppTheme current(const UserDefaults& defaults);

} // namespace AppThemes

using AppTheme = AppThemes::AppTheme;
