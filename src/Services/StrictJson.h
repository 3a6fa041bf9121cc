#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

/// Strict decoding of web service answers into records: a required key must be present, not null
/// and of its type; an optional one may be missing or null, never of another type; a whole number
/// accepts 7.0 but not 12.5. The first fault anywhere refuses the whole answer, so no half-read
/// record ever reaches a caller.
namespace StrictJson {

/// Why an answer was refused, with the place of the fault ("credits.cast[2].name").
struct Error
{
    enum class Kind {
        invalidJson, ///< the bytes are not JSON at all
        missingKey, ///< a required key is absent
        nullValue, ///< a required key holds null
        wrongType, ///< a value of another JSON type than the field's
        notWholeNumber, ///< a fraction, or a number beyond 64 bits, where a whole number is required
    };

    Kind kind = Kind::wrongType;
    QString path;

    [[nodiscard]] QString description() const;

    bool operator==(const Error&) const = default;
};

/// Reads the fields of one JSON object. The first fault is kept in the shared error; once it is set
/// every later read returns an empty value, and the decoders above give up.
class FieldReader
{
public:
    FieldReader(const QJsonObject& object, std::optional<Error>& error)
        : m_object(object)
        , m_error(error)
    {
    }

    template<typename T>
    [[nodiscard]] T required(QLatin1StringView key);

    template<typename T>
    [[nodiscard]] std::optional<T> optional(QLatin1StringView key);

    [[nodiscard]] bool failed() const { return m_error.has_value(); }

private:
    /// Prefixes the error raised under `key` with that key.
    void placeUnder(QLatin1StringView key);

    const QJsonObject& m_object;
    std::optional<Error>& m_error;
};

// Reading one value into its field; false with the error set (path relative to the value) on a fault.
bool read(const QJsonValue& value, qint64& out, std::optional<Error>& error);
bool read(const QJsonValue& value, double& out, std::optional<Error>& error);
bool read(const QJsonValue& value, bool& out, std::optional<Error>& error);
bool read(const QJsonValue& value, QString& out, std::optional<Error>& error);
template<typename T>
bool read(const QJsonValue& value, QList<T>& out, std::optional<Error>& error);
/// A record: any type with a `readFields(FieldReader&, T&)` found beside it.
template<typename T>
bool read(const QJsonValue& value, T& out, std::optional<Error>& error);

void failWrongType(std::optional<Error>& error);
/// Prefixes the error raised inside list element `index`.
void placeAtIndex(std::optional<Error>& error, qsizetype index);
[[nodiscard]] Result<QJsonObject, Error> parseObject(const QByteArray& bytes);

template<typename T>
bool read(const QJsonValue& value, QList<T>& out, std::optional<Error>& error)
{
    if (!value.isArray()) {
        failWrongType(error);
        return false;
    }
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        T element{};
        if (!read(array.at(index), element, error)) {
            placeAtIndex(error, index);
            return false;
        }
        out.append(std::move(element));
    }
    return true;
}

template<typename T>
bool read(const QJsonValue& value, T& out, std::optional<Error>& error)
{
    if (!value.isObject()) {
        failWrongType(error);
        return false;
    }
    const QJsonObject object = value.toObject();
    FieldReader reader(object, error);
    readFields(reader, out);
    return !error;
}

template<typename T>
T FieldReader::required(QLatin1StringView key)
{
    T out{};
    if (m_error)
        return out;
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        m_error = Error{value.isNull() ? Error::Kind::nullValue : Error::Kind::missingKey, {}};
        placeUnder(key);
    } else if (!read(value, out, m_error)) {
        placeUnder(key);
    }
    return out;
}

template<typename T>
std::optional<T> FieldReader::optional(QLatin1StringView key)
{
    if (m_error)
        return std::nullopt;
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    T out{};
    if (!read(value, out, m_error)) {
        placeUnder(key);
        return std::nullopt;
    }
    return out;
}

/// Decodes a whole answer (a JSON object) into the record `T`, or tells where it went wrong.
template<typename T>
[[nodiscard]] Result<T, Error> decode(const QByteArray& bytes)
{
    Result<QJsonObject, Error> object = parseObject(bytes);
    if (!object)
        return object.error();
    std::optional<Error> error;
    T record{};
    FieldReader reader(*object, error);
    readFields(reader, record);
    if (error)
        return *error;
    return record;
}

} // namespace StrictJson
