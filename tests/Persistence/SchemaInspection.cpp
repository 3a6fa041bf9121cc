/*
 * Reads a database's schema back from SQLite's own catalogue and turns it into plain values that
 * can be compared directly. The schema queries pass through one helper that treats a failed query
 * as no rows, so an empty answer can mean either nothing there or an error. Nothing is cached:
 * each call queries the connection it is given.
 */
#include "SchemaInspection.h"

namespace SchemaInspection {
namespace {

QList<Row> rows(SQLiteDatabase& db, const QString& sql, const QList<SQLValue>& parameters = {})
{
    auto result = db.query(sql, parameters);
    return result ? *result : QList<Row> {};
}

} // namespace

QStringList tables(SQLiteDatabase& db)
{
    QStringList names;
    // Views and indexes are left out by the type, and SQLite's internal tables, such as
    // sqlite_sequence, by the name filter.
    for (const Row& row : rows(db,
             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                            "AND name NOT LIKE 'sqlite_%' ORDER BY name;")))
        names.append(row.text(QStringLiteral("name")).value_or(QString()));
    return names;
}

QList<ColumnInfo> columns(SQLiteDatabase& db, const QString& table)
{
    QList<ColumnInfo> result;
    for (const Row& row : rows(db, QStringLiteral("SELECT * FROM pragma_table_info(?);"), { SQLValue::text(table) })) {
        result.append({ row.text(QStringLiteral("name")).value_or(QString()),
            row.text(QStringLiteral("type")).value_or(QString()), row.boolean(QStringLiteral("notnull")),
            row.text(QStringLiteral("dflt_value")).value_or(QString()),
            int(row.int64(QStringLiteral("pk")).value_or(0)) });
    }
    return result;
}

QList<ForeignKeyInfo> foreignKeys(SQLiteDatabase& db, const QString& table)
{
    QList<ForeignKeyInfo> result;
    // "from" is an SQL keyword, so it must stay quoted to be read as a column. A composite key
    // gives one entry per column.
    for (const Row& row : rows(db, QStringLiteral("SELECT * FROM pragma_foreign_key_list(?) ORDER BY \"from\";"),
             { SQLValue::text(table) })) {
        result.append({ row.text(QStringLiteral("from")).value_or(QString()),
            row.text(QStringLiteral("table")).value_or(QString()), row.text(QStringLiteral("to")).value_or(QString()),
            row.text(QStringLiteral("on_delete")).value_or(QString()) });
    }
    return result;
}

QStringList indexes(SQLiteDatabase& db)
{
    QStringList result;
    const QString list = QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' "
                                        "AND name NOT LIKE 'sqlite_autoindex%' ORDER BY name;");
    // The indexes SQLite creates itself for UNIQUE and PRIMARY KEY constraints are filtered out,
    // since their names are generated.
    for (const Row& index : rows(db, list)) {
        const QString name = index.text(QStringLiteral("name")).value_or(QString());
        QStringList keyColumns;
        // index_xinfo is needed for the sort direction, which index_info lacks. It also lists
        // auxiliary columns such as the rowid, which key = 1 drops.
        for (const Row& column : rows(db,
                 QStringLiteral("SELECT name, desc FROM pragma_index_xinfo(?) WHERE key = 1 "
                                "ORDER BY seqno;"),
                 { SQLValue::text(name) })) {
            keyColumns.append(column.text(QStringLiteral("name")).value_or(QString())
                + (column.boolean(QStringLiteral("desc")) ? QStringLiteral(" DESC") : QString()));
        }
        // An index i on t over a and b descending gives "i ON t(a, b DESC)". Passing all three
        // texts to one arg call keeps a percent sign in a name from being substituted again.
        result.append(QStringLiteral("%1 ON %2(%3)")
                          .arg(name, index.text(QStringLiteral("tbl_name")).value_or(QString()),
                              keyColumns.join(QStringLiteral(", "))));
    }
    return result;
}

qint64 count(SQLiteDatabase& db, const QString& table)
{
    // An identifier cannot be a bound parameter, so the name goes into the SQL text. COUNT(*)
    // gives a row even for an empty table, so 0 means empty and -1 means the query failed.
    const QList<Row> result = rows(db, QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\";").arg(table));
    return result.isEmpty() ? -1 : result.constFirst().int64(QStringLiteral("n")).value_or(-1);
}

} // namespace SchemaInspection
