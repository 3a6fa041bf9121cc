/*
 * Turns failures of relayed requests into the errors a user should read, telling the relay's own
 * failures from the answers of the service behind it.
 */
#include "Services/Metadata/MetadataRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool isServiceAnswer(const std::optional<QString>& body, const QString& answerKey)
{
    // A missing body is parsed as empty text, which is no JSON object, so such a 404 counts as the
    // relay's.
    const QJsonDocument document = QJsonDocument::fromJson(body.value_or(QString()).toUtf8());
    return document.isObject() && document.object().contains(answerKey);
}

} // namespace

namespace MetadataRequests {

HTTPError relayed(const HTTPError& error, const RelayedService& service)
{
    switch (error.kind) {
    case HTTPError::Kind::unauthorized: // the relay refuses the program's key, or the service the operator's
        return HTTPError::relayUnavailable(service.name, error.status);
    case HTTPError::Kind::notFound:
        return isServiceAnswer(error.body, service.answerKey) ? error
                                                              : HTTPError::relayUnavailable(service.name, error.status);
    case HTTPError::Kind::server:
        // Status 503 becomes relayUnavailable, while a server error below 500 passes unchanged.
        return error.status >= 500 ? HTTPError::relayUnavailable(service.name, error.status) : error;
    case HTTPError::Kind::transport:
        // No HTTP answer arrived, hence status 0.
        return HTTPError::relayUnavailable(service.name, 0);
    default:
        return error;
    }
}

} // namespace MetadataRequests
