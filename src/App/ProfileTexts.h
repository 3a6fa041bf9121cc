#pragma once

#include <QString>
#include <optional>

/// How the menus and the sidebar name the user's own profile: by its handle once one is claimed
/// (stored without its "@"), by plain words before.
namespace ProfileTexts {

/// The application menu's profile item: "Mon profil" or "Mon profil (@handle)".
[[nodiscard]] QString menuItem(const std::optional<QString>& handle);
/// The sidebar's profile entry: "Mon profil" or "@handle".
[[nodiscard]] QString sidebarEntry(const std::optional<QString>& handle);
/// The sign-out item: "Se déconnecter" or "Se déconnecter de @handle".
[[nodiscard]] QString signOutItem(const std::optional<QString>& handle);

} // namespace ProfileTexts
