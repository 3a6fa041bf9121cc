#pragma once

#include "Models/Result.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Network/HTTPError.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

/// Searches Nyaa through its RSS search feed. The feed is read as text, item by item, not with an
/// XML parser: only a few tags of known shape are needed, and a broken feed still gives its whole
/// items. Keeps no state; one search is one GET, not spaced and not retried.
class NyaaClient
{
public:
    static inline const QString SourceName = QStringLiteral("Nyaa");

    NyaaClient(QString baseURL, QNetworkAccessManager& network);

    [[nodiscard]] const QString& baseURL() const { return m_baseURL; }

    /// The feed's releases in its order. Only a request that gets no answer fails; a blank query or
    /// address sends nothing and, like an error status or a body that is not UTF-8, gives an empty
    /// list. Runs on the network object's thread; the client may go away while it runs.
    [[nodiscard]] QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> search(QString query) const;

    /// base + "/?page=rss&q=<query>&c=1_0&f=0"; none for a blank query or an address that is not
    /// http(s).
    [[nodiscard]] std::optional<QUrl> searchURL(const QString& query) const;

    /// One release per complete item with a title, a valid info hash and at least one seeder, among
    /// the first `AnswerEntries::Most` items.
    [[nodiscard]] static QList<ReleaseResult> releases(QStringView feed);

    /// "1.4 GiB" and the like in bytes: a number (decimal comma or point) and one of B, KiB, MiB,
    /// GiB, TiB in any case; 0 for anything else, the largest count beyond 64 bits.
    [[nodiscard]] static qint64 octets(QStringView text);

    /// The text without CDATA markers and with the five XML entities (and "&#39;") decoded, one kind
    /// after the other, "&amp;" first.
    [[nodiscard]] static QString sansEntitesXML(QString text);

private:
    QString m_baseURL;
    QNetworkAccessManager* m_network; ///< a pointer, so that a client can be assigned
};
