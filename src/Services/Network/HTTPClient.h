#pragma once

#include "Models/Result.h"
#include "Models/StrictJson.h"
#include "Platform/OutsideReading.h"
#include "Services/Network/HTTPError.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <optional>

class Clock;
struct ReplyLimits;

/// How long a request of `HTTPClient` may go without receiving anything (`data`, `rawData`), and
/// how long it may take in all.
struct HTTPTimeouts
{
    std::chrono::milliseconds request { std::chrono::seconds(20) };
    std::chrono::milliseconds rawRequest { std::chrono::seconds(25) };
    std::chrono::milliseconds resource { std::chrono::seconds(60) };
};

/// The HTTP GET client of the metadata and subtitle services. It spaces the starts of its requests
/// by a minimum interval, retries after rate limiting, server errors and passing network failures,
/// maps statuses to `HTTPError` and decodes JSON answers strictly. Each owner makes its own; two
/// clients never wait for each other. It keeps no response cache: answers to requests carrying an
/// API key must not land in a cache on disk.
class HTTPClient : public QObject
{
    Q_OBJECT
public:
    using Headers = QHash<QByteArray, QByteArray>;

    /// A body with its HTTP status (0 when the answer is not HTTP), unjudged.
    struct RawResponse
    {
        QByteArray body;
        int status = 0;

        bool operator==(const RawResponse&) const = default;
    };

    static constexpr std::chrono::milliseconds DefaultMinimumInterval { 60 };
    /// The most an answer may weigh unless the caller says otherwise: a JSON answer of these
    /// services is a few hundred kilobytes at most.
    static constexpr qint64 DefaultMaximumBytes = 8 * 1024 * 1024;

    explicit HTTPClient(Clock& clock, std::chrono::milliseconds minimumInterval = DefaultMinimumInterval,
        HTTPTimeouts timeouts = {}, QObject* parent = nullptr);
    ~HTTPClient() override;

    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;
    HTTPClient(HTTPClient&&) = delete;
    HTTPClient& operator=(HTTPClient&&) = delete;

    /// The body of a 2xx answer, after at most `maxAttempts` sends (3 for TMDB and OMDb, 2 for
    /// subtitles); `notFound` without sending anything when `maxAttempts` is below 1. An answer
    /// declared or received over `maxBytes` is stopped there and fails as `transport`, not retried.
    [[nodiscard]] QCoro::Task<Result<QByteArray, HTTPError>> data(
        QUrl url, Headers headers, int maxAttempts, qint64 maxBytes = DefaultMaximumBytes);

    /// One send, no status mapping and no retry: network failures (an answer over `maxBytes`
    /// among them) come back as `transport`, `offline` or `cancelled`.
    [[nodiscard]] QCoro::Task<Result<RawResponse, HTTPError>> rawData(
        QUrl url, Headers headers, qint64 maxBytes = DefaultMaximumBytes);

    /// `data`, then the body decoded strictly as the record `T` on the thread pool (an answer of
    /// megabytes takes its time) within `OutsideReading::Default`; a body that does not decode, or
    /// whose decoding runs out of that allowance, is logged (with the address's path only) and
    /// reported as `decoding`.
    template <typename T>
    [[nodiscard]] QCoro::Task<Result<T, HTTPError>> get(QUrl url, Headers headers, int maxAttempts);

    /// Aborts every request in flight; their callers get `cancelled`, with no further attempt.
    void cancelAll();

private:
    struct Exchange;
    struct Verdict;

    [[nodiscard]] QCoro::Task<> throttle();
    [[nodiscard]] ReplyLimits limits(std::chrono::milliseconds idle, qint64 maxBytes) const;
    [[nodiscard]] QCoro::Task<Exchange> send(QNetworkRequest request, ReplyLimits limits);
    [[nodiscard]] static QNetworkRequest makeRequest(const QUrl& url, const Headers& headers, bool acceptJson);
    [[nodiscard]] static Verdict judge(const Exchange& exchange, int attempt);
    [[nodiscard]] static std::chrono::milliseconds backoff(int attempt);
    static void logDecodingFailure(const QUrl& url, const StrictJson::Error& error);

    Clock& m_clock;
    const std::chrono::milliseconds m_minimumInterval;
    const HTTPTimeouts m_timeouts;
    QNetworkAccessManager m_network;
    /// The earliest moment (monotonic) the next request may start. Each caller reserves its own
    /// slot before it sleeps, so callers waiting side by side never start together.
    std::optional<std::chrono::milliseconds> m_nextSlot;
    /// When the last request really started (monotonic): a late start pushes the next ones back.
    std::optional<std::chrono::milliseconds> m_lastStart;
    bool m_closing = false;
};

template <typename T> QCoro::Task<Result<T, HTTPError>> HTTPClient::get(QUrl url, Headers headers, int maxAttempts)
{
    Result<QByteArray, HTTPError> body = co_await data(url, std::move(headers), maxAttempts);
    if (!body)
        co_return body.error();
    QFuture<std::optional<Result<T, StrictJson::Error>>> decoding = OutsideReading::run(
        [bytes = std::move(*body)] { return StrictJson::decode<T>(bytes); }, OutsideReading::Lane::shared);
    std::optional<Result<T, StrictJson::Error>> decoded = co_await decoding;
    Result<T, StrictJson::Error> record = decoded
        ? std::move(*decoded)
        : Result<T, StrictJson::Error>(StrictJson::Error { StrictJson::Error::Kind::overBudget });
    if (!record) {
        logDecodingFailure(url, record.error());
        co_return HTTPError::decoding(record.error());
    }
    co_return std::move(record).value();
}
