// The REST layer's subset: the vimbo_ tables and procedures found in the catalog, filters "eq.",
// "in.(…)" and "is.", each after "not." too, and "or=(…)" / "and=(…)" trees of them, "order",
// "limit", "select=*", upserts merging on "on_conflict" or the primary key. Identifiers come only
// from the catalog, quoted; every value is a bound parameter.

#include "PeerContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

using Parameters = QList<std::optional<QByteArray>>;

// A quote inside the name is doubled, so it can't end the identifier: a"b becomes "a""b".
QByteArray quoted(const QString& identifier)
{
    return '"' + identifier.toUtf8().replace('"', "\"\"") + '"';
}

void refuse(httplib::Response& response, int status, const char* code, const QString& message)
{
    refuseRequest(response, status, QString::fromLatin1(code), message);
}

/// A text array literal for "= ANY": every element quoted.
QByteArray arrayLiteral(const QStringList& values)
{
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslash
    // put before a quote would itself be doubled and the quote would end the element. The values 1
    // and a"b give {"1","a\"b"}.
    QByteArrayList elements;
    for (const QString& value : values)
        elements.append('"' + value.toUtf8().replace('\\', "\\\\").replace('"', "\\\"") + '"');
    return '{' + elements.join(',') + '}';
}

/// The WHERE, ORDER BY and LIMIT clauses of the query; false after answering 400.
struct Clauses
{
    // Joined with AND by where(). Each condition refers to its values as $1, $2… by their place in
    // `parameters`, so that list may only grow at its end once a condition is made.
    QByteArrayList conditions;
    // `order` and `limit` carry their own leading space and stay empty when not asked for, so a
    // statement can append them as they are.
    QByteArray order;
    QByteArray limit;
    // Columns checked against the table; when empty, insert() falls back on the primary key.
    QStringList onConflict;
    Parameters parameters;
};

/// The items of a logic tree's list, split at the commas outside parentheses.
QStringList treeItems(const QString& list)
{
    QStringList items;
    // Only a comma at depth 0 separates items: "a.eq.1,or(b.eq.2,c.eq.3)" gives two, since the
    // second comma is met at depth 1. The same rule keeps the list of an "in.(1,2)" whole.
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype at = 0; at < list.size(); ++at) {
        const QChar c = list.at(at);
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        if (c == u',' && depth == 0) {
            items.append(list.mid(start, at - start));
            start = at + 1;
        }
    }
    // The last item has no comma after it, so it is added here; an empty item is kept and later
    // refused by treeItem() for want of a dot.
    items.append(list.mid(start));
    return items;
}

/// Filters of the REST layer's syntax read into SQL conditions, their values bound in `parameters`;
/// none after a refusal, which `code` and `message` say.
class FilterReader
{
public:
    // Both references are kept, so the table and the parameter list must outlive the reader. The
    // list is shared with the clauses, which lets the numbering run on from one filter to the
    // next.
    FilterReader(const PeerTable& table, Parameters& parameters)
        : m_table(table)
        , m_parameters(parameters)
    {
    }

    /// "eq.v", "in.(a,b)" or "is.null|true|false" on a column, each possibly after "not.".
    std::optional<QByteArray> column(const QString& name, const QString& filter)
    {
        // This check comes before any SQL is built: past it, the name is known to be a column from
        // the catalog.
        if (!m_table.columnTypes.contains(name))
            return fail("42703", QStringLiteral("column %1 does not exist").arg(name));
        // The rest of the filter is read by the same method, so "not.eq.5" on id becomes NOT ("id"
        // = CAST($1 AS type)), and a refusal inside passes through unchanged.
        if (filter.startsWith(QLatin1String("not."))) {
            const std::optional<QByteArray> negated = column(name, filter.mid(4));
            return negated ? std::optional("NOT (" + *negated + ")") : std::nullopt;
        }
        static const QRegularExpression inList(QStringLiteral(R"(^in\.\((.*)\)$)"));
        static const QHash<QString, QByteArray> truths { { QStringLiteral("null"), "NULL" },
            { QStringLiteral("true"), "TRUE" }, { QStringLiteral("false"), "FALSE" } };
        // The values are bound as text, so each is cast to the column's type as the catalog spells
        // it. That keeps the comparison in the column's own type.
        const QByteArray type = m_table.columnTypes.value(name).toUtf8();
        if (filter.startsWith(QLatin1String("eq.")))
            return quoted(name) + " = CAST(" + bind(filter.mid(3).toUtf8()) + " AS " + type + ")";
        // The whole list travels as one array parameter, whatever its length: "in.(1,2)" binds
        // {"1","2"} and compares with ANY.
        if (const QRegularExpressionMatch match = inList.match(filter); match.hasMatch())
            return quoted(name) + " = ANY(CAST(" + bind(arrayLiteral(match.captured(1).split(QLatin1Char(','))))
                + " AS " + type + "[]))";
        // SQL takes a keyword after IS, not a parameter, so the word is looked up in a fixed table
        // and the request's own text stays out of the statement.
        if (filter.startsWith(QLatin1String("is.")) && truths.contains(filter.mid(3)))
            return quoted(name) + " IS " + truths.value(filter.mid(3));
        return fail("PGRST100", QStringLiteral("failed to parse filter (%1)").arg(filter));
    }

