#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

class UserDefaults;

namespace AppThemes {
Q_NAMESPACE

/// The six accent themes, in the order the settings screen lists them; stored by case name.
enum class AppTheme { violet, rouge, cyan, ambre, emeraude, magenta };
Q_ENUM_NS(AppTheme)

/// Every theme, in declaration order.
[[nodiscard]] QList<AppTheme> all();

/// The strong accent colour of the theme.
[[nodiscard]] QColor accent(AppTheme theme);
/// The lighter accent, for text and small marks on dark surfaces.
[[nodiscard]] QColor accentSoft(AppTheme theme);
/// The name the settings screen shows ("Émeraude").
[[nodiscard]] QString displayName(AppTheme theme);
/// The stored text of the theme ("emeraude").
[[nodiscard]] QString rawValue(AppTheme theme);

/// The theme stored under "appearance.theme", read afresh; violet when absent or unknown.
[[nodiscard]] AppTheme current(const UserDefaults& defaults);

} // namespace AppThemes

using AppTheme = AppThemes::AppTheme;
