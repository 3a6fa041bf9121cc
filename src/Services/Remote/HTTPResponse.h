#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

/// One answer of the phone server: the status line, its headers and an optional body.
struct HTTPResponse
{
    int status = 200;
    QString reason;
    QMap<QString, QString> headers; ///< one value per name; written in ordinal order of the names
    std::optional<QByteArray> body; ///< none for a head-only answer

    /// The reason phrase of a status ("Status" for one outside the server's table).
    [[nodiscard]] static QString raison(int status);
    /// An encoded JSON document, not to be cached.
    [[nodiscard]] static HTTPResponse json(const QByteArray& body, int status = 200);
    /// A short French message as plain UTF-8 text.
    [[nodiscard]] static HTTPResponse text(const QString& message, int status);
    /// The status line and the header block with its blank line; the body goes after it.
    [[nodiscard]] QByteArray headerData() const;

    bool operator==(const HTTPResponse&) const = default;
};

/// The content type of a file, from its extension.
namespace MediaType {
[[nodiscard]] QString forFile(const QString& nameOrPath);
}
