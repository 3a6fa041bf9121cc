/*
 * Builds the `HTTPError` values and puts them into French for the user. Each named constructor
 * starts from `simple()` and fills in just the fields its kind uses; the others keep their
 * defaults, which matters because equality compares every field. `HTTPError::description()` then
 * chooses the sentence by `kind`, and for `transport` finishes it with the text of
 * `NetworkFailure::description()`.
 */
#include "Services/Network/HTTPError.h"

QString NetworkFailure::description() const
{
    // Tested before the code: `oversized()` carries `OperationCanceledError`, which has no case
    // below and would read as "erreur réseau (code 5).".
    if (tooLarge)
        return QStringLiteral("la réponse du serveur est trop volumineuse.");
    switch (code) {
    case QNetworkReply::TimeoutError:
        return QStringLiteral("la requête a expiré.");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("impossible de se connecter au serveur.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("serveur introuvable.");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("la connexion réseau a été perdue.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("la connexion sécurisée au serveur a échoué.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("redirection refusée.");
    default:
        // Any code without its own sentence shows Qt's number: the default `UnknownNetworkError`
        // gives "erreur réseau (code 99).".
        return QStringLiteral("erreur réseau (code %1).").arg(int(code));
    }
}

HTTPError HTTPError::rateLimited(std::chrono::duration<double> retryAfter)
{
    HTTPError error = simple(Kind::rateLimited);
    error.retryAfter = retryAfter;
    return error;
}

HTTPError HTTPError::server(int status, std::optional<QString> body)
{
    return answered(Kind::server, status, std::move(body));
}

// `description()` shows the status for `server` but not for `unauthorized` or `notFound`; there,
// status and body serve only code that reads the fields.
HTTPError HTTPError::answered(Kind kind, int status, std::optional<QString> body)
{
    HTTPError error = simple(kind);
    error.status = status;
    error.body = std::move(body);
    return error;
}

HTTPError HTTPError::relayUnavailable(QString service, int status)
{
    HTTPError error = simple(Kind::relayUnavailable);
    error.service = std::move(service);
    error.status = status;
    return error;
}

HTTPError HTTPError::transport(NetworkFailure failure)
{
    HTTPError error = simple(Kind::transport);
    error.network = failure;
    return error;
}

HTTPError HTTPError::decoding(StrictJson::Error decodingError)
{
    HTTPError error = simple(Kind::decoding);
    error.decodingError = std::move(decodingError);
    return error;
}

HTTPError HTTPError::missingKey(QString service)
{
    HTTPError error = simple(Kind::missingKey);
    error.service = std::move(service);
    return error;
}

HTTPError HTTPError::simple(Kind kind)
{
    HTTPError error;
    // Must be set for each error: a default-constructed one already counts as `transport`.
    error.kind = kind;
    return error;
}

QString HTTPError::description() const
{
    switch (kind) {
    case Kind::rateLimited:
        return QStringLiteral("Trop de requêtes envoyées au service. Nouvelle tentative en cours…");
    case Kind::server:
        return QStringLiteral("Le service a répondu avec l'erreur %1.").arg(status);
    case Kind::transport:
        // The network text starts in lower case and brings its own full stop, so it completes this
        // prefix as it is.
        return QStringLiteral("Réseau indisponible : ") + network.description();
    case Kind::decoding:
        return QStringLiteral("Réponse inattendue du service.");
    case Kind::missingKey:
        return QStringLiteral("Clé d'API %1 manquante.").arg(service);
    case Kind::invalidURL:
        return QStringLiteral("URL invalide.");
    case Kind::unauthorized:
        return QStringLiteral("Clé d'API refusée. Vérifiez‑la dans les Réglages.");
    case Kind::notFound:
        return QStringLiteral("Aucun résultat.");
    case Kind::offline:
        return QStringLiteral("Aucune connexion Internet.");
    case Kind::cancelled:
        return QStringLiteral("Requête annulée.");
    case Kind::noServer:
        return QStringLiteral("Aucun serveur n'est configuré : ce service demande une clé d'API personnelle "
                              "valide, à saisir dans les Réglages.");
    case Kind::relayUnavailable:
        // 0 means no answer and must be caught first, or it would fall through to the refusal as
        // "erreur 0".
        if (status == 0)
            return QStringLiteral("Le relais %1 du serveur ne répond pas.").arg(service);
        // 503 reads as a breakdown; any other status below 500, such as 403, reads as a refusal.
        if (status >= 500)
            return QStringLiteral("Le relais %1 du serveur est en panne (erreur %2).").arg(service).arg(status);
        return QStringLiteral("Le serveur refuse de relayer %1 (erreur %2).").arg(service).arg(status);
    }
    // Reached only by a value outside the enumerators. Without a `default`, compilers can warn
    // when a new `Kind` has no sentence.
    return {};
}
