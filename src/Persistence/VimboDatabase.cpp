/*
 * Opens the SQLite file behind the store, remembers which account is signed in, and looks after
 * the key-value table and the file's size on disk. A store is built only once its folder,
 * connection and schema are ready, in that order, so callers never receive one whose migration
 * failed. The account sits under its own mutex, while stored data goes through the connection.
 */
#include "Persistence/VimboDatabase.h"

#include "Persistence/LibrarySchema.h"
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/PrivateFile.h"

#include <QFileInfo>
#include <sqlite3.h>

QString VimboDatabase::defaultURL()
{
    return AppPaths::supportDirectory() + QStringLiteral("/vimbo.sqlite");
}

VimboDatabase::VimboDatabase(QString fileURL, std::unique_ptr<SQLiteDatabase> db, Clock& clock)
    : m_db(std::move(db))
    , m_fileURL(std::move(fileURL))
    , m_clock(clock)
{
}

Result<std::unique_ptr<VimboDatabase>, DatabaseError> VimboDatabase::open(const QString& fileURL, Clock& clock)
{
    const auto failed = [](DatabaseError error) {
        qCWarning(lcDatabase).noquote() << QStringLiteral("Base de données inutilisable : ") + error.description()
                                        << error.cause.description();
        return error;
    };
    const QString folder = QFileInfo(fileURL).absolutePath();
    // No SQLite call has been made yet, so the folder's failure borrows SQLITE_CANTOPEN as its
    // code and carries the folder's own message.
    if (Result<Done, QString> made = PrivateFile::makeFolder(folder); !made)
        return failed(
            { DatabaseError::Kind::folder, fileURL, SQLiteError { SQLITE_CANTOPEN, made.error(), std::nullopt }, 0 });
    auto db = SQLiteDatabase::open(fileURL);
    if (!db)
        return failed(DatabaseError::opening(fileURL, db.error()));
    if (Result<Done, DatabaseError> migrated = LibrarySchema::migrate(**db); !migrated)
        return failed(migrated.error());
    // The constructor is private, which std::make_unique cannot reach, hence the plain `new`.
    return std::unique_ptr<VimboDatabase>(new VimboDatabase(fileURL, std::move(*db), clock));
}

Result<std::unique_ptr<VimboDatabase>, SQLiteError> VimboDatabase::openReader() const
{
    auto db = SQLiteDatabase::openReader(m_fileURL);
    if (!db)
        return db.error();
    // No migration runs here: the schema was brought up to date by `open`. The reader shares this
    // store's clock, which must outlive both, and takes the account as it is now; a later
    // `setAccount` here does not reach it.
    std::unique_ptr<VimboDatabase> reader(new VimboDatabase(m_fileURL, std::move(*db), m_clock));
    reader->setAccount(account());
    return reader;
}

QString VimboDatabase::account() const
{
    QMutexLocker guard(&m_accountLock);
    return m_account;
}

void VimboDatabase::setAccount(const QString& account)
{
    QMutexLocker guard(&m_accountLock);
    m_account = account;
}

std::optional<QString> VimboDatabase::value(const QString& key)
{
    const auto rows
        = m_db->query(QStringLiteral("SELECT value FROM kv WHERE key = ? LIMIT 1;"), { SQLValue::text(key) });
    // A failed query and an absent key give the same answer.
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->constFirst().text(QStringLiteral("value"));
}

void VimboDatabase::setValue(const std::optional<QString>& value, const QString& key)
{
    if (value) {
        (void)m_db->run(QStringLiteral("INSERT INTO kv (key, value) VALUES (?,?) "
                                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value;"),
            { SQLValue::text(key), SQLValue::text(*value) });
    } else {
        (void)m_db->run(QStringLiteral("DELETE FROM kv WHERE key = ?;"), { SQLValue::text(key) });
    }
}

VimboDatabase::Outcome<Done> VimboDatabase::compact() const
{
    // SQLite refuses VACUUM inside an open transaction; a separate connection cannot have one
    // begun through `m_db`.
    auto connection = SQLiteDatabase::open(m_fileURL);
    if (!connection)
        return connection.error();
    SQLiteDatabase& own = **connection;
    if (Outcome<Done> vacuumed = own.execute(QStringLiteral("VACUUM;")); !vacuumed)
        return vacuumed;
    // The rewritten pages sit in the write-ahead log, as large as the file: copied back and the log
    // emptied now, while writers still wait, rather than left for a later write.
    return own.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
}

qint64 VimboDatabase::databaseSize() const
{
    // In WAL mode the latest writes sit in the log until a checkpoint copies them back.
    qint64 bytes = 0;
    // The empty suffix stands for the main file. A main file of 4096 bytes with a log of 8192 and
    // no index gives 12288.
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        const QFileInfo file(m_fileURL + suffix);
        if (file.exists())
            bytes += file.size();
    }
    return bytes;
}
