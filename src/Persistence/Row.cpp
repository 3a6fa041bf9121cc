/*
 * Reads typed values out of one result row. A name is turned into a position through the shared
 * column map, value() checks that position, and the typed readers convert what it finds, so an
 * unknown column, a NULL and an unsuitable type all end as no value, or as false for a Boolean.
 */
#include "Persistence/Row.h"

#include <cmath>

// `columns` must not be null: lookup and comparison dereference it unchecked.
Row::Row(Columns columns, QList<SQLValue> values)
    : m_columns(std::move(columns))
    , m_values(std::move(values))
{
}

Row::Column Row::column(const QString& name) const
{
    return Column(m_columns->value(name, qsizetype(Column::none)));
}

const SQLValue* Row::value(Column column) const
{
    const auto index = qsizetype(column);
    // The pointer leads into this row's own list and must not outlive the row.
    return index >= 0 && index < m_values.size() ? &m_values.at(index) : nullptr;
}

std::optional<qint64> Row::int64(Column column) const
{
    const SQLValue* stored = value(column);
    if (!stored)
        return std::nullopt;
    if (const qint64* integer = stored->asInteger())
        return *integer;
    if (const double* real = stored->asReal()) {
        // 2^63 is exactly representable; anything at or past it (or not finite) has no 64-bit value.
        constexpr double Limit = 9223372036854775808.0;
        if (std::isfinite(*real) && *real >= -Limit && *real < Limit)
            return static_cast<qint64>(std::trunc(*real));
    }
    return std::nullopt;
}

std::optional<double> Row::real(Column column) const
{
    const SQLValue* stored = value(column);
    if (!stored)
        return std::nullopt;
    if (const double* real = stored->asReal())
        return *real;
    // Integers beyond 2^53 may be rounded here.
    if (const qint64* integer = stored->asInteger())
        return static_cast<double>(*integer);
    return std::nullopt;
}

std::optional<QString> Row::text(Column column) const
{
    const SQLValue* stored = value(column);
    if (const QString* text = stored ? stored->asText() : nullptr)
        return *text;
    return std::nullopt;
}

bool Row::boolean(Column column) const
{
    // Goes through int64(), so 0.5 is cut to 0 and reads as false.
    const std::optional<qint64> number = int64(column);
    return number && *number != 0;
}

std::optional<QDateTime> Row::date(Column column) const
{
    const std::optional<double> seconds = real(column);
    // Far beyond any calendar QDateTime handles; also keeps the conversion to milliseconds defined.
    constexpr double LimitSeconds = 1e14;
    if (!seconds || !std::isfinite(*seconds) || std::fabs(*seconds) > LimitSeconds)
        return std::nullopt;
    // 1.5 becomes 1500 ms. Rounding keeps a product just short of a whole millisecond from losing
    // one.
    return QDateTime::fromMSecsSinceEpoch(std::llround(*seconds * 1000.0), Qt::UTC);
}

bool Row::operator==(const Row& other) const
{
    // Column maps are compared by content, so rows of different statements can be equal.
    return *m_columns == *other.m_columns && m_values == other.m_values;
}
