#include "Services/Network/HTTPClient.h"

#include "Platform/Clock.h"
#include "Platform/DeleteLater.h"
#include "Platform/LogCategories.h"
#include "Services/Network/ReplyGuard.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QPointer>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

const QByteArray HTTPClientUserAgent = QByteArrayLiteral("Vimbo/1.0 (Linux)");
constexpr auto DefaultRetryAfter = std::chrono::duration<double>(2.0);
constexpr auto MaximumRetryWait = std::chrono::duration<double>(10.0);

/// The wait asked by "Retry-After" in seconds; 2 when the header is missing or not wholly a
/// number (an HTTP date, blanks around it, empty).
std::chrono::duration<double> retryAfterOf(const std::optional<QByteArray>& header)
{
    if (!header || header->isEmpty() || std::isspace(uchar(header->front())) || std::isspace(uchar(header->back())))
        return DefaultRetryAfter;
    bool ok = false;
    const double seconds = header->toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return DefaultRetryAfter;
    return std::chrono::duration<double>(seconds);
}

/// A negative "Retry-After" asks for no wait; a long one is capped.
std::chrono::milliseconds retryWait(std::chrono::duration<double> asked)
{
    const auto capped = std::clamp(asked, std::chrono::duration<double>(0), MaximumRetryWait);
    return std::chrono::ceil<std::chrono::milliseconds>(capped);
}

bool isOffline(QNetworkReply::NetworkError code)
{
    return code == QNetworkReply::NetworkSessionFailedError || code == QNetworkReply::BackgroundRequestNotAllowedError;
}

/// Failures of the network itself (connection, host, time-out, TLS, proxy) may pass; protocol and
/// content failures will not.
bool isPassingFailure(QNetworkReply::NetworkError code)
{
    return code > QNetworkReply::NoError && code < QNetworkReply::ContentAccessDenied;
}

