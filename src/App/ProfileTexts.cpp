/*
 * Builds the labels for the user's profile and for signing out. The "@" is added here, so a handle
 * passed with its own would show two.
 */
#include "App/ProfileTexts.h"

namespace ProfileTexts {

QString menuItem(const std::optional<QString>& handle)
{
    return handle ? QStringLiteral("Mon profil (@%1)").arg(*handle) : QStringLiteral("Mon profil");
}

QString sidebarEntry(const std::optional<QString>& handle)
{
    return handle ? QStringLiteral("@") + *handle : QStringLiteral("Mon profil");
}

QString signOutItem(const std::optional<QString>& handle)
{
    return handle ? QStringLiteral("Se déconnecter de @") + *handle : QStringLiteral("Se déconnecter");
}

} // namespace ProfileTexts
