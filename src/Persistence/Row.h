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

    /// The column's value, or none when the row has no such column.
    [[nodiscard]] const SQLValue* value(const QString& column) const;

    /// An integer as is, a real truncated toward zero; none otherwise (also for a real that is not
    /// finite or does not fit in 64 bits).
    [[nodiscard]] std::optional<qint64> int64(const QString& column) const;
    /// A real as is, an integer converted; none otherwise.
    [[nodiscard]] std::optional<double> real(const QString& column) const;
    /// A text only: numbers are not turned into text.
    [[nodiscard]] std::optional<QString> text(const QString& column) const;
    /// True when the column reads as a whole number other than 0.
    [[nodiscard]] bool boolean(const QString& column) const;
    /// A real or integer taken as Unix seconds, in UTC.
    [[nodiscard]] std::optional<QDateTime> date(const QString& column) const;

    bool operator==(const Row& other) const;

private:
    Columns m_columns;
    QList<SQLValue> m_values;
};
