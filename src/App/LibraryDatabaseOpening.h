#pragma once

#include "Models/Result.h"
#include "Persistence/VimboDatabase.h"

#include <QString>
#include <memory>
#include <optional>

class Clock;

/// The library database the program runs on, and why it is not the normal file when it is not.
struct OpenedLibraryDatabase
{
    std::unique_ptr<VimboDatabase> database;
    /// "Impossible d'ouvrir la base de données (<path>) : <reason>" when a fallback is used.
    std::optional<QString> failure;
};

/// Opens the normal database file; when it cannot be opened, a fallback in `privateFolder` (made
/// with mode 0700 and refused when it is a link or another user's): "vimbo-fallback.sqlite", kept
/// from run to run, then a new "vimbo-<UUID>.sqlite". A fallback that is a symbolic link is never
/// opened. The error, in French, says why not even a fallback could be opened: the program cannot
/// run without a database.
[[nodiscard]] Result<OpenedLibraryDatabase, QString> openLibraryDatabase(
    const QString& normalPath, const QString& privateFolder, Clock& clock);
