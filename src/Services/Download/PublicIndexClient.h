#pragma once

#include "Models/Result.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Network/HTTPError.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QJsonObject;
class QNetworkAccessManager;

/// Searches a self-hosted public torrent index (a Torrents-Api instance), which gathers the results
/// of public sites as JSON. Speaks both forms of its interface: "/api/v1/search" with query items
/// first, then "/api/<site>/<query>" when the first gives nothing. With the site "all" it asks the
/// responsive sites itself, in parallel. Keeps no state.
class PublicIndexClient
{
public:
    static inline const QString SourceName = QStringLiteral("Trackers publics");
    static inline const QString AllSites = QStringLiteral("all");

    /// The sites asked for "all", in this order.
    [[nodiscard]] static const QStringList& responsiveSites();
    /// "all" then the responsive sites: the choices the settings offer.
    [[nodiscard]] static const QStringList& knownSites();

    PublicIndexClient(QString baseURL, QString site, QNetworkAccessManager& network);

    [[nodiscard]] const QString& baseURL() const { return m_baseURL; }
    [[nodiscard]] const QString& site() const { return m_site; }

    /// The releases found. Fails only with the network failure of the request that decides the
    /// answer: the first form's, or the second's when the first gave nothing. For "all", a site that
    /// fails adds nothing, and the answers are joined in the order the sites finish, not
    /// de-duplicated, up to `AnswerEntries::Most` releases in all. A blank query or address sends
    /// nothing. Runs on the network object's thread; the client may go away while it runs.
    [[nodiscard]] QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> search(QString query) const;

    /// A size text of these indexes in bytes, decimal units ("1,4 Go" and "1.4 GB" are 1400000000):
    /// the leading number times the unit named by tb/to, gb/go, mb/mo or kb/ko; 0 when unreadable,
    /// the largest count beyond 64 bits. Binary names (GiB) name no unit: 1.4 GiB is 1 byte.
    [[nodiscard]] static qint64 bytes(const std::optional<QString>& text);

    /// The releases of an answer's body: a bare array of objects, or the first member of an object
    /// that is one; none for anything else. Only the first `AnswerEntries::Most` objects are read.
    [[nodiscard]] static QList<ReleaseResult> releasesIn(const QByteArray& body);
    /// One release of an answer's item; none without a name or a link that may be handed on.
    [[nodiscard]] static std::optional<ReleaseResult> release(const QJsonObject& item);

private:
    [[nodiscard]] static QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> searchAll(
        QString baseURL, QString query, QNetworkAccessManager& network);
    [[nodiscard]] static QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> searchSite(
        QString baseURL, QString site, QString query, QNetworkAccessManager& network);

    QString m_baseURL;
    QString m_site;
    QNetworkAccessManager* m_network; ///< a pointer, so that a client can be assigned
};
