#pragma once

#include "Models/Result.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Network/HTTPError.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

/// Searches The Pirate Bay through its JSON search interface ("/q.php"). Keeps no state: one
/// search is one GET, not spaced and not retried; each entry becomes a release whose link is a
/// magnet composed from its info hash.
class PirateBayClient
{
public:
    static inline const QString SourceName = QStringLiteral("The Pirate Bay");

    PirateBayClient(QString baseURL, QNetworkAccessManager& network);

    [[nodiscard]] const QString& baseURL() const { return m_baseURL; }

    /// The releases of the answer, in its order. Only a request that gets no answer fails; a blank
    /// query or address sends nothing and, like an error status or an answer that is not an array
    /// of objects, gives an empty list. Runs on the network object's thread; the client may go away
    /// while it runs.
    [[nodiscard]] QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> search(QString query) const;

    /// base + "/q.php?q=<query>&cat=0"; none for a blank query or an address that is not http(s).
    [[nodiscard]] std::optional<QUrl> searchURL(const QString& query) const;

    /// The releases of an answer's body when it is an array of objects.
    [[nodiscard]] static QList<ReleaseResult> releasesIn(const QByteArray& body);
    /// One release per usable entry, in order: a name, a text info hash that is not all "0" (and makes
    /// a link that may be handed on) and an "id" other than 0, among the first `AnswerEntries::Most`.
    [[nodiscard]] static QList<ReleaseResult> releases(const QJsonArray& entries);

private:
    QString m_baseURL;
    QNetworkAccessManager* m_network; ///< a pointer, so that a client can be assigned
};
