#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QLatin1StringView>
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

/// One value inside a parsed answer: a small handle onto the parser's storage, valid until the
/// next answer is parsed on the same thread (decoding never outlives one `decode` call).
class Value
{
public:
    /// Presence of a key in an object.
    enum class Presence { missing, null, present };

    [[nodiscard]] bool isObject() const;
    /// The value under `key` of this object.
    [[nodiscard]] Presence member(QLatin1StringView key, Value& out) const;

private:
    friend struct ValueAccess;
    alignas(8) unsigned char m_handle[16] = {};
};

/// Walks the elements of an array, in order.
class ArrayCursor
{
public:
    /// False when `value` is not an array.
    [[nodiscard]] bool open(const Value& value);
    [[nodiscard]] qsizetype size() const { return m_size; }
    [[nodiscard]] bool next(Value& out);

private:
    friend struct ValueAccess;
    alignas(8) unsigned char m_position[16] = {};
    alignas(8) unsigned char m_end[16] = {};
    qsizetype m_size = 0;
};

/// Reads the fields of one JSON object. The first fault is kept in the shared error; once it is set
/// every later read returns an empty value, and the decoders above give up.
class FieldReader
{
public:
    FieldReader(const Value& object, std::optional<Error>& error)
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

    Value m_object;
    std::optional<Error>& m_error;
};

// Reading one value into its field; false with the error set (path relative to the value) on a fault.
bool read(const Value& value, qint64& out, std::optional<Error>& error);
bool read(const Value& value, double& out, std::optional<Error>& error);
bool read(const Value& value, bool& out, std::optional<Error>& error);
bool read(const Value& value, QString& out, std::optional<Error>& error);
template<typename T>
bool read(const Value& value, QList<T>& out, std::optional<Error>& error);
/// A record: any type with a `readFields(FieldReader&, T&)` found beside it.
template<typename T>
bool read(const Value& value, T& out, std::optional<Error>& error);

void failWrongType(std::optional<Error>& error);
/// Prefixes the error raised inside list element `index`.
void placeAtIndex(std::optional<Error>& error, qsizetype index);
/// The root value of an answer; it lives until the next parse on this thread.
[[nodiscard]] Result<Value, Error> parse(const QByteArray& bytes);

template<typename T>
bool read(const Value& value, QList<T>& out, std::optional<Error>& error)
{
    ArrayCursor elements;
    if (!elements.open(value)) {
        failWrongType(error);
        return false;
    }
    out.reserve(elements.size());
    Value element;
    for (qsizetype index = 0; elements.next(element); ++index) {
        T item{};
        if (!read(element, item, error)) {
            placeAtIndex(error, index);
            return false;
        }
        out.append(std::move(item));
    }
    return true;
}

template<typename T>
bool read(const Value& value, T& out, std::optional<Error>& error)
{
    if (!value.isObject()) {
        failWrongType(error);
        return false;
    }
    FieldReader reader(value, error);
    readFields(reader, out);
    return !error;
}

template<typename T>
T FieldReader::required(QLatin1StringView key)
{
    T out{};
    if (m_error)
        return out;
    Value value;
    const Value::Presence presence = m_object.member(key, value);
    if (presence != Value::Presence::present) {
        m_error = Error{presence == Value::Presence::null ? Error::Kind::nullValue : Error::Kind::missingKey, {}};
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
    Value value;
    if (m_object.member(key, value) != Value::Presence::present)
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
    Result<Value, Error> root = parse(bytes);
    if (!root)
        return root.error();
    std::optional<Error> error;
    T record{};
    if (!read(*root, record, error))
        return *error;
    return record;
}

} // namespace StrictJson
