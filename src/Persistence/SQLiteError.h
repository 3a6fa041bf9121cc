#pragma once

#include <QString>
#include <optional>

/// A failure of the SQLite layer: SQLite's result code, its message and the statement concerned.
struct SQLiteError
{
    /// SQLite's primary result code (0 when opening gave none).
    int code = 0;
    /// SQLite's own message, or one of the layer's French fallback texts.
    QString message;
    /// The statement text; none for a failure to open the file.
    std::optional<QString> sql;

    /// "SQLite <code>: <message>", then on a second line "SQL: <statement>" when known.
    [[nodiscard]] QString description() const;

    bool operator==(const SQLiteError&) const = default;
};