    /// "(item,item…)" joined by `junction` ("and" or "or"): each item a column's filter
    /// ("column.eq.v") or a tree of its own ("and(…)", "or(…)"), each possibly after "not.".
    std::optional<QByteArray> tree(const QString& junction, const QString& list)
    {
        // The size test refuses "()", which would otherwise pass the two tests before it and leave
        // an empty condition.
        if (!list.startsWith(u'(') || !list.endsWith(u')') || list.size() < 3)
            return fail("PGRST100", QStringLiteral("failed to parse logic tree (%1)").arg(list));
        QByteArrayList parts;
        // Only the outer parentheses are taken off; those of nested trees stay for treeItem(),
        // which hands them back to tree().
        for (const QString& item : treeItems(list.mid(1).chopped(1))) {
            const std::optional<QByteArray> part = treeItem(item);
            if (!part)
                return std::nullopt;
            parts.append(*part);
        }
        // The parentheses keep the junction together once the condition is joined to others:
        // without them, a OR b AND c would bind as a OR (b AND c).
        return "(" + parts.join(junction == QLatin1String("or") ? " OR " : " AND ") + ")";
    }

    QByteArray code;
    QString message;

private:
    std::optional<QByteArray> treeItem(const QString& item)
    {
        const bool negated = item.startsWith(QLatin1String("not."));
        const QString body = negated ? item.mid(4) : item;
        for (const QString& junction : { QStringLiteral("and"), QStringLiteral("or") }) {
            if (body.startsWith(junction + u'(')) {
                const std::optional<QByteArray> condition = tree(junction, body.mid(junction.size()));
                // A tree comes back in its own parentheses, so NOT covers all of it. An empty
                // condition is passed on as the refusal it is.
                return condition && negated ? std::optional("NOT " + *condition) : condition;
            }
        }
        // The first dot parts the column from its filter: "age.not.eq.5" gives age and "not.eq.5",
        // whose negation column() reads.
        const qsizetype dot = item.indexOf(u'.');
        // Covers both a missing dot (-1) and an empty column name (0).
        if (dot <= 0)
            return fail("PGRST100", QStringLiteral("failed to parse logic tree (%1)").arg(item));
        return column(item.left(dot), item.mid(dot + 1));
    }

    QByteArray bind(const QByteArray& value)
    {
        // The value is appended first, because placeholders count from 1: the first value makes
        // the size 1 and is named $1.
        m_parameters.append(value);
        return '$' + QByteArray::number(m_parameters.size());
    }

    // Records the reason and returns nullopt, so that a caller can refuse in one return statement.
    // parseQuery() reads `code` and `message` after the empty result.
    std::nullopt_t fail(const QByteArray& refusal, const QString& text)
    {
        code = refusal;
        message = text;
        return std::nullopt;
    }

    const PeerTable& m_table;
    Parameters& m_parameters;
};

