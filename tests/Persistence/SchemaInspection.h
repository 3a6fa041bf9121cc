#pragma once

#include "Persistence/SQLiteDatabase.h"

#include <QList>
#include <QString>
#include <map>
#include <ostream>

/// One column as PRAGMA table_info describes it.
struct ColumnInfo
{
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue; ///< the default's SQL text; empty when there is none
    int primaryKey = 0; ///< position in the primary key, 0 when not part of it

    bool operator==(const ColumnInfo&) const = default;
    bool operator<(const ColumnInfo& other) const { return name < other.name; }
};

inline std::ostream& operator<<(std::ostream& out, const ColumnInfo& column)
{
    return out << column.name.toStdString() << ' ' << column.type.toStdString() << (column.notNull ? " NOT NULL" : "")
               << " default[" << column.defaultValue.toStdString() << "] pk" << column.primaryKey;
}

/// A reference from one column to another table, as PRAGMA foreign_key_list gives it.
struct ForeignKeyInfo
{
    QString from;
    QString table;
    QString to;
    QString onDelete;

    bool operator==(const ForeignKeyInfo&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ForeignKeyInfo& key)
{
    return out << key.from.toStdString() << " -> " << key.table.toStdString() << '(' << key.to.toStdString() << ") "
               << key.onDelete.toStdString();
}

/// Reads a file's tables, columns, references and indexes, to compare them with what they should be.
namespace SchemaInspection {

[[nodiscard]] QStringList tables(SQLiteDatabase& db);
[[nodiscard]] QList<ColumnInfo> columns(SQLiteDatabase& db, const QString& table);
[[nodiscard]] QList<ForeignKeyInfo> foreignKeys(SQLiteDatabase& db, const QString& table);
/// Every named index as "name ON table(column [DESC], …)".
[[nodiscard]] QStringList indexes(SQLiteDatabase& db);
[[nodiscard]] qint64 count(SQLiteDatabase& db, const QString& table);

} // namespace SchemaInspection
