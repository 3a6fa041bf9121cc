/*
 * Turns a scan error into a French sentence for the user, with value set between guillemets for
 * the kinds that carry one.
 */
#include "Services/ScanError.h"

QString ScanError::description() const
{
    switch (kind) {
    case Kind::rootMissing:
        return QStringLiteral("Le dossier « ") + value + QStringLiteral(" » est introuvable.");
    case Kind::subfolderMissing:
        return QStringLiteral("Le sous-dossier « ") + value
            + QStringLiteral(" » est manquant. Choisissez un dossier qui contient /Films et /Series, "
                             "ou sélectionnez les deux dossiers séparément.");
    case Kind::notReadable:
        return QStringLiteral("Vimbo n'a pas le droit de lire « ") + value
            + QStringLiteral(" ». Autorisez l'accès dans Réglages Système › Confidentialité et sécurité.");
    case Kind::noFolderConfigured:
        return QStringLiteral("Aucun dossier n'est configuré. Choisissez au moins un dossier Films ou Séries.");
    }
    // Reached only by a kind outside the enumeration; without a default label, compilers can warn
    // of a new kind left unhandled.
    return {};
}
