/*
 * Builds the French message for each way a search can fail. Only a network failure also fills the
 * transport member, which lets a caller tell a source that could not be reached from one that
 * answered badly.
 */
#include "Services/Download/TorznabError.h"

TorznabError TorznabError::forStatus(qint64 status)
{
    if (status == 401 || status == 403)
        return { QStringLiteral("Clé d'API refusée (%1). Vérifiez la clé de l'indexeur.").arg(status), std::nullopt };
    if (status == 404)
        return { QStringLiteral("Adresse introuvable (404). Vérifiez le numéro d'indexeur dans l'URL."), std::nullopt };
    if (status >= 500 && status <= 599)
        return { QStringLiteral("L'indexeur a renvoyé une erreur %1.").arg(status), std::nullopt };
    // Torznab's own codes mostly end here: code 100 matches no case above and is shown as "(100)".
    return { QStringLiteral("Réponse inattendue de l'indexeur (%1).").arg(status), std::nullopt };
}

TorznabError TorznabError::network(NetworkFailure failure)
{
    return { QStringLiteral("Réseau indisponible : ") + failure.description(), failure };
}

TorznabError TorznabError::refusedAnswer()
{
    return { QStringLiteral("Réponse de l'indexeur refusée : elle coûterait bien trop à lire."), std::nullopt };
}

TorznabError TorznabError::unreadableAnswer()
{
    return { QStringLiteral("Réponse de l'indexeur illisible : elle n'est pas écrite en UTF-8."), std::nullopt };
}
