#pragma once

#include "Models/Result.h"
#include "Persistence/DatabaseError.h"

class SQLiteDatabase;

/// The library database's schema and the steps that bring an older file up to it.
namespace LibrarySchema {

/// The schema version this program writes (SQLite's user_version).
constexpr int CurrentVersion = 11;

/// Runs every step above the file's version, in order. Each step and its version number are
/// written in one transaction, so a step either lands whole or leaves the file as it was; the
/// first failing step stops the migration and its error is returned. What an interrupted earlier
/// attempt left behind is cleared inside the step's own transaction, and rows that break a
/// constraint of a rebuilt table are kept aside in the old table, renamed, rather than failing the
/// step. A file at a later version is refused untouched: an older program would misread its rows,
/// and its deletes would cascade through rows it does not know.
[[nodiscard]] Result<Done, DatabaseError> migrate(SQLiteDatabase& db);

} // namespace LibrarySchema
