#pragma once

#include "Models/Result.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Network/HTTPError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>

class QNetworkAccessManager;

/// What the clients of public indexes and sites share: their identification, the shape of their
/// addresses and the tolerant reading of their answers. Pure functions apart from `fetch` and `search`.
namespace PublicSources {

/// The desktop browser identification that public web sites are sent, so that they answer as they
/// do to a browser.
inline const QByteArray BrowserUserAgent
    = QByteArrayLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/120.0 Safari/537.36");

/// How long a public site may stay silent before its request fails (twice that in all).
constexpr std::chrono::seconds Timeout { 20 };

using QueryItems = QList<std::pair<QString, QString>>;

/// The text without one final "/", if it has one.
[[nodiscard]] QString withoutTrailingSlash(QString text);

/// `base` (one final "/" of its path dropped) followed by `path` (already encoded), with exactly
/// these query items in this order, in place of any query of the base; none unless `base` is an
/// http or https address with a host.
[[nodiscard]] std::optional<QUrl> address(const QString& base, const QString& path, const QueryItems& items);

/// One GET with the browser identification: the body of a 2xx answer, none for another status;
/// the network failure when no whole answer came (an answer over `PlainGet::AnswerBytes` among them).
[[nodiscard]] QCoro::Task<Result<std::optional<QByteArray>, NetworkFailure>> fetch(QNetworkAccessManager& network,
    QUrl url, QByteArray userAgent = BrowserUserAgent, std::chrono::milliseconds timeout = Timeout);

/// Reads the body of a 2xx answer into releases, on any thread, a step of the thread's
/// `WorkBudget` a release.
using BodyReader = QList<ReleaseResult> (*)(const QByteArray& body);

/// One search of an index: nothing is sent without an address (an empty list); the releases
/// `read` finds in a 2xx answer, read on the release sources' pool, an empty list for another
/// status; the network failure when no answer came, and an answer refused as oversized when its
/// reading runs out of `OutsideReading::Default`.
[[nodiscard]] QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> search(QNetworkAccessManager& network,
    std::optional<QUrl> url, BodyReader read, QByteArray userAgent = BrowserUserAgent,
    std::chrono::milliseconds timeout = Timeout);

/// A count as these indexes write it: a JSON integer, any other number without its fraction, or a
/// text made of an optional sign and ASCII digits only; 0 for anything else.
[[nodiscard]] qint64 integer(const QJsonValue& value);

/// That many seconds after 1 January 1970 UTC; none below 1 or beyond the dates a calendar holds.
[[nodiscard]] std::optional<QDateTime> dateSince1970(qint64 seconds);

/// The array when every element of it is an object; none otherwise.
[[nodiscard]] std::optional<QJsonArray> objects(const QJsonValue& value);

/// A decimal number written with ASCII digits and at most one "." ("1.4", "12", ".5") times `unit`,
/// exact and with the fraction cut off; beyond 64 bits it gives the largest count. None for any
/// other text, or a negative unit.
[[nodiscard]] std::optional<qint64> scaled(QStringView decimal, qint64 unit);

} // namespace PublicSources