/// " LIMIT n" from the item's value; false after answering 400.
bool readLimit(const QString& value, QByteArray& clause, httplib::Response& response)
{
    bool whole = false;
    const int count = value.toInt(&whole);
    // toInt clears `whole` on empty, non-numeric and overflowing text alike. Zero is accepted and
    // asks for no rows. The clause is written from the parsed number, not from the request's text,
    // so it needs no parameter.
    if (!whole || count < 0)
        return refuse(response, 400, "PGRST100", QStringLiteral("limit: ") + value), false;
    clause = " LIMIT " + QByteArray::number(count);
    return true;
}

// Sorts the query items into clauses and stops at the first one it refuses, with the response
// already written. A repeated filter adds another condition, so both must hold; a repeated "limit"
// or "order" replaces the earlier one.
bool parseQuery(const httplib::Request& request, const PeerTable& table, Clauses& clauses, httplib::Response& response)
{
    static const QRegularExpression orderItem(QStringLiteral(R"(^(\w+)(?:\.(asc|desc))?$)"));
    FilterReader filters(table, clauses.parameters);
    for (const auto& [key, rawValue] : request.params) {
        const QString name = QString::fromStdString(key);
        const QString value = QString::fromStdString(rawValue);
        if (name == QLatin1String("select")) {
            if (value != QLatin1String("*"))
                return refuse(response, 400, "PGRST100", QStringLiteral("the test peer reads select=* only")), false;
        } else if (name == QLatin1String("limit")) {
            if (!readLimit(value, clauses.limit, response))
                return false;
        } else if (name == QLatin1String("order")) {
            QByteArrayList items;
            // A missing direction means ascending: "name.desc,age" gives ORDER BY "name" DESC,
            // "age" ASC. One bad item refuses the whole list.
            for (const QString& item : value.split(QLatin1Char(','))) {
                const QRegularExpressionMatch match = orderItem.match(item);
                if (!match.hasMatch() || !table.columnTypes.contains(match.captured(1)))
                    return refuse(response, 400, "PGRST100", QStringLiteral("order: ") + item), false;
                items.append(
                    quoted(match.captured(1)) + (match.captured(2) == QLatin1String("desc") ? " DESC" : " ASC"));
            }
            clauses.order = " ORDER BY " + items.join(", ");
        } else if (name == QLatin1String("on_conflict")) {
            clauses.onConflict = value.split(QLatin1Char(','));
            for (const QString& column : std::as_const(clauses.onConflict)) {
                if (!table.columnTypes.contains(column))
                    return refuse(response, 400, "PGRST100", QStringLiteral("on_conflict: ") + column), false;
            }
        } else {
            // Whatever key is left is taken as a column name, so a misspelt or unsupported option
            // is refused as an unknown column instead of being ignored.
            const std::optional<QByteArray> condition = name == QLatin1String("or") || name == QLatin1String("and")
                ? filters.tree(name, value)
                : filters.column(name, value);
            if (!condition)
                return refuse(response, 400, filters.code.constData(), filters.message), false;
            clauses.conditions.append(*condition);
        }
    }
    return true;
}

// Gives an empty text without conditions, which makes the statement cover the whole table; table()
// therefore refuses a PATCH or DELETE that has none before it gets here.
QByteArray where(const Clauses& clauses)
{
    return clauses.conditions.isEmpty() ? QByteArray() : " WHERE " + clauses.conditions.join(" AND ");
}

/// The body's rows, all with the same keys, all columns of the table; none after answering 400.
std::optional<QJsonArray> rowsOf(
    const httplib::Request& request, const PeerTable& table, QStringList& keys, httplib::Response& response)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
    // A single object is treated as a list of one. Invalid JSON gives an empty array here, which
    // the next test tells apart from a real "[]".
    const QJsonArray rows = document.isObject() ? QJsonArray { document.object() } : document.array();
    if (!document.isObject() && !document.isArray())
        return refuse(response, 400, "PGRST102", QStringLiteral("Empty or invalid json")), std::nullopt;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // QJsonObject lists its keys sorted, so {"b":1,"a":2} and {"a":3,"b":4} match. One column
        // list can then serve all the rows.
        QStringList rowKeys = rows[i].toObject().keys();
        if (!rows[i].isObject() || (i > 0 && rowKeys != keys))
            return refuse(response, 400, "PGRST102", QStringLiteral("All object keys must match")), std::nullopt;
        keys = rowKeys;
    }
    // The keys become identifiers in the statement, so each must be a column of the table. An
    // empty array leaves `keys` empty and passes; the callers deal with that.
    for (const QString& key : std::as_const(keys)) {
        if (!table.columnTypes.contains(key))
            return refuse(response, 400, "PGRST204",
                       QStringLiteral("Could not find the '%1' column in the schema cache").arg(key)),
                   std::nullopt;
    }
    return rows;
}

