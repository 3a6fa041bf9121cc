/*
 * Runs one SQL statement at a time over a libpq connection and copies its result into plain Qt
 * values, so that no PGresult outlives exec(). The constructor opens the connection and reports
 * nothing itself: connected() tells whether that succeeded. A failed statement comes back as an
 * Outcome with its error fields filled, not as an exception.
 */
#include "PeerDatabase.h"

#include <libpq-fe.h>
#include <vector>

namespace {

std::optional<QByteArray> field(const PGresult* result, int code)
{
    const char* text = PQresultErrorField(result, code);
    return text ? std::optional(QByteArray(text)) : std::nullopt;
}

} // namespace

QByteArray PeerDatabase::Outcome::first() const
{
    return rows.isEmpty() || rows.first().isEmpty() ? QByteArray() : rows.first().first().value_or(QByteArray());
}

PeerDatabase::PeerDatabase(const QByteArray& connectionInfo)
    : m_connection(PQconnectdb(connectionInfo.constData()))
{
}

PeerDatabase::~PeerDatabase()
{
    PQfinish(m_connection);
}

bool PeerDatabase::connected() const
{
    return PQstatus(m_connection) == CONNECTION_OK;
}

PeerDatabase::Outcome PeerDatabase::exec(const QByteArray& sql, const QList<std::optional<QByteArray>>& parameters)
{
    std::vector<const char*> values;
    values.reserve(std::size_t(parameters.size()));
    // The pointers borrow the bytes of `parameters`, which must stay untouched until PQexecParams
    // returns. A null pointer is SQL NULL, while an empty QByteArray is an empty string.
    for (const std::optional<QByteArray>& parameter : parameters)
        values.push_back(parameter ? parameter->constData() : nullptr);
    PGresult* result
        = PQexecParams(m_connection, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    Outcome outcome;
    const ExecStatusType status = PQresultStatus(result);
    outcome.ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    if (outcome.ok) {
        for (int row = 0; row < PQntuples(result); ++row) {
            QList<std::optional<QByteArray>> values;
            for (int column = 0; column < PQnfields(result); ++column)
                values.append(PQgetisnull(result, row, column)
                        ? std::nullopt
                        : std::optional(QByteArray(PQgetvalue(result, row, column), PQgetlength(result, row, column))));
            outcome.rows.append(values);
        }
    } else {
        // libpq sets no SQLSTATE on errors it raises itself, such as a lost connection, so those
        // take the fallback code and the connection's own message.
        outcome.sqlState = field(result, PG_DIAG_SQLSTATE).value_or(QByteArrayLiteral("08006"));
        outcome.message = field(result, PG_DIAG_MESSAGE_PRIMARY).value_or(QByteArray(PQerrorMessage(m_connection)));
        outcome.detail = field(result, PG_DIAG_MESSAGE_DETAIL);
        outcome.hint = field(result, PG_DIAG_MESSAGE_HINT);
    }
    PQclear(result);
    return outcome;
}
