/*
 * Builds the account errors and turns each into the French sentence shown to the user. The
 * factories set the kind and keep only the details that kind uses: a status for server refusals, a
 * message where there is one. description() then picks the wording from the kind.
 */
#include "Services/Account/AccountError.h"

#include "Models/StrictJson.h"

AccountError AccountError::invalidCredentials(QString message)
{
    return { Kind::invalidCredentials, 0, std::move(message) };
}

AccountError AccountError::network(QString message)
{
    return { Kind::network, 0, std::move(message) };
}

AccountError AccountError::server(int status, QString message)
{
    return { Kind::server, status, std::move(message) };
}

AccountError AccountError::notConfigured()
{
    return { Kind::notConfigured, 0, {} };
}

AccountError AccountError::notSignedIn()
{
    return { Kind::notSignedIn, 0, {} };
}

AccountError AccountError::invalidData(QString message)
{
    return { Kind::invalidData, 0, std::move(message) };
}

AccountError AccountError::overBudget()
{
    // Shares the invalidData kind with oversized(), so only the message tells the two apart;
    // equality compares it too.
    return invalidData(StrictJson::Error { StrictJson::Error::Kind::overBudget, {}, {} }.description());
}

AccountError AccountError::oversized()
{
    return invalidData(QStringLiteral("Le serveur a envoyé une réponse trop volumineuse."));
}

QString AccountError::description() const
{
    switch (kind) {
    case Kind::invalidCredentials:
    case Kind::invalidData:
        return message;
    case Kind::network:
        return QStringLiteral("Réseau indisponible : ") + message;
    case Kind::server:
        // The body is the backend's own, in its words and often JSON: the log keeps it. A value
        // past one of its checks is said as such.
        if (message.contains(QLatin1String(R"("code":"23514")")))
            return QStringLiteral("Le serveur a refusé une valeur hors de ses limites.");
        // Only the status is shown; the body stays in `message` for whoever logs the error.
        return QStringLiteral("Le serveur a répondu %1.").arg(status);
    case Kind::notConfigured:
        return QStringLiteral("Le service de compte n'est pas configuré.");
    case Kind::notSignedIn:
        return QStringLiteral("Aucun compte connecté.");
    }
    // Reached only if `kind` holds none of the enumerators, as the switch has no default.
    return {};
}