QByteArray columnList(const QStringList& columns)
{
    QByteArrayList quotedColumns;
    for (const QString& column : columns)
        quotedColumns.append(quoted(column));
    return quotedColumns.join(", ");
}

// Expects SQL that yields either no row or one row whose first column is finished JSON text, which
// is sent as it is. An INSERT, UPDATE or DELETE without RETURNING yields no row, so its response
// has a status and no body.
void answer(PeerContext& peer, const PeerCaller& caller, const QByteArray& sql, const Parameters& parameters,
    int status, httplib::Response& response)
{
    const PeerDatabase::Outcome outcome = inCallerTransaction(peer, caller, sql, parameters);
    if (!outcome.ok)
        return replyError(response, outcome, caller.anonymous());
    response.status = status;
    if (!outcome.rows.isEmpty())
        response.set_content(outcome.first().toStdString(), "application/json; charset=utf-8");
}

// PostgreSQL builds the array itself. json_agg gives NULL over no rows, hence the coalesce to
// '[]'. Order and limit belong in the inner query, as they must act on the rows before these are
// gathered into one value.
void select(PeerContext& peer, const PeerCaller& caller, const QString& name, const Clauses& clauses,
    httplib::Response& response)
{
    answer(peer, caller,
        "SELECT coalesce(json_agg(t), '[]') FROM (SELECT * FROM " + quoted(name) + where(clauses) + clauses.order
            + clauses.limit + ") t",
        clauses.parameters, 200, response);
}

void insert(PeerContext& peer, const PeerCaller& caller, const QString& name, const PeerTable& table,
    const Clauses& clauses, const httplib::Request& request, httplib::Response& response)
{
    QStringList keys;
    const std::optional<QJsonArray> rows = rowsOf(request, table, keys, response);
    if (!rows)
        return;
    // "[]" and "[{}]" name no column, and an INSERT with an empty column list is not valid SQL, so
    // they are answered without a statement.
    if (rows->isEmpty() || keys.isEmpty()) {
        response.status = 201;
        return;
    }
    // All rows go as one JSON parameter, which PostgreSQL turns into records of the table's type.
    // Only the columns sent are listed, so the others take their defaults instead of the NULLs
    // that the records hold for them.
    const QByteArray columns = columnList(keys);
    QByteArray sql = "INSERT INTO " + quoted(name) + " (" + columns + ") SELECT " + columns
        + " FROM json_populate_recordset(NULL::" + quoted(name) + ", $1::json)";
    // Without this preference the INSERT stays plain, and a duplicate key comes back as the
    // database's error. With it, each column sent overwrites the existing row's value.
    if (request.get_header_value("Prefer").find("resolution=merge-duplicates") != std::string::npos) {
        QByteArrayList updates;
        for (const QString& key : std::as_const(keys))
            updates.append(quoted(key) + " = EXCLUDED." + quoted(key));
        const QStringList target = clauses.onConflict.isEmpty() ? table.key : clauses.onConflict;
        sql += " ON CONFLICT (" + columnList(target) + ") DO UPDATE SET " + updates.join(", ");
    }
    answer(peer, caller, sql, { QJsonDocument(*rows).toJson(QJsonDocument::Compact) }, 201, response);
}

