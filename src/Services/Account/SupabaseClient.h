#pragma once

#include "Models/Result.h"
#include "Models/StrictJson.h"
#include "Platform/OutsideReading.h"
#include "Services/Account/AccountError.h"
#include "Services/Account/AccountSession.h"
#include "Services/Account/ForeignRows.h"
#include "Services/Account/TokenAccount.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>

class Clock;
class QNetworkRequest;

/// How long a request to the backend may last, and go without receiving anything.
struct BackendTimeouts
{
    std::chrono::milliseconds request { std::chrono::seconds(60) };
    std::chrono::milliseconds handleSignIn { std::chrono::seconds(20) };
    std::chrono::milliseconds idle { std::chrono::seconds(20) };
    std::chrono::milliseconds accessCheck { std::chrono::seconds(10) };
};

/// The client of the hosted backend: its auth server, the handle sign-in function, its REST tables
/// and remote procedures. It holds no session: every call made for the user is given one. It never
/// retries nor renews; several calls may be in flight at once. Without a usable backend address
/// every call fails with `notConfigured`, unsent.
///
/// Rows are records with `QJsonObject toJson() const` for writes and a StrictJson `readFields` for
/// reads; their dates go through `BackendDate`. Records are read on the thread pool: rows another
/// account wrote may be many and long, and the interface thread only gets the records.
class SupabaseClient : public QObject
{
    Q_OBJECT
public:
    /// Query items in the backend's filter syntax ("eq.…", "in.(…)", "order", "limit", "select").
    using Query = QList<std::pair<QString, QString>>;
    using Arguments = QHash<QString, QString>;
    template <typename T> using Outcome = QCoro::Task<Result<T, AccountError>>;

    /// `baseUrl` as the settings give it ("account.url"); only an address `BackendRelay` accepts is used.
    SupabaseClient(
        const QString& baseUrl, QString apiKey, Clock& clock, BackendTimeouts timeouts = {}, QObject* parent = nullptr);
    ~SupabaseClient() override;

    SupabaseClient(const SupabaseClient&) = delete;
    SupabaseClient& operator=(const SupabaseClient&) = delete;
    SupabaseClient(SupabaseClient&&) = delete;
    SupabaseClient& operator=(SupabaseClient&&) = delete;

    [[nodiscard]] bool isConfigured() const { return m_base.has_value(); }

    // The auth server. A sign-up answered without tokens means the address must be confirmed first.
    [[nodiscard]] Outcome<AccountSession> signUp(QString email, QString password);
    [[nodiscard]] Outcome<AccountSession> signIn(QString email, QString password);
    [[nodiscard]] Outcome<AccountSession> refresh(AccountSession session);
    [[nodiscard]] Outcome<Done> requestPasswordReset(QString email);
    /// With the access token of a recovery link.
    [[nodiscard]] Outcome<Done> setPassword(QString password, QString accessToken);
    /// Best effort: never fails.
    [[nodiscard]] QCoro::Task<> signOut(AccountSession session);
    /// The sign-in by handle (already normalised), through the backend's function.
    [[nodiscard]] Outcome<AccountSession> signInWithHandle(QString handle, QString password);
    /// The account an access token belongs to (a phone's, for the remote access check), or the
    /// backend's refusal of it (an expired or unknown token); nothing for a failure, an answer that
    /// cannot be read, or no configured backend. Asked once, within `accessCheck` of its sending.
    [[nodiscard]] QCoro::Task<TokenAccount> accountBehind(QString accessToken);

    // Tables and procedures, on JSON rows. Writes of no rows send nothing; an update or a delete
    // without a filter is refused unsent, since it would reach every row the user may change.
    [[nodiscard]] Outcome<QJsonArray> selectRows(QString table, Query query, AccountSession session);
    /// The rows as the backend's JSON text, for a caller that reads them elsewhere (`rowsOf`): a
    /// large table read on the interface thread would hold it.
    [[nodiscard]] Outcome<QByteArray> selectAnswer(QString table, Query query, AccountSession session);
    [[nodiscard]] Outcome<Done> insertRows(QJsonArray rows, QString table, AccountSession session);
    [[nodiscard]] Outcome<Done> upsertRows(
        QJsonArray rows, QString table, AccountSession session, QStringList onConflict = {});
    [[nodiscard]] Outcome<Done> updateRows(QJsonObject value, QString table, Query filters, AccountSession session);
    [[nodiscard]] Outcome<Done> deleteRows(QString table, AccountSession session, Query filters);
    [[nodiscard]] Outcome<QJsonArray> callFunctionRows(QString name, AccountSession session);
    [[nodiscard]] Outcome<QJsonArray> callFunctionRows(QString name, Arguments arguments, AccountSession session);
    /// A procedure's rows as the backend's JSON text, as `selectAnswer`; `query` as a select's
    /// ("limit").
    [[nodiscard]] Outcome<QByteArray> callFunctionAnswer(
        QString name, Arguments arguments, AccountSession session, Query query = {});

