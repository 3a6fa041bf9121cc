/*
 * Turns a scan failure into a French sentence, chosen by its kind and filled in with the folder
 * names the error carries.
 */
#include "Models/ScanError.h"

QString ScanError::description() const
{
    switch (kind) {
    case Kind::rootMissing:
        return QStringLiteral("Le dossier « %1 » est introuvable.").arg(value);
    case Kind::subfolderMissing:
        return QStringLiteral("Le sous‑dossier « %1 » est manquant. Choisissez un dossier qui contient /Films et "
                              "/Series, ou sélectionnez les deux dossiers séparément.")
            .arg(value);
    case Kind::notReadable:
        return QStringLiteral("Vimbo n'a pas le droit de lire « %1 ». Autorisez l'accès dans Réglages Système › "
                              "Confidentialité et sécurité.")
            .arg(value);
    case Kind::foldersOverlap:
        // Both paths go in through one arg() call: with two chained calls, a "%2" inside the first
        // path would be taken for a place marker.
        return QStringLiteral("Le dossier des films « %1 » et celui des séries « %2 » se recouvrent : choisissez deux "
                              "dossiers distincts, aucun ne contenant l'autre.")
            .arg(value, otherValue);
    case Kind::noFolderConfigured:
        return QStringLiteral("Aucun dossier n'est configuré. Choisissez au moins un dossier Films ou Séries.");
    case Kind::stopped:
        return QStringLiteral("Analyse des dossiers interrompue.");
    }
    // Reached only by a value outside the enumeration, since each kind returns above.
    return {};
}
