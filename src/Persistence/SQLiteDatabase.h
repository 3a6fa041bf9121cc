#pragma once

#include "Models/Result.h"
#include "Persistence/Row.h"
#include "Persistence/SQLValue.h"
#include "Persistence/SQLiteError.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

/// One SQLite connection, opened in full-mutex and WAL mode, with foreign keys enforced.
///
/// Every operation holds the connection's recursive lock from preparation to reset, and a
/// transaction holds it from BEGIN to COMMIT, so a statement from another thread never lands inside
/// someone else's transaction. Compiled statements are kept per connection, by SQL text, for the
/// next call with the same text: each is reset and its parameters cleared as soon as its call ends,
/// a statement is only ever used by one call at a time, and all are finalized when the connection
/// closes.
class SQLiteDatabase
{
public:
    /// Opens or creates the file, then sets a 5 s busy timeout, WAL journal, NORMAL synchronous
    /// mode and foreign keys. A new file is created readable by its owner only (0600), and SQLite
    /// gives its journal files the same mode.
    [[nodiscard]] static Result<std::unique_ptr<SQLiteDatabase>, SQLiteError> open(const QString& path);
    /// Opens an existing database file for reading on one thread at a time, beside the connection
    /// that writes it: no locking inside SQLite on every call (this class's own lock still
    /// serialises the calls), nothing created or configured but the 5 s busy timeout. Fails for a
    /// name that is not a file of its own (an in-memory database would be another, empty one).
    [[nodiscard]] static Result<std::unique_ptr<SQLiteDatabase>, SQLiteError> openReader(const QString& path);

    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    [[nodiscard]] const QString& path() const { return m_path; }

    /// Runs a text of one or more statements without parameters; stops at the first failure
    /// (the statements before it stay applied).
    [[nodiscard]] Result<Done, SQLiteError> execute(const QString& sql);
    /// Runs one statement with positional parameters; gives the connection's change count.
    [[nodiscard]] Result<qint64, SQLiteError> run(const QString& sql, const QList<SQLValue>& parameters = {});
    /// Runs one statement with positional parameters; gives every result row in SQLite's order.
    [[nodiscard]] Result<QList<Row>, SQLiteError> query(const QString& sql, const QList<SQLValue>& parameters = {});
    /// Runs one statement like `query`, handing each row to `visit` as it comes instead of keeping
    /// them all: a whole table can be turned into records without holding it twice. On failure the
    /// rows already visited are to be discarded by the caller.
    [[nodiscard]] Result<Done, SQLiteError> forEachRow(
        const QString& sql, const QList<SQLValue>& parameters, const std::function<void(const Row&)>& visit);

    /// The schema version in the file header; 0 when it cannot be read.
    [[nodiscard]] int userVersion();
    /// Writes the schema version; a failure is ignored (the caller reads the version back if it cares).
    void setUserVersion(int version);

    /// Runs `body` (which returns a Result) inside one immediate transaction: committed when the body
    /// succeeds, rolled back when the body or the commit fails. The first error is returned.
    template <typename Body> auto transaction(Body&& body) -> std::invoke_result_t<Body&>;

    /// Compiled statements kept for reuse at most (the least recently used one goes first).
    static constexpr qsizetype StatementCacheCapacity = 64;
    /// How many compiled statements are kept now; for tests.
    [[nodiscard]] qsizetype cachedStatementCount();

private:
    class Statement;
    struct CachedStatement
    {
        sqlite3_stmt* handle = nullptr;
        quint64 lastUse = 0;
    };

    explicit SQLiteDatabase(QString path);
    [[nodiscard]] static Result<std::unique_ptr<SQLiteDatabase>, SQLiteError> connect(const QString& path, int flags);
    [[nodiscard]] Result<Done, SQLiteError> configure();
    [[nodiscard]] Result<Statement, SQLiteError> prepare(const QString& sql, const QList<SQLValue>& parameters);
    [[nodiscard]] Result<Done, SQLiteError> bind(
        Statement& statement, const QList<SQLValue>& parameters, const QString& sql);
    [[nodiscard]] SQLiteError failure(int code, const QString& sql) const;
    /// Takes the statement out of the cache (so that a nested call with the same text compiles its
    /// own) or compiles it.
    [[nodiscard]] Result<sqlite3_stmt*, SQLiteError> checkOut(const QString& sql);
    /// Resets the statement and keeps it for the next call with the same text.
    void checkIn(const QString& sql, sqlite3_stmt* statement);

    std::recursive_mutex m_lock;
    sqlite3* m_handle = nullptr;
    QString m_path;
    QHash<QString, CachedStatement> m_statements; ///< idle statements by SQL text, under `m_lock`
    quint64 m_uses = 0;
};

template <typename Body> auto SQLiteDatabase::transaction(Body&& body) -> std::invoke_result_t<Body&>
{
    using Outcome = std::invoke_result_t<Body&>;
    std::lock_guard guard(m_lock);
    if (Result<Done, SQLiteError> begun = execute(QStringLiteral("BEGIN IMMEDIATE TRANSACTION;")); !begun)
        return Outcome(begun.error());
    Outcome outcome = body();
    if (outcome) {
        Result<Done, SQLiteError> committed = execute(QStringLiteral("COMMIT;"));
        if (committed)
            return outcome;
        outcome = Outcome(committed.error());
    }
    // The first error is the one worth reporting; a failing rollback adds nothing to it.
    (void)execute(QStringLiteral("ROLLBACK;"));
    return outcome;
}
