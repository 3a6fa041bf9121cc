#pragma once

#include "Models/JsonError.h"
#include "Models/Result.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <algorithm>
#include <limits>
#include <optional>

/// Strict decoding of JSON into records, for web service answers and the library's own JSON forms:
/// a required key must be present, not null and of its type; an optional one may be missing or
/// null, never of another type; a whole number accepts 7.0 but not 12.5. The first fault anywhere
/// refuses the whole value, so no half-read record ever reaches a caller.
namespace StrictJson {

/// Why a value was refused, with the place of the fault ("credits.cast[2].name").
struct Error
{
    enum class Kind {
        invalidJson, ///< the bytes are not JSON at all
        missingKey, ///< a required key is absent
        nullValue, ///< a required key holds null
        wrongType, ///< a value of another JSON type than the field's
        notWholeNumber, ///< a fraction, or a number beyond 64 bits, where a whole number is required
        unknownValue, ///< a text that names no case of an enumeration
        unreadableDate, ///< a text that is no date of the form the field expects
        overBudget, ///< reading it took more steps than the thread's `WorkBudget` allows
    };

    Kind kind = Kind::wrongType;
    QString path;
    QString value; ///< the unknown text, for unknownValue and unreadableDate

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

    /// A list of which only the first `most` elements are read: the others are neither decoded
    /// nor checked, like keys the record does not name.
    template<typename T>
    [[nodiscard]] QList<T> requiredFirst(QLatin1StringView key, qsizetype most);
    template<typename T>
    [[nodiscard]] std::optional<QList<T>> optionalFirst(QLatin1StringView key, qsizetype most);

    [[nodiscard]] bool failed() const { return m_error.has_value(); }

private:
    /// The value under `key` read by `readValue`; none when absent or null (a fault if required).
    template<typename T, typename ReadValue>
    [[nodiscard]] std::optional<T> readKey(QLatin1StringView key, bool isRequired, ReadValue readValue);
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
// The same, read in place inside the parsed document: no QJsonValue is built for each field.
bool read(QJsonValueConstRef value, qint64& out, std::optional<Error>& error);
bool read(QJsonValueConstRef value, double& out, std::optional<Error>& error);
bool read(QJsonValueConstRef value, bool& out, std::optional<Error>& error);
bool read(QJsonValueConstRef value, QString& out, std::optional<Error>& error);
/// Lists, records and the other value types are read from a QJsonValue.
template<typename T>
bool read(QJsonValueConstRef value, T& out, std::optional<Error>& error)
{
    return read(QJsonValue(value), out, error);
}
template<typename T>
bool read(const QJsonValue& value, QList<T>& out, std::optional<Error>& error);
/// A record: any type with a `readFields(FieldReader&, T&)` found beside it. Other value types
/// (enumerations, dates) bring their own `read` overload beside them.
template<typename T>
bool read(const QJsonValue& value, T& out, std::optional<Error>& error);

/// An enumeration held as the text of its raw value, checked by the enumeration's own parser.
template<typename Enum, typename Parser>
bool readRawValue(const QJsonValue& value, Enum& out, Parser parse, std::optional<Error>& error);

void failWrongType(std::optional<Error>& error);
/// Takes a step of the thread's work budget (one per list element and per record); false with the
/// error set once it has run out.
[[nodiscard]] bool takeStep(std::optional<Error>& error);
/// Prefixes the error raised inside list element `index`.
void placeAtIndex(std::optional<Error>& error, qsizetype index);
/// The root value of an answer, parsed once.
[[nodiscard]] Result<QJsonValue, Error> parse(const QByteArray& bytes);

/// The list's first `most` elements; those after them are not read.
template<typename T>
bool readFirst(const QJsonValue& value, QList<T>& out, qsizetype most, std::optional<Error>& error)
{
    if (!value.isArray()) {
        failWrongType(error);
        return false;
    }
    const QJsonArray elements = value.toArray();
    const qsizetype count = std::min(elements.size(), most);
    out.reserve(count);
    qsizetype index = 0;
    for (auto element = elements.constBegin(); index < count; ++element, ++index) {
        T item{};
        if (!takeStep(error) || !read(*element, item, error)) {
            placeAtIndex(error, index);
            return false;
        }
        out.append(std::move(item));
    }
    return true;
}

template<typename T>
bool read(const QJsonValue& value, QList<T>& out, std::optional<Error>& error)
{
    return readFirst(value, out, std::numeric_limits<qsizetype>::max(), error);
}

template<typename T>
bool read(const QJsonValue& value, T& out, std::optional<Error>& error)
{
    if (!value.isObject()) {
        failWrongType(error);
        return false;
    }
    if (!takeStep(error))
        return false;
    const QJsonObject object = value.toObject();
    FieldReader reader(object, error);
    readFields(reader, out);
    return !error;
}

template<typename Enum, typename Parser>
bool readRawValue(const QJsonValue& value, Enum& out, Parser parse, std::optional<Error>& error)
{
    QString text;
    if (!read(value, text, error))
        return false;
    const std::optional<Enum> parsed = parse(text);
    if (!parsed) {
        error = Error{Error::Kind::unknownValue, {}, text};
        return false;
    }
    out = *parsed;
    return true;
}

template<typename T, typename ReadValue>
std::optional<T> FieldReader::readKey(QLatin1StringView key, bool isRequired, ReadValue readValue)
{
    if (m_error)
        return std::nullopt;
    const QJsonObject::const_iterator found = m_object.constFind(key);
    if (found == m_object.constEnd() || found->isNull()) {
        if (isRequired) {
            m_error = Error{found == m_object.constEnd() ? Error::Kind::missingKey : Error::Kind::nullValue, {}};
            placeUnder(key);
        }
        return std::nullopt;
    }
    T out{};
    if (!readValue(*found, out)) {
        placeUnder(key);
        return std::nullopt;
    }
    return out;
}

template<typename T>
T FieldReader::required(QLatin1StringView key)
{
    std::optional<T> value = readKey<T>(key, true, [this](auto found, T& out) { return read(found, out, m_error); });
    return value ? std::move(*value) : T{};
}

template<typename T>
std::optional<T> FieldReader::optional(QLatin1StringView key)
{
    return readKey<T>(key, false, [this](auto found, T& out) { return read(found, out, m_error); });
}

template<typename T>
QList<T> FieldReader::requiredFirst(QLatin1StringView key, qsizetype most)
{
    std::optional<QList<T>> value = readKey<QList<T>>(key, true,
        [this, most](auto found, QList<T>& out) { return readFirst(QJsonValue(found), out, most, m_error); });
    return value ? std::move(*value) : QList<T>{};
}

template<typename T>
std::optional<QList<T>> FieldReader::optionalFirst(QLatin1StringView key, qsizetype most)
{
    return readKey<QList<T>>(key, false,
        [this, most](auto found, QList<T>& out) { return readFirst(QJsonValue(found), out, most, m_error); });
}

/// Decodes a value already parsed (a library record's JSON form) into `T`.
template<typename T>
[[nodiscard]] Result<T, Error> decodeValue(const QJsonValue& value)
{
    std::optional<Error> error;
    T record{};
    if (!read(value, record, error))
        return *error;
    return record;
}

/// One element of a list that did not read, and why (its path within the element).
struct Fault
{
    qsizetype index = 0;
    Error error;