void update(PeerContext& peer, const PeerCaller& caller, const QString& name, const PeerTable& table,
    const Clauses& clauses, const httplib::Request& request, httplib::Response& response)
{
    QStringList keys;
    const std::optional<QJsonArray> rows = rowsOf(request, table, keys, response);
    if (!rows)
        return;
    if (rows->size() != 1)
        return refuse(response, 400, "PGRST102", QStringLiteral("one object expected"));
    // An empty object changes nothing and would leave SET without columns, so it is answered as
    // done.
    if (keys.isEmpty()) {
        response.status = 204;
        return;
    }
    // The filters already own the first numbers, so the JSON object takes the next one: after two
    // filter values it is $3, though it stands earlier in the statement than they do.
    const QByteArray placeholder = '$' + QByteArray::number(clauses.parameters.size() + 1);
    const QByteArray columns = columnList(keys);
    Parameters parameters = clauses.parameters;
    parameters.append(QJsonDocument(rows->first().toObject()).toJson(QJsonDocument::Compact));
    // The inner SELECT reads the column names from the JSON record, not from the row being
    // updated, and assigns them all at once; columns not sent keep their values.
    answer(peer, caller,
        "UPDATE " + quoted(name) + " SET (" + columns + ") = (SELECT " + columns
            + " FROM json_populate_record(NULL::" + quoted(name) + ", " + placeholder + "::json))" + where(clauses),
        parameters, 204, response);
}

void table(PeerContext& peer, const httplib::Request& request, httplib::Response& response)
{
    const QString name = QString::fromStdString(request.matches[1]);
    if (!peer.tables.contains(name))
        return refuse(response, 404, "42P01", QStringLiteral("relation \"public.%1\" does not exist").arg(name));
    const std::optional<PeerCaller> caller = callerOf(request, peer, response);
    if (!caller)
        return;
    // The name was found above, so this lookup adds no entry to the catalog.
    const PeerTable& table = peer.tables[name];
    Clauses clauses;
    if (!parseQuery(request, table, clauses, response))
        return;
    if (request.method == "GET")
        return select(peer, *caller, name, clauses, response);
    if (request.method == "POST")
        return insert(peer, *caller, name, table, clauses, request, response);
    // As on the hosted service, a change or removal must say which rows it means.
    if (clauses.conditions.isEmpty())
        return refuse(response, 400, "21000", QStringLiteral("%1 requires a WHERE clause").arg(request.method.c_str()));
    if (request.method == "PATCH")
        return update(peer, *caller, name, table, clauses, request, response);
    // GET, POST and PATCH have returned by now, and installRest() routes only one other method
    // here: DELETE.
    answer(peer, *caller, "DELETE FROM " + quoted(name) + where(clauses), clauses.parameters, 204, response);
}

/// The " LIMIT n" of a procedure's set, its one query item; false after answering 400.
bool procedureLimit(
    const httplib::Request& request, const PeerFunction& function, QByteArray& limit, httplib::Response& response)
{
    // Without query items the loop does nothing and `limit` stays empty, which suits both kinds of
    // procedure.
    for (const auto& [key, value] : request.params) {
        if (key != "limit" || !function.returnsSet) {
            return refuse(response, 400, "PGRST100",
                       QStringLiteral("the test peer reads limit alone on a procedure's set: ")
                           + QString::fromStdString(key)),
                   false;
        }
        if (!readLimit(QString::fromStdString(value), limit, response))
            return false;
    }
    return true;
}

void procedure(PeerContext& peer, const httplib::Request& request, httplib::Response& response)
{
    const QString name = QString::fromStdString(request.matches[1]);
    const std::optional<QJsonObject> arguments = objectBody(request);
    const auto missing = [&] {
        refuse(response, 404, "PGRST202",
            QStringLiteral("Could not find the function public.%1 with these arguments in the schema cache").arg(name));
    };
    if (!peer.functions.contains(name) || !arguments)
        return missing();
    const PeerFunction& function = peer.functions[name];
    const QStringList given = arguments->keys();
    // Names are compared as sets, so the order is free but each argument must be given, even one
    // with a default in SQL: for arguments a and b, {"a":1} alone is answered 404.
    if (QSet<QString>(given.cbegin(), given.cend())
        != QSet<QString>(function.argumentTypes.keyBegin(), function.argumentTypes.keyEnd()))
        return missing();
    QByteArray limit;
    if (!procedureLimit(request, function, limit, response))
        return;
    const std::optional<PeerCaller> caller = callerOf(request, peer, response);
    if (!caller)
        return;
    QByteArrayList named;
    Parameters parameters;
    // Arguments are passed by name, so the JSON object's key order doesn't matter. The number is
    // taken before the value is appended, hence the + 1.
    for (auto it = arguments->constBegin(); it != arguments->constEnd(); ++it) {
        named.append(quoted(it.key()) + " => CAST($" + QByteArray::number(parameters.size() + 1) + " AS "
            + function.argumentTypes.value(it.key()).toUtf8() + ")");
        // A string is bound without its JSON quotes. Other values are wrapped in an array to be
        // serialized, then lose the brackets: 5 becomes [5], then 5.
        parameters.append(it->isString()
                ? it->toString().toUtf8()
                : QJsonDocument(QJsonArray { *it }).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    }
    // As the REST layer does: a set comes back as an array, a single value as that value.
    const QByteArray call = quoted(name) + "(" + named.join(", ") + ")";
    // The limit sits inside the subquery, where it cuts the set's rows and not the single
    // aggregated one. A NULL result is sent as JSON null.
    answer(peer, *caller,
        function.returnsSet ? "SELECT coalesce(json_agg(r), '[]') FROM (SELECT * FROM " + call + limit + ") r"
                            : "SELECT coalesce(to_json(" + call + "), 'null')",
        parameters, 200, response);
}

} // namespace

