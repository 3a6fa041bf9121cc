#pragma once

#include "Models/StrictJson.h"

#include <QDateTime>
#include <QString>
#include <optional>

/// A date as the backend's rows carry it: written as whole seconds in UTC ("2024-05-01T12:00:00Z"),
/// read as an internet date-time with any fraction and a "Z" or "±hh:mm" offset, the way the
/// database prints its time stamps ("2024-05-01T12:00:00.123456+00:00").
struct BackendDate
{
    QDateTime value;

    [[nodiscard]] static QString text(const QDateTime& date);
    /// None for anything else, a date alone or a time without its offset among them, and for a
    /// moment outside the years 1 to 9999 in UTC, which `text` cannot write.
    [[nodiscard]] static std::optional<QDateTime> parse(const QString& text);

    bool operator==(const BackendDate&) const = default;
};

/// A date field of a backend row decoded with StrictJson; a text of another form is refused with
/// "date illisible : " and the text.
bool read(const QJsonValue& value, BackendDate& out, std::optional<StrictJson::Error>& error);