std::optional<QString> utf8Text(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

struct HTTPClient::Exchange
{
    bool answered = false; ///< an HTTP status came back
    int status = 0;
    QByteArray body;
    std::optional<QByteArray> retryAfter;
    QNetworkReply::NetworkError failure = QNetworkReply::NoError;
    std::optional<NetworkFailure> stopped; ///< our own abort, told apart from a cancellation

    [[nodiscard]] bool cancelled() const { return failure == QNetworkReply::OperationCanceledError && !stopped; }
    /// What a failed exchange means to the caller: no network at all, or a failure of the transfer.
    [[nodiscard]] HTTPError failureError() const
    {
        if (stopped)
            return HTTPError::transport(*stopped);
        if (isOffline(failure))
            return HTTPError::simple(HTTPError::Kind::offline);
        return HTTPError::transport(NetworkFailure { failure });
    }
};

struct HTTPClient::Verdict
{
    enum class Action { deliver, fail, retry };
    Action action = Action::fail;
    QByteArray body;
    HTTPError error;
    std::chrono::milliseconds wait { 0 }; ///< retry: the wait before the next attempt (or the failure)

    static Verdict deliver(QByteArray body) { return { Action::deliver, std::move(body), {}, {} }; }
    static Verdict fail(HTTPError error) { return { Action::fail, {}, std::move(error), {} }; }
    static Verdict retry(HTTPError error, std::chrono::milliseconds wait)
    {
        return { Action::retry, {}, std::move(error), wait };
    }
};

HTTPClient::HTTPClient(Clock& clock, std::chrono::milliseconds minimumInterval, HTTPTimeouts timeouts, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_minimumInterval(minimumInterval)
    , m_timeouts(timeouts)
{
    m_network.setAutoDeleteReplies(false);
}

HTTPClient::~HTTPClient()
{
    m_closing = true;
    cancelAll();
}

void HTTPClient::cancelAll()
{
    const QList<QNetworkReply*> replies = m_network.findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
}

QCoro::Task<Result<QByteArray, HTTPError>> HTTPClient::data(QUrl url, Headers headers, int maxAttempts, qint64 maxBytes)
{
    if (maxAttempts < 1)
        co_return HTTPError::simple(HTTPError::Kind::notFound);
    const QPointer<HTTPClient> self(this);
    Clock& clock = m_clock;
    const QNetworkRequest request = makeRequest(url, headers, true);
    for (int attempt = 0;; ++attempt) {
        // The client may have gone during any wait: it is reached through `self` only.
        if (!self || self->m_closing)
            co_return HTTPError::simple(HTTPError::Kind::cancelled);
        co_await self->throttle();
        if (!self || self->m_closing)
            co_return HTTPError::simple(HTTPError::Kind::cancelled);
        const Exchange exchange = co_await self->send(request, self->limits(self->m_timeouts.request, maxBytes));
        Verdict verdict = judge(exchange, attempt);
        if (verdict.action == Verdict::Action::deliver)
            co_return std::move(verdict.body);
        if (verdict.action == Verdict::Action::fail)
            co_return std::move(verdict.error);
        // The wait comes before the test for the last attempt: a last 429 or 5xx still costs it.
        co_await clock.sleepUntil(clock.monotonic() + verdict.wait);
        if (attempt + 1 >= maxAttempts)
            co_return std::move(verdict.error);
    }
}

QCoro::Task<Result<HTTPClient::RawResponse, HTTPError>> HTTPClient::rawData(QUrl url, Headers headers, qint64 maxBytes)
{
    const QPointer<HTTPClient> self(this);
    co_await throttle();
    if (!self || self->m_closing)
        co_return HTTPError::simple(HTTPError::Kind::cancelled);
    const Exchange exchange
        = co_await self->send(makeRequest(url, headers, false), self->limits(self->m_timeouts.rawRequest, maxBytes));
    if (exchange.cancelled())
        co_return HTTPError::simple(HTTPError::Kind::cancelled);
    if (!exchange.answered && exchange.failure != QNetworkReply::NoError)
        co_return exchange.failureError();
    co_return RawResponse { exchange.body, exchange.status };
}

QCoro::Task<> HTTPClient::throttle()
{
    // Reserve this caller's start slot before sleeping, so that callers waiting side by side are
    // spaced too. The client may be gone after any wait: it is reached through `self` only.
    const QPointer<HTTPClient> self(this);
    Clock& clock = m_clock;
    const std::chrono::milliseconds now = clock.monotonic();
    std::chrono::milliseconds slot = m_nextSlot ? std::max(now, *m_nextSlot) : now;
    m_nextSlot = slot + m_minimumInterval;
    for (;;) {
        co_await clock.sleepUntil(slot);
        // A caller ahead that woke late started late: this start keeps its distance from that one.
        if (!self || !self->m_lastStart || clock.monotonic() >= *self->m_lastStart + self->m_minimumInterval)
            break;
        slot = *self->m_lastStart + self->m_minimumInterval;
    }
    if (!self)
        co_return;
    self->m_lastStart = clock.monotonic();
    self->m_nextSlot = std::max(*self->m_nextSlot, *self->m_lastStart + self->m_minimumInterval);
}

ReplyLimits HTTPClient::limits(std::chrono::milliseconds idle, qint64 maxBytes) const
{
    return { idle, m_timeouts.resource, maxBytes };
}

QCoro::Task<HTTPClient::Exchange> HTTPClient::send(QNetworkRequest request, ReplyLimits limits)
{
    LaterDeleted<QNetworkReply> reply(m_network.get(request));
    auto* guard = new ReplyGuard(reply.get(), limits);
    co_await reply.get();
    Exchange exchange;
    exchange.body = guard->takeBody();
    exchange.stopped = guard->failure();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    exchange.failure = exchange.stopped ? exchange.stopped->code : reply->error();
    // A status whose body was then cut short (time-out, lost connection) is no answer.
    exchange.answered = status.isValid() && !isPassingFailure(exchange.failure);
    exchange.status = status.toInt();
    if (reply->hasRawHeader("Retry-After"))
        exchange.retryAfter = reply->rawHeader("Retry-After");
    if (m_closing) {
        // Aborted by the destructor, which runs inside the destruction of whatever owns the
        // client: the callers resume once it is over, not in the middle of it, where they would
        // meet their owner's members already gone. The network manager deletes the reply.
        (void)reply.release();
        auto nextTurn = QCoro::sleepFor(0ms);
        co_await nextTurn;
    }
    co_return exchange;
}

QNetworkRequest HTTPClient::makeRequest(const QUrl& url, const Headers& headers, bool acceptJson)
{
    QNetworkRequest request(url);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key(), it.value());
    // Our own identification replaces whatever the caller gave under these names.
    request.setRawHeader("User-Agent", HTTPClientUserAgent);
    if (acceptJson)
        request.setRawHeader("Accept", "application/json");
    return request;
}

HTTPClient::Verdict HTTPClient::judge(const Exchange& exchange, int attempt)
{
    if (exchange.cancelled())
        return Verdict::fail(HTTPError::simple(HTTPError::Kind::cancelled));
    if (!exchange.answered) {
        if (exchange.failure == QNetworkReply::NoError)
            return Verdict::deliver(exchange.body);
        const HTTPError error = exchange.failureError();
        // An answer too large once is too large again.
        if (error.kind == HTTPError::Kind::offline || (exchange.stopped && exchange.stopped->tooLarge)
            || !isPassingFailure(exchange.failure))
            return Verdict::fail(error);
        return Verdict::retry(error, backoff(attempt));
    }
    const int status = exchange.status;
    if (status >= 200 && status <= 299)
        return Verdict::deliver(exchange.body);
    // A refusal keeps its answer: behind a relay, it tells the relay's refusal from the service's.
    if (status == 401 || status == 403)
        return Verdict::fail(HTTPError::answered(HTTPError::Kind::unauthorized, status, utf8Text(exchange.body)));
    if (status == 404)
        return Verdict::fail(HTTPError::answered(HTTPError::Kind::notFound, status, utf8Text(exchange.body)));
    if (status == 429) {
        const auto asked = retryAfterOf(exchange.retryAfter);
        return Verdict::retry(HTTPError::rateLimited(asked), retryWait(asked));
    }
    const HTTPError error = HTTPError::server(status, utf8Text(exchange.body));
    if (status >= 500)
        return Verdict::retry(error, backoff(attempt));
    return Verdict::fail(error);
}

std::chrono::milliseconds HTTPClient::backoff(int attempt)
{
    // 0.5 s after the first attempt, 1 s after the second, 2 s after the third…
    return 250ms * (1 << std::min(attempt + 1, 16));
}

void HTTPClient::logDecodingFailure(const QUrl& url, const StrictJson::Error& error)
{
    // The path only: the query may carry an API key.
    qCWarning(lcHttp).noquote()
        << QStringLiteral("Décodage impossible pour %1: %2").arg(url.path(), error.description());
}
