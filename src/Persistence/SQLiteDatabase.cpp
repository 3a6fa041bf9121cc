#include "Persistence/SQLiteDatabase.h"

#include "Platform/PrivateFile.h"

#include <QAnyStringView>
#include <QUtf8StringView>
#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace {

const QString OpenFailureText = QStringLiteral("impossible d'ouvrir la base");
const QString UnknownFailureText = QStringLiteral("erreur inconnue");

constexpr int OpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
// A reader is used by one thread at a time: SQLite's own mutex would be taken on every column read.
constexpr int ReaderFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
constexpr int BusyTimeoutMilliseconds = 5000;

// `before` is the same column of the previous row: a text equal to it shares its string (a title's
// id down its files, a kind, a state), which saves the copy and its memory.
SQLValue columnValue(sqlite3_stmt* statement, int column, const SQLValue* before)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return SQLValue::integer(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return SQLValue::real(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        if (!text)
            return SQLValue::null();
        const QUtf8StringView bytes(text, sqlite3_column_bytes(statement, column));
        if (const QString* previous = before ? before->asText() : nullptr;
            previous && QAnyStringView::equal(*previous, bytes))
            return *before;
        return SQLValue::text(bytes.toString());
    }
    case SQLITE_BLOB: {
        // SQLite gives no pointer for a zero-length blob: it reads back as NULL.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        if (!bytes)
            return SQLValue::null();
        return SQLValue::blob(QByteArray(bytes, sqlite3_column_bytes(statement, column)));
    }
    default:
        return SQLValue::null();
    }
}

// Not an in-memory or URI name, which name no file of their own.
bool isFilePath(const QString& path)
{
    return !path.isEmpty() && !path.startsWith(QLatin1Char(':')) && !path.startsWith(QStringLiteral("file:"));
}

Row::Columns columnNames(sqlite3_stmt* statement)
{
    auto names = std::make_shared<QHash<QString, qsizetype>>();
    const int count = sqlite3_column_count(statement);
    for (int column = 0; column < count; ++column)
        names->insert(QString::fromUtf8(sqlite3_column_name(statement, column)), column);
    return names;
}

} // namespace

/// A compiled statement in use by one call; it goes back to its connection's cache, reset, when the
/// call ends.
class SQLiteDatabase::Statement
{
public:
    Statement(SQLiteDatabase& owner, QString sql, sqlite3_stmt* handle)
        : m_owner(&owner)
        , m_sql(std::move(sql))
        , m_handle(handle)
    {
    }
    Statement(Statement&& other) noexcept
        : m_owner(other.m_owner)
        , m_sql(std::move(other.m_sql))
        , m_handle(std::exchange(other.m_handle, nullptr))
        , m_bound(std::move(other.m_bound)) // the bytes stay where SQLite was told they are
    {
    }
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement()
    {
        if (m_handle)
            m_owner->checkIn(m_sql, m_handle);
    }

    [[nodiscard]] sqlite3_stmt* handle() const { return m_handle; }

    /// Keeps the bytes of a bound value until the statement is reset, so that SQLite can read them
    /// in place rather than copy them.
    [[nodiscard]] const char* keep(QByteArray bytes)
    {
        m_bound.append(std::move(bytes));
        return m_bound.constLast().constData();
    }

private:
    SQLiteDatabase* m_owner;
    QString m_sql;
    sqlite3_stmt* m_handle = nullptr;
    QList<QByteArray> m_bound; ///< released after the reset, which clears the bindings
};

SQLiteDatabase::SQLiteDatabase(QString path)
    : m_path(std::move(path))
{
}

SQLiteDatabase::~SQLiteDatabase()
{
    for (const CachedStatement& cached : std::as_const(m_statements))
        sqlite3_finalize(cached.handle);
    sqlite3_close_v2(m_handle);
}

