/*
 * Tests the snapshot's problems in a fixed order and returns at the first that holds, so a later
 * problem stays hidden until the earlier ones are gone. Nothing is kept between calls: the same
 * snapshot gives the same text and the same fingerprint.
 */
#include "Services/Automation/Vigie.h"

#include "Models/FrenchText.h"

#include <QFileInfo>

namespace {

QString lastComponent(const QString& path)
{
    // A path ending in a slash has an empty file name: "/mnt/films/" is shown whole, while
    // "/mnt/films" is shown as "films".
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

} // namespace

namespace Vigie {

std::optional<Alerte> verdict(const Constat& constat)
{
    if (!constat.dossiersIntrouvables.isEmpty()) {
        const QString& path = constat.dossiersIntrouvables.first();
        return Alerte { QStringLiteral("Le dossier ") + FrenchText::quoted(lastComponent(path))
                + QStringLiteral(" est introuvable. Si vos films sont sur un disque externe, rebranchez‑le : "
                                 "Vimbo reprendra tout seul, sans rien perdre."),
            QStringLiteral("dossier:") + path };
    }
    if (constat.dossierSansEcriture) {
        const QString& path = *constat.dossierSansEcriture;
        return Alerte { QStringLiteral("Vimbo ne peut plus écrire dans ") + FrenchText::quoted(lastComponent(path))
                + QStringLiteral(". Les téléchargements n'avancent plus et repartiront de zéro s'ils se "
                                 "vérifient. Vérifiez que vous avez le droit d'écrire dans ce dossier et que son "
                                 "disque n'est pas monté en lecture seule."),
            QStringLiteral("ecriture:") + path };
    }
    // The threshold also keeps the number in the text at 2 or more, so the plural is right: 150 s
    // reads as 2 minutes. The fingerprint leaves the minutes out, so it does not change as the
    // silence grows.
    if (constat.moteurMuet && constat.silence >= SilenceTolere) {
        const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(constat.silence).count();
        return Alerte { QStringLiteral("Le moteur de téléchargement ne répond plus depuis %1 minutes. Vimbo essaie "
                                       "de le relancer ; si cela dure, redémarrez l'application.")
                            .arg(minutes),
            QStringLiteral("moteur") };
    }
    return std::nullopt;
}

} // namespace Vigie
