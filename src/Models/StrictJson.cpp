/*
 * Reads JSON into C++ values without converting between types: a value of the wrong type gives an
 * Error instead of a default. parse() turns bytes into a root value, and the read() overloads
 * check a value before they write `out`, so a failed read leaves `out` as it was. An error starts
 * with an empty path, and the place functions prepend to it, so they must be called from the
 * innermost level outwards.
 */
#include "Models/StrictJson.h"

#include "Models/WorkBudget.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace StrictJson {

namespace {

void fail(std::optional<Error>& error, Error::Kind kind)
{
    // Replaces whatever error was held, its path included.
    error = Error{kind, {}};
}

// One body for QJsonValue and QJsonValueConstRef, which share their reading functions.

template<typename Value>
bool readWhole(const Value& value, qint64& out, std::optional<Error>& error)
{
    if (!value.isDouble()) {
        failWrongType(error);
        return false;
    }
    // 7.0 is a whole number; 12.5 and numbers beyond 64 bits are not. toInteger() gives 0 for
    // both, and comparing back catches them.
    const qint64 whole = value.toInteger();
    // A stored integer above 2^53 still passes, because both sides round to the same double, and
    // `out` then takes the exact 64-bit value.
    if (static_cast<double>(whole) != value.toDouble()) {
        fail(error, Error::Kind::notWholeNumber);
        return false;
    }
    out = whole;
    return true;
}

template<typename Value>
bool readReal(const Value& value, double& out, std::optional<Error>& error)
{
    // Any JSON number: integers are taken as reals.
    if (!value.isDouble()) {
        failWrongType(error);
        return false;
    }
    out = value.toDouble();
    return true;
}

template<typename Value>
bool readBool(const Value& value, bool& out, std::optional<Error>& error)
{
    // toBool() gives false for whatever is not a boolean, so without this check 1 or "true" would
    // be read as false.
    if (!value.isBool()) {
        failWrongType(error);
        return false;
    }
    out = value.toBool();
    return true;
}

template<typename Value>
bool readText(const Value& value, QString& out, std::optional<Error>& error)
{
    // toString() gives an empty string for a number or a null, which could not be told from a text
    // that is really empty.
    if (!value.isString()) {
        failWrongType(error);
        return false;
    }
    out = value.toString();
    return true;
}

} // namespace


QString Error::description() const
{
    // An empty path means the error was never placed under a key or an index, so the sentence
    // names the response as a whole.
    const QString where = path.isEmpty() ? QStringLiteral("la réponse") : QStringLiteral("« %1 »").arg(path);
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
    case Kind::unknownValue:
        // One arg() call for both texts keeps a "%2" inside the unknown value from being replaced.
        return QStringLiteral("valeur « %1 » inconnue pour %2").arg(value, where);
    case Kind::unreadableDate:
        return QStringLiteral("date illisible : ") + value;
    case Kind::overBudget:
        return QStringLiteral("la réponse demande trop de travail pour être lue");
    }
    return {};
}

void failWrongType(std::optional<Error>& error)
{
    fail(error, Error::Kind::wrongType);
}

bool takeStep(std::optional<Error>& error)
{
    // Success leaves `error` untouched; once the budget refuses a step, the caller gets false
    // together with an overBudget error.
    if (WorkBudget::takeStep())
        return true;
    fail(error, Error::Kind::overBudget);
    return false;
}

// Needs an `error` that holds a value. Index 3 turns an empty path into "[3]", "title" into
// "[3].title" and "[0]" into "[3][0]": the dot comes only before a key.
void placeAtIndex(std::optional<Error>& error, qsizetype index)
{
    const QString segment = QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
    if (error->path.isEmpty() || error->path.startsWith(QLatin1Char('[')))
        error->path.prepend(segment);
    else
        error->path.prepend(segment + QLatin1Char('.'));
}

// Needs an error already set, like placeAtIndex(). Key "items" turns "title" into "items.title",
// but "[3].title" into "items[3].title", as an index follows its key without a dot.
void FieldReader::placeUnder(QLatin1StringView key)
{
    QString& path = m_error->path;
    if (path.isEmpty())
        path = key;
    else if (path.startsWith(QLatin1Char('[')))
        path.prepend(key);
    else
        path.prepend(key + QLatin1Char('.'));
}

bool read(const QJsonValue& value, qint64& out, std::optional<Error>& error)
{
    return readWhole(value, out, error);
}

bool read(QJsonValueConstRef value, qint64& out, std::optional<Error>& error)
{
    return readWhole(value, out, error);
}

bool read(const QJsonValue& value, double& out, std::optional<Error>& error)
{
    return readReal(value, out, error);
}

bool read(QJsonValueConstRef value, double& out, std::optional<Error>& error)
{
    return readReal(value, out, error);
}

bool read(const QJsonValue& value, bool& out, std::optional<Error>& error)
{
    return readBool(value, out, error);
}

bool read(QJsonValueConstRef value, bool& out, std::optional<Error>& error)
{
    return readBool(value, out, error);
}

bool read(const QJsonValue& value, QString& out, std::optional<Error>& error)
{
    return readText(value, out, error);
}

bool read(QJsonValueConstRef value, QString& out, std::optional<Error>& error)
{
    return readText(value, out, error);
}

Result<QJsonValue, Error> parse(const QByteArray& bytes)
{
    QJsonParseError status;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &status);
    // The parser's own reason and offset are dropped: the error says only that the bytes are not
    // readable JSON.
    if (status.error != QJsonParseError::NoError)
        return Error{Error::Kind::invalidJson, {}};
    if (document.isObject())
        return QJsonValue(document.object());
    if (document.isArray())
        return QJsonValue(document.array());
    // A root that is neither object nor array becomes a null value inside a successful Result,
    // which the read() overloads here then refuse as the wrong type.
    return QJsonValue();
}

} // namespace StrictJson
