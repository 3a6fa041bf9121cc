/*
 * Builds the getting-started list from plain values, with no state of its own. The caller turns
 * the settings into two flags and a key state through foldersChosen and sourcesActive, then passes
 * them to steps. The result has three steps, or four with the key, and its size is what heading
 * expects.
 */
#include "GettingStarted.h"

#include "Settings/MetadataSettings.h"

#include <algorithm>

namespace GettingStarted {

namespace {

// A path made only of spaces counts as not set.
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
    // An empty list gives false, so the sources step is then still to do.
    return std::any_of(
        trackers.cbegin(), trackers.cend(), [](const FrenchTrackerSource& tracker) { return tracker.isEnabled; });
}

QList<Step> steps(bool foldersChosen, bool sourcesActive, KeyStep key)
{
    // The numbers stay 0 until the list is complete, because the key step may still shift the
    // later ones.
    QList<Step> all {
        { 0, QStringLiteral("Vos dossiers"),
            QStringLiteral("Indiquez où sont vos films et vos séries. Vimbo ne déplace ni ne renomme rien sans vous le "
                           "demander."),
            foldersChosen, QStringLiteral("Choisir mes dossiers"), Action::openSettings },
        { 0, QStringLiteral("Vos sources"),
            sourcesActive ? QStringLiteral("Quatre sites francophones sont déjà branchés.")
                          : QStringLiteral("Activez au moins une source pour pouvoir télécharger."),
            sourcesActive, QStringLiteral("Voir les sources"), Action::openSettings },
        { 0, QStringLiteral("Votre premier film"),
            QStringLiteral("Cherchez un titre, ou parcourez les propositions ci‑dessous."), false,
            QStringLiteral("Découvrir"), Action::discover },
    };
    if (key != KeyStep::none) {
        all.insert(1,
            Step { 0, QStringLiteral("Votre clé TMDB"),
                QStringLiteral("Aucun serveur n'est configuré : pour reconnaître vos titres et montrer leurs affiches, "
                               "Vimbo a besoin de votre propre clé TMDB, gratuite sur themoviedb.org."),
                key == KeyStep::done, QStringLiteral("Saisir ma clé"), Action::openKeySettings,
                MetadataSettings::tmdbKeyPage() });
    }
    // Numbering comes last, so positions 0 to 3 become 1 to 4 with the key step included.
    for (qsizetype index = 0; index < all.size(); ++index)
        all[index].number = int(index + 1);
    return all;
}

QString heading(qsizetype count)
{
    return count == 4 ? QStringLiteral("Quatre étapes pour démarrer") : QStringLiteral("Trois étapes pour démarrer");
}

} // namespace GettingStarted
