#pragma once

#include "Models/Result.h"
#include "Models/TorznabSource.h"
#include "Platform/OutsideReading.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Download/TorznabError.h"
#include "Services/Network/PlainGet.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>
#include <chrono>
#include <optional>

class IndexerThrottle;
class QNetworkAccessManager;

/// Searches one Torznab indexer (a Prowlarr or Jackett indexer, or any address that speaks the
/// Torznab API). Keeps no state between calls: each search waits its turn at the indexer throttle,
/// sends one GET and reads the RSS answer into releases of that source.
class TorznabIndex
{
public:
    enum class Category { movies, moviesOther, series, seriesOther, any };

    static constexpr std::chrono::milliseconds Timeout { 20'000 };
    /// What reading one answer may cost, a step a token: an item of a real answer is about a
    /// hundred tokens, so thousands of items fit; a document of empty elements at the size cap
    /// does not.
    static constexpr OutsideReading::Allowance ReadingAllowance { 500'000, std::chrono::seconds(2) };

    /// "2000", "2020", "5000", "5020", or the empty text for no category filter.
    [[nodiscard]] static QString rawValue(Category category);
    /// Exactly one of the five raw values; anything else gives no category.
    [[nodiscard]] static std::optional<Category> categoryFromRawValue(QStringView text);

    TorznabIndex(TorznabSource source, IndexerThrottle& throttle, QNetworkAccessManager& network);

    [[nodiscard]] const TorznabSource& source() const { return m_source; }

    /// The releases of the answer in document order. An endpoint that is not an http or https
    /// address gives an empty list without sending anything. A status outside 2xx, a Torznab error
    /// document, an answer that is not UTF-8 or one over `ReadingAllowance` or `OutsideXml`'s cap on
    /// memory gives its French message; a request that gets no answer gives the network failure.
    /// Runs on the network object's thread and reads the answer on the release sources' pool; the
    /// index may go away while it runs.
    [[nodiscard]] QCoro::Task<Result<QList<ReleaseResult>, TorznabError>> search(
        QString query, Category category) const;

    /// The request address: the endpoint's own query first, then "t", "q", "cat" (left out for
    /// `any`) and "apikey" (left out when empty); none for an endpoint that cannot be used.
    [[nodiscard]] std::optional<QUrl> searchURL(const QString& query, Category category) const;

private:
    [[nodiscard]] static QCoro::Task<Result<QList<ReleaseResult>, TorznabError>> send(
        TorznabSource source, QUrl url, IndexerThrottle& throttle, QNetworkAccessManager& network);
    [[nodiscard]] static std::optional<TorznabError> errorOf(int status, const QByteArray& body);
    /// What an answer gives, read on any thread.
    [[nodiscard]] static Result<QList<ReleaseResult>, TorznabError> releasesOf(
        const QString& sourceName, const PlainGet::Answer& answer);

    TorznabSource m_source;
    IndexerThrottle& m_throttle;
    QNetworkAccessManager& m_network;
};