    // The same on records.
    template <typename Row>
    [[nodiscard]] Outcome<QList<Row>> select(QString table, Query query, AccountSession session);
    template <typename Row> [[nodiscard]] Outcome<Done> insert(QList<Row> rows, QString table, AccountSession session);
    template <typename Row>
    [[nodiscard]] Outcome<Done> upsert(
        QList<Row> rows, QString table, AccountSession session, QStringList onConflict = {});
    template <typename Value>
    [[nodiscard]] Outcome<Done> update(Value value, QString table, Query filters, AccountSession session);
    template <typename Row> [[nodiscard]] Outcome<QList<Row>> callFunction(QString name, AccountSession session);
    template <typename Row>
    [[nodiscard]] Outcome<QList<Row>> callFunction(QString name, Arguments arguments, AccountSession session);
    /// Rows other accounts wrote, each read on its own: one that does not read is told apart, and
    /// the others arrive. The user's own rows go through the strict forms above.
    template <typename Row>
    [[nodiscard]] Outcome<ForeignRows<Row>> selectForeign(QString table, Query query, AccountSession session);
    template <typename Row>
    [[nodiscard]] Outcome<ForeignRows<Row>> callFunctionForeign(
        QString name, Arguments arguments, AccountSession session, Query query = {});

    /// The query that cuts an answer at `rows`, as the backend cuts it: a backend that would answer
    /// more is not read whole.
    [[nodiscard]] static Query atMost(int rows) { return { { QStringLiteral("limit"), QString::number(rows) } }; }
    /// Every row object given the keys any row has (null where it has none): the REST layer
    /// refuses a bulk body whose objects differ in keys.
    [[nodiscard]] static QJsonArray alignedRows(const QJsonArray& rows);
    /// An answer's JSON array; any thread.
    [[nodiscard]] static Result<QJsonArray, AccountError> arrayOf(const QByteArray& answer);
    /// An answer's rows read as records; any thread.
    template <typename Row> [[nodiscard]] static Result<QList<Row>, AccountError> rowsOf(const QByteArray& answer);
    /// An answer's rows read each on its own; any thread.
    template <typename Row>
    [[nodiscard]] static Result<ForeignRows<Row>, AccountError> foreignRowsOf(const QByteArray& answer);

private:
    struct Request;
    struct Exchange;

    [[nodiscard]] QCoro::Task<Exchange> send(Request request);
    /// `whenLimited`: what a refusal for too many tries (429) says in place of the auth server's text.
    [[nodiscard]] Outcome<QByteArray> auth(
        QString path, QByteArray payload, std::optional<QString> whenLimited = std::nullopt);
    [[nodiscard]] Outcome<QByteArray> perform(Request request);
    [[nodiscard]] Outcome<QByteArray> data(QByteArray method, QString path, Query query, AccountSession session,
        std::optional<QByteArray> body, QByteArray prefer = {});
    [[nodiscard]] Outcome<Done> write(
        QJsonArray rows, QString table, AccountSession session, Query query, QByteArray prefer);
    [[nodiscard]] Result<AccountSession, AccountError> sessionFrom(const QByteArray& body) const;
    [[nodiscard]] std::optional<QUrl> address(const QString& path, const Query& query = {}) const;
    [[nodiscard]] Request request(QByteArray method, QUrl url, std::optional<QString> bearer) const;
    [[nodiscard]] static QString readableMessage(const QByteArray& body, int status);
    /// The answer awaited, then read by `reader` on the thread pool within `OutsideReading::Default`.
    template <typename Records>
    [[nodiscard]] static Outcome<Records> decoded(
        Outcome<QByteArray> pending, Result<Records, AccountError> (*reader)(const QByteArray&));
    template <typename Row> [[nodiscard]] static QJsonArray encoded(const QList<Row>& rows);
    template <typename Row> [[nodiscard]] static Result<QList<Row>, AccountError> recordsOf(const QJsonArray& rows);