Result<std::unique_ptr<SQLiteDatabase>, SQLiteError> SQLiteDatabase::open(const QString& path)
{
    // SQLite would create the file with the umask's mode; made first, it keeps 0600, and SQLite
    // gives the same mode to the -wal and -shm files it creates beside it. A failure here is
    // SQLite's to report when it opens the path.
    if (isFilePath(path))
        (void)PrivateFile::create(path);
    auto database = connect(path, OpenFlags);
    if (!database)
        return database;
    if (Result<Done, SQLiteError> configured = (*database)->configure(); !configured)
        return configured.error(); // the half-built connection closes with `database`
    return database;
}

Result<std::unique_ptr<SQLiteDatabase>, SQLiteError> SQLiteDatabase::openReader(const QString& path)
{
    if (!isFilePath(path))
        return SQLiteError { SQLITE_CANTOPEN, OpenFailureText, std::nullopt };
    auto database = connect(path, ReaderFlags);
    if (database)
        sqlite3_busy_timeout((*database)->m_handle, BusyTimeoutMilliseconds);
    return database;
}

Result<std::unique_ptr<SQLiteDatabase>, SQLiteError> SQLiteDatabase::connect(const QString& path, int flags)
{
    std::unique_ptr<SQLiteDatabase> database(new SQLiteDatabase(path));
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (code != SQLITE_OK || !handle) {
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : OpenFailureText;
        sqlite3_close_v2(handle);
        return SQLiteError { code, message, std::nullopt };
    }
    database->m_handle = handle;
    return database;
}

Result<Done, SQLiteError> SQLiteDatabase::configure()
{
    sqlite3_busy_timeout(m_handle, BusyTimeoutMilliseconds);
    for (const char* pragma :
        { "PRAGMA journal_mode = WAL;", "PRAGMA synchronous = NORMAL;", "PRAGMA foreign_keys = ON;" }) {
        if (Result<Done, SQLiteError> done = execute(QString::fromLatin1(pragma)); !done)
            return done;
    }
    return Done {};
}

SQLiteError SQLiteDatabase::failure(int code, const QString& sql) const
{
    const char* message = m_handle ? sqlite3_errmsg(m_handle) : nullptr;
    return SQLiteError { code, message ? QString::fromUtf8(message) : UnknownFailureText, sql };
}

Result<Done, SQLiteError> SQLiteDatabase::execute(const QString& sql)
{
    std::lock_guard guard(m_lock);
    char* message = nullptr;
    const int code = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (code == SQLITE_OK)
        return Done {};
    SQLiteError error { code, message ? QString::fromUtf8(message) : UnknownFailureText, sql };
    sqlite3_free(message);
    return error;
}

Result<sqlite3_stmt*, SQLiteError> SQLiteDatabase::checkOut(const QString& sql)
{
    if (const auto cached = m_statements.constFind(sql); cached != m_statements.cend()) {
        sqlite3_stmt* handle = cached->handle;
        m_statements.erase(cached);
        return handle;
    }
    sqlite3_stmt* handle = nullptr;
    const QByteArray text = sql.toUtf8();
    // Only the first statement of the text is compiled; anything after it is ignored.
    const int code
        = sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(handle);
        return failure(code, sql);
    }
    return handle;
}

void SQLiteDatabase::checkIn(const QString& sql, sqlite3_stmt* statement)
{
    // Reset at once: a statement left stepping would hold its read snapshot and its table locks.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (m_statements.contains(sql)) {
        sqlite3_finalize(statement); // a nested call's twin: one copy is enough
        return;
    }
    if (m_statements.size() >= StatementCacheCapacity) {
        const auto oldest = std::min_element(m_statements.begin(), m_statements.end(),
            [](const CachedStatement& a, const CachedStatement& b) { return a.lastUse < b.lastUse; });
        sqlite3_finalize(oldest->handle);
        m_statements.erase(oldest);
    }
    m_statements.insert(sql, CachedStatement { statement, ++m_uses });
}

qsizetype SQLiteDatabase::cachedStatementCount()
{
    std::lock_guard guard(m_lock);
    return m_statements.size();
}

Result<SQLiteDatabase::Statement, SQLiteError> SQLiteDatabase::prepare(
    const QString& sql, const QList<SQLValue>& parameters)
{
    Result<sqlite3_stmt*, SQLiteError> handle = checkOut(sql);
    if (!handle)
        return handle.error();
    Statement statement(*this, sql, *handle);
    if (Result<Done, SQLiteError> bound = bind(statement, parameters, sql); !bound)
        return bound.error();
    return statement;
}

