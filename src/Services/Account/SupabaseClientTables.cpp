/*
 * Turns table and procedure calls into requests under `/rest/v1/` and reads their answers back as
 * JSON arrays. Inserts and upserts go through `write`, which aligns and serialises the rows.
 * Updates, deletes, selects and procedure calls go straight to `data`, which resolves the address,
 * attaches the session's token and hands the request to `perform`. Row bodies are checked and
 * serialised before `data` is called, so a value JSON cannot hold fails without a request. Errors
 * from below are passed on unchanged, and nothing is kept between calls.
 */
#include "Services/Account/SupabaseExchange.h"

#include <QJsonDocument>
#include <cmath>

namespace {

// Asks the REST layer not to send the written rows back; the writers below drop the answer's body.
const QByteArray MinimalReturn = QByteArrayLiteral("return=minimal");
// Makes a POST an upsert: a row whose key already exists updates the stored one instead of being
// refused.
const QByteArray MergeReturn = QByteArrayLiteral("resolution=merge-duplicates,return=minimal");
const QByteArray QueryKept = QByteArrayLiteral("-._~,()*:!$'");

/// The first number that JSON cannot carry (not a number, an infinity), by its key.
std::optional<QString> unwritableNumber(const QJsonValue& value, const QString& key)
{
    // Qt writes such a number as `null`, so without this check the column would silently receive a
    // null.
    if (value.isDouble() && !std::isfinite(value.toDouble()))
        return key;
    if (value.isArray()) {
        // An element has no key of its own and is reported under the array's: `{"a": [1, NaN]}`
        // gives "a". In an array of rows, each object then supplies its own keys.
        for (const QJsonValue element : value.toArray()) {
            if (std::optional<QString> found = unwritableNumber(element, key))
                return found;
        }
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (std::optional<QString> found = unwritableNumber(it.value(), it.key()))
                return found;
        }
    }
    return std::nullopt;
}

// Expects an array or an object. Any other value would come out as `{}`, since `toObject()` gives
// an empty object for it.
Result<QByteArray, AccountError> jsonBody(const QJsonValue& value)
{
    if (const std::optional<QString> key = unwritableNumber(value, QString())) {
        return AccountError::invalidData(QStringLiteral("Nombre impossible à écrire en JSON pour « %1 ».").arg(*key));
    }
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return document.toJson(QJsonDocument::Compact);
}

} // namespace

QString encodedQuery(const SupabaseClient::Query& query)
{
    // Order and repeated names are kept, so two filters on one column both arrive. `("name",
    // "eq.a&b")` becomes `name=eq.a%26b`, while `in.(1,2)` passes as it is. No items give an empty
    // string.
    QStringList items;
    items.reserve(query.size());
    for (const auto& [name, value] : query)
        items.append(QString::fromLatin1(
            QUrl::toPercentEncoding(name, QueryKept) + '=' + QUrl::toPercentEncoding(value, QueryKept)));
    return items.join(QLatin1Char('&'));
}

// An object or a scalar at the root is an error, not taken as a single row; an empty array is a
// success with no rows.
Result<QJsonArray, AccountError> SupabaseClient::arrayOf(const QByteArray& answer)
{
    Result<QJsonValue, StrictJson::Error> root = StrictJson::parse(answer);
    if (!root)
        return AccountError::invalidData(root.error().description());
    if (!root->isArray())
        return AccountError::invalidData(StrictJson::Error { StrictJson::Error::Kind::wrongType, {} }.description());
    return root->toArray();
}

// `[{"a":1},{"b":2}]` becomes `[{"a":1,"b":null},{"a":null,"b":2}]`. A key already present keeps
// its value. The added null is sent as a value, so in an upsert it replaces what the column held.
QJsonArray SupabaseClient::alignedRows(const QJsonArray& rows)
{
    if (rows.size() < 2)
        return rows;
    QSet<QString> keys;
    for (const QJsonValue row : rows) {
        // One element that is not an object gives the whole list back untouched, as there are no
        // keys to align on.
        if (!row.isObject())
            return rows;
        const QStringList names = row.toObject().keys();
        keys.unite(QSet<QString>(names.cbegin(), names.cend()));
    }
    QJsonArray aligned;
    for (const QJsonValue row : rows) {
        QJsonObject object = row.toObject();
        for (const QString& key : std::as_const(keys)) {
            if (!object.contains(key))
                object.insert(key, QJsonValue::Null);
        }
        aligned.append(object);
    }
    return aligned;
}

// The parameters are taken by value because the coroutine outlives the caller's expression while
// it waits for the network. `path` is a table's name, or `rpc/` and a procedure's.
SupabaseClient::Outcome<QByteArray> SupabaseClient::data(QByteArray method, QString path, Query query,
    AccountSession session, std::optional<QByteArray> body, QByteArray prefer)
{
    const std::optional<QUrl> url = address(QStringLiteral("/rest/v1/") + path, query);
    if (!url)
        co_return AccountError::notConfigured();
    Request outgoing = request(std::move(method), *url, session.accessToken);
    if (!prefer.isEmpty())
        outgoing.headers.append({ QByteArrayLiteral("Prefer"), prefer });
    outgoing.body = std::move(body);
    co_return co_await perform(std::move(outgoing));
}

