#pragma once

#include "Persistence/SQLiteError.h"

#include <QString>

/// Why the library database could not be opened or brought up to date: what the user is told, in
/// French, and SQLite's own report for the log.
struct DatabaseError
{
    enum class Kind {
        folder, ///< the folder that holds the file cannot be created
        unreadable, ///< the file cannot be opened (rights, missing disk, input/output error)
        damaged, ///< the file is not a SQLite database or is corrupt
        busy, ///< another program holds the file locked
        diskFull, ///< no room left to write
        migration, ///< a schema step failed; the file keeps the version it had before that step
        newer, ///< written by a later version of the program, whose schema this one cannot read
    };

    Kind kind = Kind::unreadable;
    QString path; ///< the database file
    SQLiteError cause; ///< SQLite's code, message and statement
    int version = 0; ///< the schema version that could not be reached, or the newer file's (newer)

    /// Classifies a failure to open or configure the file from SQLite's code.
    [[nodiscard]] static DatabaseError opening(const QString& path, const SQLiteError& cause);
    /// A schema step that failed.
    [[nodiscard]] static DatabaseError migrating(const QString& path, int version, const SQLiteError& cause);
    /// A file whose schema version is above the one this program writes.
    [[nodiscard]] static DatabaseError tooNew(const QString& path, int version);

    /// A French sentence for the user, with SQLite's message where it helps.
    [[nodiscard]] QString description() const;

    bool operator==(const DatabaseError&) const = default;
};
