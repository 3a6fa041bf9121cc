#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

typedef struct pg_conn PGconn;

/// One libpq connection as the peer's superuser. Values always travel as bound text parameters.
class PeerDatabase
{
public:
    struct Outcome
    {
        bool ok = false;
        QList<QList<std::optional<QByteArray>>> rows;
        QByteArray sqlState; ///< "08006" when the connection itself failed
        QByteArray message;
        std::optional<QByteArray> detail;
        std::optional<QByteArray> hint;

        /// The first column of the first row, empty when there is none.
        [[nodiscard]] QByteArray first() const;
    };

    explicit PeerDatabase(const QByteArray& connectionInfo);
    ~PeerDatabase();

    PeerDatabase(const PeerDatabase&) = delete;
    PeerDatabase& operator=(const PeerDatabase&) = delete;

    [[nodiscard]] bool connected() const;
    [[nodiscard]] Outcome exec(const QByteArray& sql, const QList<std::optional<QByteArray>>& parameters = {});

private:
    PGconn* m_connection = nullptr;
};