    const std::optional<QString> m_base; ///< the usable address, without a trailing slash
    const QString m_apiKey;
    Clock& m_clock;
    const BackendTimeouts m_timeouts;
    QNetworkAccessManager m_network;
    bool m_closing = false;
};

template <typename Row> Result<QList<Row>, AccountError> SupabaseClient::recordsOf(const QJsonArray& rows)
{
    Result<QList<Row>, StrictJson::Error> records = StrictJson::decodeValue<QList<Row>>(QJsonValue(rows));
    if (!records)
        return AccountError::invalidData(records.error().description());
    return std::move(records).value();
}

template <typename Records>
SupabaseClient::Outcome<Records> SupabaseClient::decoded(
    Outcome<QByteArray> pending, Result<Records, AccountError> (*reader)(const QByteArray&))
{
    Result<QByteArray, AccountError> answer = co_await std::move(pending);
    if (!answer)
        co_return answer.error();
    auto reading = OutsideReading::run(
        [answer = std::move(answer).value(), reader] { return reader(answer); }, OutsideReading::Lane::shared);
    std::optional<Result<Records, AccountError>> rows = co_await reading;
    if (!rows)
        co_return AccountError::overBudget();
    co_return std::move(*rows);
}

template <typename Row> Result<QList<Row>, AccountError> SupabaseClient::rowsOf(const QByteArray& answer)
{
    const Result<QJsonArray, AccountError> rows = arrayOf(answer);
    if (!rows)
        return rows.error();
    return recordsOf<Row>(*rows);
}

template <typename Row> Result<ForeignRows<Row>, AccountError> SupabaseClient::foreignRowsOf(const QByteArray& answer)
{
    const Result<QJsonArray, AccountError> rows = arrayOf(answer);
    if (!rows)
        return rows.error();
    Result<StrictJson::EachRead<Row>, StrictJson::Error> each = StrictJson::decodeEach<Row>(QJsonValue(*rows));
    if (!each)
        return AccountError::invalidData(each.error().description());
    return ForeignRows<Row> { std::move(each->values), ForeignRowsReading::unread(*rows, each->faults) };
}

template <typename Row> QJsonArray SupabaseClient::encoded(const QList<Row>& rows)
{
    QJsonArray array;
    for (const Row& row : rows)
        array.append(row.toJson());
    return array;
}

template <typename Row>
SupabaseClient::Outcome<QList<Row>> SupabaseClient::select(QString table, Query query, AccountSession session)
{
    return decoded<QList<Row>>(selectAnswer(std::move(table), std::move(query), std::move(session)), &rowsOf<Row>);
}

template <typename Row>
SupabaseClient::Outcome<ForeignRows<Row>> SupabaseClient::selectForeign(
    QString table, Query query, AccountSession session)
{
    return decoded<ForeignRows<Row>>(
        selectAnswer(std::move(table), std::move(query), std::move(session)), &foreignRowsOf<Row>);
}

template <typename Row>
SupabaseClient::Outcome<ForeignRows<Row>> SupabaseClient::callFunctionForeign(
    QString name, Arguments arguments, AccountSession session, Query query)
{
    return decoded<ForeignRows<Row>>(
        callFunctionAnswer(std::move(name), std::move(arguments), std::move(session), std::move(query)),
        &foreignRowsOf<Row>);
}

template <typename Row>
SupabaseClient::Outcome<Done> SupabaseClient::insert(QList<Row> rows, QString table, AccountSession session)
{
    return insertRows(encoded(rows), std::move(table), std::move(session));
}

template <typename Row>
SupabaseClient::Outcome<Done> SupabaseClient::upsert(
    QList<Row> rows, QString table, AccountSession session, QStringList onConflict)
{
    return upsertRows(encoded(rows), std::move(table), std::move(session), std::move(onConflict));
}

template <typename Value>
SupabaseClient::Outcome<Done> SupabaseClient::update(Value value, QString table, Query filters, AccountSession session)
{
    return updateRows(value.toJson(), std::move(table), std::move(filters), std::move(session));
}

template <typename Row>
SupabaseClient::Outcome<QList<Row>> SupabaseClient::callFunction(QString name, AccountSession session)
{
    return callFunction<Row>(std::move(name), {}, std::move(session));
}

template <typename Row>
SupabaseClient::Outcome<QList<Row>> SupabaseClient::callFunction(
    QString name, Arguments arguments, AccountSession session)
{
    return decoded<QList<Row>>(
        callFunctionAnswer(std::move(name), std::move(arguments), std::move(session)), &rowsOf<Row>);
}