SupabaseClient::Outcome<Done> SupabaseClient::write(
    QJsonArray rows, QString table, AccountSession session, Query query, QByteArray prefer)
{
    // Comes before the address is looked up, so an empty write succeeds even with no backend
    // configured.
    if (rows.isEmpty())
        co_return Done {};
    Result<QByteArray, AccountError> body = jsonBody(alignedRows(rows));
    if (!body)
        co_return body.error();
    Result<QByteArray, AccountError> answer = co_await data(QByteArrayLiteral("POST"), std::move(table),
        std::move(query), std::move(session), std::move(body).value(), std::move(prefer));
    if (!answer)
        co_return answer.error();
    co_return Done {};
}

SupabaseClient::Outcome<QJsonArray> SupabaseClient::selectRows(QString table, Query query, AccountSession session)
{
    Result<QByteArray, AccountError> answer
        = co_await selectAnswer(std::move(table), std::move(query), std::move(session));
    if (!answer)
        co_return answer.error();
    // Parsed here, in the coroutine, whereas the template `select` hands the reading to the thread
    // pool.
    co_return arrayOf(*answer);
}

SupabaseClient::Outcome<QByteArray> SupabaseClient::selectAnswer(QString table, Query query, AccountSession session)
{
    return data(QByteArrayLiteral("GET"), std::move(table), std::move(query), std::move(session), std::nullopt);
}

SupabaseClient::Outcome<Done> SupabaseClient::insertRows(QJsonArray rows, QString table, AccountSession session)
{
    return write(std::move(rows), std::move(table), std::move(session), {}, MinimalReturn);
}

SupabaseClient::Outcome<Done> SupabaseClient::upsertRows(
    QJsonArray rows, QString table, AccountSession session, QStringList onConflict)
{
    // `{"a", "b"}` gives `on_conflict=a,b`, the comma being one of the characters `QueryKept`
    // leaves alone. With no columns named, the REST layer matches on the primary key.
    Query query;
    if (!onConflict.isEmpty())
        query.append({ QStringLiteral("on_conflict"), onConflict.join(QLatin1Char(',')) });
    return write(std::move(rows), std::move(table), std::move(session), std::move(query), MergeReturn);
}

SupabaseClient::Outcome<Done> SupabaseClient::updateRows(
    QJsonObject value, QString table, Query filters, AccountSession session)
{
    if (filters.isEmpty())
        co_return AccountError::invalidData(QStringLiteral("Modification refusée : aucune ligne désignée."));
    // A single object needs no alignment: the keys it lacks are columns the PATCH leaves as they
    // are.
    Result<QByteArray, AccountError> body = jsonBody(value);
    if (!body)
        co_return body.error();
    Result<QByteArray, AccountError> answer = co_await data(QByteArrayLiteral("PATCH"), std::move(table),
        std::move(filters), std::move(session), std::move(body).value(), MinimalReturn);
    if (!answer)
        co_return answer.error();
    co_return Done {};
}

SupabaseClient::Outcome<Done> SupabaseClient::deleteRows(QString table, AccountSession session, Query filters)
{
    if (filters.isEmpty())
        co_return AccountError::invalidData(QStringLiteral("Suppression refusée : aucune ligne désignée."));
    Result<QByteArray, AccountError> answer = co_await data(
        QByteArrayLiteral("DELETE"), std::move(table), std::move(filters), std::move(session), std::nullopt);
    if (!answer)
        co_return answer.error();
    co_return Done {};
}

SupabaseClient::Outcome<QJsonArray> SupabaseClient::callFunctionRows(QString name, AccountSession session)
{
    return callFunctionRows(std::move(name), {}, std::move(session));
}

SupabaseClient::Outcome<QJsonArray> SupabaseClient::callFunctionRows(
    QString name, Arguments arguments, AccountSession session)
{
    Result<QByteArray, AccountError> answer
        = co_await callFunctionAnswer(std::move(name), std::move(arguments), std::move(session));
    if (!answer)
        co_return answer.error();
    co_return arrayOf(*answer);
}

SupabaseClient::Outcome<QByteArray> SupabaseClient::callFunctionAnswer(
    QString name, Arguments arguments, AccountSession session, Query query)
{
    // Arguments are strings, so the body holds no number to check and skips `jsonBody`. Without
    // arguments it is `{}`.
    QJsonObject object;
    for (auto it = arguments.constBegin(); it != arguments.constEnd(); ++it)
        object.insert(it.key(), it.value());
    // The arguments travel in the body and `query` in the address, where a "limit" applies to the
    // rows the procedure returns.
    return data(QByteArrayLiteral("POST"), QStringLiteral("rpc/") + name, std::move(query), std::move(session),
        QJsonDocument(object).toJson(QJsonDocument::Compact));
}