Result<Done, SQLiteError> SQLiteDatabase::bind(
    Statement& statement, const QList<SQLValue>& parameters, const QString& sql)
{
    sqlite3_stmt* handle = statement.handle();
    for (int index = 1; const SQLValue& parameter : parameters) {
        int code = SQLITE_OK;
        if (const qint64* integer = parameter.asInteger()) {
            code = sqlite3_bind_int64(handle, index, *integer);
        } else if (const double* real = parameter.asReal()) {
            code = sqlite3_bind_double(handle, index, *real);
        } else if (const QString* text = parameter.asText()) {
            // Bound with its length, so a text holding NUL characters is kept whole.
            QByteArray bytes = text->toUtf8();
            const auto size = sqlite3_uint64(bytes.size());
            code = sqlite3_bind_text64(
                handle, index, statement.keep(std::move(bytes)), size, SQLITE_STATIC, SQLITE_UTF8);
        } else if (const QByteArray* blob = parameter.asBlob()) {
            // A pointer is always given, so an empty buffer is a zero-length blob rather than NULL.
            const char* bytes = blob->isEmpty() ? "" : statement.keep(*blob);
            code = sqlite3_bind_blob64(handle, index, bytes, sqlite3_uint64(blob->size()), SQLITE_STATIC);
        } else {
            code = sqlite3_bind_null(handle, index);
        }
        if (code != SQLITE_OK)
            return failure(code, sql);
        ++index;
    }
    return Done {};
}

Result<qint64, SQLiteError> SQLiteDatabase::run(const QString& sql, const QList<SQLValue>& parameters)
{
    std::lock_guard guard(m_lock);
    Result<Statement, SQLiteError> statement = prepare(sql, parameters);
    if (!statement)
        return statement.error();
    const int code = sqlite3_step(statement->handle());
    // A statement that yields rows has done its work once its first row comes.
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        return failure(code, sql);
    return qint64(sqlite3_changes64(m_handle));
}

Result<QList<Row>, SQLiteError> SQLiteDatabase::query(const QString& sql, const QList<SQLValue>& parameters)
{
    QList<Row> rows;
    Result<Done, SQLiteError> done = forEachRow(sql, parameters, [&](const Row& row) { rows.append(row); });
    if (!done)
        return done.error();
    return rows;
}

Result<Done, SQLiteError> SQLiteDatabase::forEachRow(
    const QString& sql, const QList<SQLValue>& parameters, const std::function<void(const Row&)>& visit)
{
    std::lock_guard guard(m_lock);
    Result<Statement, SQLiteError> statement = prepare(sql, parameters);
    if (!statement)
        return statement.error();
    sqlite3_stmt* handle = statement->handle();
    const Row::Columns names = columnNames(handle);
    const int columnCount = sqlite3_column_count(handle);
    int code = SQLITE_ROW;
    // Two lists serve every row in turn: one read, the other the row before it. A visitor that
    // keeps a row shares its list, which the next row then leaves alone and replaces.
    QList<SQLValue> values;
    QList<SQLValue> previous;
    values.reserve(columnCount);
    while ((code = sqlite3_step(handle)) == SQLITE_ROW) {
        for (int column = 0; column < columnCount; ++column)
            values.append(columnValue(handle, column, previous.isEmpty() ? nullptr : &previous.at(column)));
        visit(Row(names, values));
        values.swap(previous);
        values.clear();
    }
    if (code != SQLITE_DONE)
        return failure(code, sql);
    return Done {};
}

int SQLiteDatabase::userVersion()
{
    const Result<QList<Row>, SQLiteError> rows = query(QStringLiteral("PRAGMA user_version;"));
    if (!rows || rows->isEmpty())
        return 0;
    return int(rows->constFirst().int64(QStringLiteral("user_version")).value_or(0));
}

void SQLiteDatabase::setUserVersion(int version)
{
    (void)execute(QStringLiteral("PRAGMA user_version = %1;").arg(version));
}
