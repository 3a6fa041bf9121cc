#include "GettingStarted.h"

#include <algorithm>

namespace GettingStarted {

namespace {

bool isSet(const std::optional<QString>& path)
{
    return path && !path->trimmed().isEmpty();
}

} // namespace

bool foldersChosen(const std::optional<QString>& movies, const std::optional<QString>& series)
{
    return isSet(movies) || isSet(series);
}

bool sourcesActive(const QList<FrenchTrackerSource>& trackers)
{
    return std::any_of(
        trackers.cbegin(), trackers.cend(), [](const FrenchTrackerSource& tracker) { return tracker.isEnabled; });
}

QList<Step> steps(bool foldersChosen, bool sourcesActive)
{
    return {
        { 1, QStringLiteral("Vos dossiers"),
            QStringLiteral("Indiquez où sont vos films et vos séries. Vimbo ne déplace ni ne renomme rien sans vous le "
                           "demander."),
            foldersChosen, QStringLiteral("Choisir mes dossiers"), Action::openSettings },
        { 2, QStringLiteral("Vos sources"),
            sourcesActive ? QStringLiteral("Quatre sites francophones sont déjà branchés.")
                          : QStringLiteral("Activez au moins une source pour pouvoir télécharger."),
            sourcesActive, QStringLiteral("Voir les sources"), Action::openSettings },
        { 3, QStringLiteral("Votre premier film"),
            QStringLiteral("Cherchez un titre, ou parcourez les propositions ci-dessous."), false,
            QStringLiteral("Découvrir"), Action::discover },
    };
}

} // namespace GettingStarted
