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

/// Searches Torrents-CSV through its JSON search service ("/service/search"). Keeps no state: one
/// search is one GET, not spaced and not retried; each torrent with seeders becomes a release
/// whose link is a magnet composed from its info hash.
class TorrentsCsvClient
{
public:
    static inline const QString SourceName = QStringLiteral("Torrents-CSV");

    TorrentsCsvClient(QString baseURL, QNetworkAccessManager& network);

    [[nodiscard]] const QString& baseURL() const { return m_baseURL; }

    /// The releases of the answer's "torrents", in its order. Only a request that gets no answer
    /// fails; a blank query or address sends nothing and, like an error status or an answer of
    /// another shape, gives an empty list. Runs on the network object's thread; the client may go
    /// away while it runs.
    [[nodiscard]] QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> search(QString query) const;

    /// base + "/service/search?q=<query>&size=50"; none for a blank query or an address that is not
    /// http(s).
    [[nodiscard]] std::optional<QUrl> searchURL(const QString& query) const;

    /// The releases of an answer's body: those of its "torrents" when that is an array of objects.
    [[nodiscard]] static QList<ReleaseResult> releasesIn(const QByteArray& body);
    /// One release per torrent with a name, a valid info hash and at least one seeder, in order,
    /// among the first `AnswerEntries::Most`.
    [[nodiscard]] static QList<ReleaseResult> releases(const QJsonArray& torrents);

private:
    QString m_baseURL;
    QNetworkAccessManager* m_network; ///< a pointer, so that a client can be assigned
};
