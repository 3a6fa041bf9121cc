#pragma once

#include "Persistence/SQLValue.h"

#include <QHash>
#include <QList>
#include <memory>

/// One result row: its values by column name. The rows of one statement share their column names,
/// read once per statement.
class Row
{
public:
    /// Column name → position; when two columns share a name, the later one wins.
    using Columns = std::shared_ptr<const QHash<QString, qsizetype>>;

    Row(Columns columns, QList<SQLValue> values);

    /// A column's place in the rows of one statement; `none` when they have no such column.
    enum class Column : qsizetype { none = -1 };

    /// Where the named column sits in this row and in every other row of its statement: rows read
    /// by place skip a lookup by name for each value.
    [[nodiscard]] Column column(const QString& name) const;

    /// The column's value, or none when the row has no such column.
    [[nodiscard]] const SQLValue* value(Column column) const;
    [[nodiscard]] const SQLValue* value(const QString& column) const { return value(this->column(column)); }

    /// An integer as is, a real truncated toward zero; none otherwise (also for a real that is not
    /// finite or does not fit in 64 bits).
    [[nodiscard]] std::optional<qint64> int64(Column column) const;
    [[nodiscard]] std::optional<qint64> int64(const QString& column) const { return int64(this->column(column)); }
    /// A real as is, an integer converted; none otherwise.
    [[nodiscard]] std::optional<double> real(Column column) const;
    [[nodiscard]] std::optional<double> real(const QString& column) const { return real(this->column(column)); }
    /// A text only: numbers are not turned into text.
    [[nodiscard]] std::optional<QString> text(Column column) const;
    [[nodiscard]] std::optional<QString> text(const QString& column) const { return text(this->column(column)); }
    /// True when the column reads as a whole number other than 0.
    [[nodiscard]] bool boolean(Column column) const;
    [[nodiscard]] bool boolean(const QString& column) const { return boolean(this->column(column)); }
    /// A real or integer taken as Unix seconds, in UTC.
    [[nodiscard]] std::optional<QDateTime> date(Column column) const;
    [[nodiscard]] std::optional<QDateTime> date(const QString& column) const { return date(this->column(column)); }

    bool operator==(const Row& other) const;

private:
    Columns m_columns;
    QList<SQLValue> m_values;
};