    bool operator==(const Fault&) const = default;
};

/// The elements of a list read one by one: those that read, in their order, and the faults of
/// the others.
template<typename T>
struct EachRead
{
    QList<T> values;
    QList<Fault> faults;
};

/// Decodes each element of a list on its own, for lists whose elements other parties wrote: one
/// that does not read leaves the others whole. Only a value that is no list, or a work budget run
/// out, refuses the whole.
template<typename T>
[[nodiscard]] Result<EachRead<T>, Error> decodeEach(const QJsonValue& value)
{
    std::optional<Error> error;
    if (!value.isArray()) {
        failWrongType(error);
        return *error;
    }
    EachRead<T> outcome;
    const QJsonArray elements = value.toArray();
    qsizetype index = 0;
    for (auto element = elements.constBegin(); element != elements.constEnd(); ++element, ++index) {
        error.reset();
        T item{};
        if (takeStep(error) && read(*element, item, error)) {
            outcome.values.append(std::move(item));
            continue;
        }
        if (error->kind == Error::Kind::overBudget) {
            placeAtIndex(error, index);
            return *error;
        }
        outcome.faults.append(Fault{index, *error});
    }
    return outcome;
}

/// Decodes a whole answer (a JSON object) into the record `T`, or tells where it went wrong.
template<typename T>
[[nodiscard]] Result<T, Error> decode(const QByteArray& bytes)
{
    Result<QJsonValue, Error> root = parse(bytes);
    if (!root)
        return root.error();
    return decodeValue<T>(*root);
}

} // namespace StrictJson

/// A library record (or enumeration) read strictly from its JSON form, its fault told as a JsonError.
template<typename T>
[[nodiscard]] Result<T, JsonError> recordFromJson(const QJsonValue& value)
{
    Result<T, StrictJson::Error> record = StrictJson::decodeValue<T>(value);
    if (!record)
        return JsonError::from(record.error());
    return std::move(*record);
}
