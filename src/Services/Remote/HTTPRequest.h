#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>

/// A decimal integer with an optional leading "+" or "-" and nothing else, fitting in 64 bits.
[[nodiscard]] std::optional<qint64> decimalInteger(QStringView text);

/// The head of one request to the phone server. The body is carried beside it.
struct HTTPRequest
{
    QString method; ///< upper-cased
    QString path; ///< up to the first "?", percent-decoded
    QHash<QString, QString> query; ///< decoded names and values; a later name replaces an earlier one
    QHash<QString, QString> headers; ///< names trimmed and lower-cased, values trimmed

    struct Parsed;
    /// The head at the start of `received`, or none while it is incomplete or unreadable (not
    /// UTF-8, or a request line of fewer than two words).
    [[nodiscard]] static std::optional<Parsed> parse(QByteArrayView received);
    /// The path and the query parameters of a request target.
    [[nodiscard]] static std::pair<QString, QHash<QString, QString>> decouperCible(const QString& target);
    /// The token of an "Authorization: Bearer <token>" header (the word in any case).
    [[nodiscard]] std::optional<QString> bearerToken() const;
    [[nodiscard]] std::optional<QString> header(const QString& lowerName) const;

    bool operator==(const HTTPRequest&) const = default;
};

struct HTTPRequest::Parsed
{
    HTTPRequest request;
    qsizetype headerLength = 0; ///< the head with its blank line: the body starts there
};