// The two paths don't overlap: \w+ matches no slash, so a call under rpc/ can't be taken for a
// table. loadCatalog() must have filled the catalog first, or each name is answered 404.
void installRest(httplib::Server& server, PeerContext& peer)
{
    server.Post(R"(/rest/v1/rpc/(\w+))", guarded(peer, procedure));
    const std::string tablePath = R"(/rest/v1/(\w+))";
    server.Get(tablePath, guarded(peer, table));
    server.Post(tablePath, guarded(peer, table));
    server.Patch(tablePath, guarded(peer, table));
    server.Delete(tablePath, guarded(peer, table));
}

bool loadCatalog(PeerContext& peer, QString& error)
{
    // The escaped underscore is literal in LIKE, where a bare one matches any character. The left
    // join keeps tables without a primary key, whose missing index makes the test NULL, hence the
    // coalesce to false.
    const PeerDatabase::Outcome columns
        = peer.database.exec("SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), "
                             "coalesce(a.attnum = ANY(i.indkey), false) FROM pg_class c "
                             "JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public' "
                             "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                             "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary "
                             "WHERE c.relkind = 'r' AND c.relname LIKE 'vimbo\\_%' ORDER BY c.relname, a.attnum");
    // proargnames can also name output columns, so it is cut to the input count to pair with
    // proargtypes. The left join keeps procedures without arguments, with a NULL name and type.
    // Trigger functions are left out, as they can't be called directly.
    const PeerDatabase::Outcome functions = peer.database.exec(
        "SELECT p.proname, a.name, format_type(a.type, NULL), p.proretset FROM pg_proc p "
        "JOIN pg_namespace n ON n.oid = p.pronamespace AND n.nspname = 'public' "
        "LEFT JOIN LATERAL unnest(p.proargnames[1:p.pronargs], p.proargtypes::oid[]) AS a(name, type) ON true "
        "WHERE p.proname LIKE 'vimbo\\_%' AND p.prorettype <> 'trigger'::regtype");
    if (!columns.ok || !functions.ok) {
        error = QString::fromUtf8(columns.ok ? functions.message : columns.message);
        return false;
    }
    // There is one row per column; the first one of a table creates its entry and the next ones
    // add to it. Booleans arrive as the text "t" or "f".
    for (const auto& row : columns.rows) {
        PeerTable& table = peer.tables[QString::fromUtf8(*row[0])];
        table.columnTypes.insert(QString::fromUtf8(*row[1]), QString::fromUtf8(*row[2]));
        if (row[3] == QByteArray("t"))
            table.key.append(QString::fromUtf8(*row[1]));
    }
    for (const auto& row : functions.rows) {
        PeerFunction& function = peer.functions[QString::fromUtf8(*row[0])];
        function.returnsSet = row[3] == QByteArray("t");
        // Both are NULL for a procedure without arguments, which must still be listed, with an
        // empty argument map.
        if (row[1] && row[2])
            function.argumentTypes.insert(QString::fromUtf8(*row[1]), QString::fromUtf8(*row[2]));
    }
    return true;
}
