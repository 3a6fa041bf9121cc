/*
 * Formats an SQLite failure as text, adding the statement when one is known.
 */
#include "Persistence/SQLiteError.h"

QString SQLiteError::description() const
{
    QString text = QStringLiteral("SQLite %1: %2").arg(code).arg(message);
    if (sql)
        text += QStringLiteral("\nSQL: ") + *sql;
    return text;
}
