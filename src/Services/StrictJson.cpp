/*
 * Parses JSON with simdjson and reads typed values from it, reporting failures as a kind and a
 * path. parse gives the root, member and ArrayCursor walk down from it, and the read overloads
 * convert a value or set the error. The path is built from the inside out, each enclosing level
 * prepending its segment. A Value is only a handle into the thread's parser, so the next parse on
 * that thread invalidates every Value and cursor taken before.
 */
#include "Services/StrictJson.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <type_traits>

// simdjson parses an answer of tens of kilobytes several times faster than QJsonDocument; its
// header is large, so it stays inside this file behind the small handles of StrictJson.h.

namespace StrictJson {

struct ValueAccess
{
    using Element = simdjson::dom::element;
    using Iterator = simdjson::dom::array::iterator;
    // load and store copy raw bytes, which is valid only for trivially copyable types that fit the
    // handle; a simdjson whose types outgrow it stops the build here.
    static_assert(sizeof(Element) <= sizeof(Value::m_handle) && std::is_trivially_copyable_v<Element>);
    static_assert(sizeof(Iterator) <= sizeof(ArrayCursor::m_position) && std::is_trivially_copyable_v<Iterator>);

    template<typename T, std::size_t N>
    static T load(const unsigned char (&bytes)[N])
    {
        T out;
        std::memcpy(static_cast<void*>(&out), bytes, sizeof(T));
        return out;
    }

    template<typename T, std::size_t N>
    static void store(unsigned char (&bytes)[N], const T& in)
    {
        std::memcpy(bytes, static_cast<const void*>(&in), sizeof(T));
    }

    static Element element(const Value& value) { return load<Element>(value.m_handle); }

    static Value wrap(const Element& element)
    {
        Value value;
        store(value.m_handle, element);
        return value;
    }
};

namespace {

using simdjson::dom::element_type;

void fail(std::optional<Error>& error, Error::Kind kind)
{
    error = Error{kind, {}};
}

} // namespace

bool Value::isObject() const
{
    return ValueAccess::element(*this).type() == element_type::OBJECT;
}

Value::Presence Value::member(QLatin1StringView key, Value& out) const
{
    simdjson::dom::element found;
    // get returns an error code, so true means failure, here and below. A value that is no object
    // fails too and counts as missing; isObject tells the two apart. Unless the member is present,
    // out is left untouched.
    if (ValueAccess::element(*this).at_key(std::string_view(key.data(), size_t(key.size()))).get(found))
        return Presence::missing;
    if (found.is_null())
        return Presence::null;
    out = ValueAccess::wrap(found);
    return Presence::present;
}

bool ArrayCursor::open(const Value& value)
{
    simdjson::dom::array array;
    if (ValueAccess::element(value).get_array().get(array))
        return false;
    ValueAccess::store(m_position, array.begin());
    ValueAccess::store(m_end, array.end());
    m_size = qsizetype(array.size());
    return true;
}

bool ArrayCursor::next(Value& out)
{
    auto position = ValueAccess::load<ValueAccess::Iterator>(m_position);
    // The end is found by comparing positions, not by counting m_size. Once there, out keeps its
    // last value and further calls return false again.
    if (position == ValueAccess::load<ValueAccess::Iterator>(m_end))
        return false;
    out = ValueAccess::wrap(*position);
    ++position;
    ValueAccess::store(m_position, position);
    return true;
}

QString Error::description() const
{
    // An empty path means the failure lies at the root. Otherwise a missing key reads, for
    // example, clé « items[2].title » absente.
    const QString where = path.isEmpty() ? QStringLiteral("la réponse") : QStringLiteral("« %1 »").arg(path);
    switch (kind) {
    case Kind::invalidJson:
        return QStringLiteral("la réponse n'est pas un document JSON lisible");
    case Kind::missingKey:
        return QStringLiteral("clé %1 absente").arg(where);
    case Kind::nullValue:
        return QStringLiteral("valeur nulle pour %1").arg(where);
    case Kind::wrongType:
        return QStringLiteral("type inattendu pour %1").arg(where);
    case Kind::notWholeNumber:
        return QStringLiteral("nombre entier attendu pour %1").arg(where);
    }
    return {};
}

void failWrongType(std::optional<Error>& error)
{
    fail(error, Error::Kind::wrongType);
}

void placeAtIndex(std::optional<Error>& error, qsizetype index)
{
    // The error must already be set, as it is dereferenced unchecked. Index 2 turns an empty path
    // into [2], [0] into [2][0], and title into [2].title.
    const QString segment = QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
    if (error->path.isEmpty() || error->path.startsWith(QLatin1Char('[')))
        error->path.prepend(segment);
    else
        error->path.prepend(segment + QLatin1Char('.'));
}

void FieldReader::placeUnder(QLatin1StringView key)
{
    // No dot goes before an index: under items, [2].title becomes items[2].title, while title
    // becomes items.title.
    QString& path = m_error->path;
    if (path.isEmpty())
        path = key;
    else if (path.startsWith(QLatin1Char('[')))
        path.prepend(key);
    else
        path.prepend(key + QLatin1Char('.'));
}

bool read(const Value& value, qint64& out, std::optional<Error>& error)
{
    const simdjson::dom::element element = ValueAccess::element(value);
    switch (element.type()) {
    case element_type::INT64:
        out = element.get_int64().value_unsafe();
        return true;
    case element_type::DOUBLE: {
        // 7.0 is a whole number; 12.5 and numbers beyond 64 bits are not.
        const double number = element.get_double().value_unsafe();
        // The range is tested before the cast, which is undefined for a double outside qint64. The
        // upper bound is strict because 2^63 is an exact double one past the largest qint64, while
        // -2^63 still fits.
        if (std::trunc(number) == number && number >= -0x1p63 && number < 0x1p63) {
            out = qint64(number);
            return true;
        }
        break;
    }
    // simdjson uses this type only for integers too large for qint64, from 9223372036854775808 up,
    // so they are refused rather than wrapped to negative numbers.
    case element_type::UINT64:
        break;
    default:
        failWrongType(error);
        return false;
    }
    fail(error, Error::Kind::notWholeNumber);
    return false;
}

bool read(const Value& value, double& out, std::optional<Error>& error)
{
    // Any JSON number: integers are taken as reals.
    if (ValueAccess::element(value).get_double().get(out)) {
        failWrongType(error);
        return false;
    }
    return true;
}

bool read(const Value& value, bool& out, std::optional<Error>& error)
{
    if (ValueAccess::element(value).get_bool().get(out)) {
        failWrongType(error);
        return false;
    }
    return true;
}

bool read(const Value& value, QString& out, std::optional<Error>& error)
{
    std::string_view text;
    if (ValueAccess::element(value).get_string().get(text)) {
        failWrongType(error);
        return false;
    }
    // The text is copied out of the parser's buffer, so the string outlives the next parse.
    out = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return true;
}

Result<Value, Error> parse(const QByteArray& bytes)
{
    // One parser per thread, reused: its buffers grow to the largest answer and stay.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    // simdjson copies the input into a padded buffer when needed, so bytes needs no padding of its
    // own.
    if (parser.parse(bytes.constData(), size_t(bytes.size())).get(root))
        return Error{Error::Kind::invalidJson, {}};
    return ValueAccess::wrap(root);
}

} // namespace StrictJson
