#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>

/// A decimal integer with an optional leading "+" or "-" and nothing else, fitting in 64 bits.
[[nodiscard]] std::optional<qint64> decimalInteger(QStringView text);
/// Decimal digits and nothing else, fitting in 64 bits: a length or a byte's place as HTTP writes it.
[[nodiscard]] std::optional<qint64> decimalDigits(QStringView text);

/// The head of one request to the phone server. The body is carried beside it.
struct HTTPRequest
{
    QString method; ///< upper-case letters, as sent
    QString path; ///< up to the first "?", percent-decoded
    QHash<QString, QString> query; ///< decoded names and values; a later name replaces an earlier one
    QHash<QString, QString> headers; ///< names lower-cased, values trimmed; each name once

    struct Parsed;
    /// The head at the start of `received`, or none while it is incomplete or unreadable.
    [[nodiscard]] static std::optional<Parsed> parse(QByteArrayView received);
    /// The head `head` (without its blank line), which `headerLength` bytes end; none when it
    /// cannot be read one way only: not UTF-8; line ends of two kinds; a request line of other
    /// than two or three words, with a method not in upper-case letters, or holding a control
    /// character; a header line without a name before its colon (a blank before it, a folded line),
    /// with a control character in its value, or whose name came before; a length that is not
    /// digits; a Range in bytes whose ranges are not digits.
    [[nodiscard]] static std::optional<Parsed> parseHead(QByteArrayView head, qsizetype headerLength);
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

/// Where a request head ends, in bytes that arrive piece by piece: each byte is looked at once,
/// however small the pieces, where searching the whole buffer at each piece would cost the square
/// of its length. The head ends at the first CR LF CR LF, or, only while there is none, at the
/// first LF LF.
class RequestHeadEnd
{
public:
    struct Found
    {
        qsizetype head = 0; ///< the head's bytes, its blank line left out
        qsizetype headerLength = 0; ///< with its blank line: the body starts there
    };

    /// The end once `received` holds it. `received` is every byte so far: what an earlier call saw
    /// must still be at its start. Once found, the same end is given again.
    [[nodiscard]] std::optional<Found> find(QByteArrayView received);

private:
    qsizetype m_searched = 0;
    std::optional<Found> m_found;
};
