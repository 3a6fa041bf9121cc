#pragma once

#include "Models/Result.h"
#include "Persistence/SQLiteDatabase.h"

#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

class Clock;

/// The library's SQLite store: titles, files, progress, the account's marks, history, collections
/// and a small key-value table. Made once by the composition root; other services run their own
/// statements on `db()`, which serialises everything under its lock.
class VimboDatabase
{
public:
    /// "vimbo.sqlite" in the program's support folder.
    [[nodiscard]] static QString defaultURL();

    /// Creates the parent folders, opens the file and brings its schema up to date. Fails when the
    /// folder cannot be made, the file cannot be opened, or a migration step fails (the file then
    /// keeps the schema it had before that step).
    [[nodiscard]] static Result<std::unique_ptr<VimboDatabase>, SQLiteError> open(const QString& fileURL, Clock& clock);

    VimboDatabase(const VimboDatabase&) = delete;
    VimboDatabase& operator=(const VimboDatabase&) = delete;

    [[nodiscard]] SQLiteDatabase& db() { return *m_db; }
    /// The database file's path.
    [[nodiscard]] const QString& fileURL() const { return m_fileURL; }

    /// The signed-in account that user data and collections belong to; "" when signed out.
    [[nodiscard]] QString account() const;
    void setAccount(const QString& account);

    /// The value stored under `key`, or none (also when it cannot be read).
    [[nodiscard]] std::optional<QString> value(const QString& key);
    /// Stores `value` under `key`; none removes the key. A failure leaves the table as it was.
    void setValue(const std::optional<QString>& value, const QString& key);

    /// Size of the main database file in bytes (not its WAL or shared-memory files); 0 when unknown.
    [[nodiscard]] qint64 databaseSize() const;

private:
    VimboDatabase(QString fileURL, std::unique_ptr<SQLiteDatabase> db, Clock& clock);

    std::unique_ptr<SQLiteDatabase> m_db;
    QString m_fileURL;
    Clock& m_clock;
    mutable QMutex m_accountLock;
    QString m_account;
};
