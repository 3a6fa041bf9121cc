#pragma once

#include "Models/Result.h"
#include "Services/ScanError.h"

#include <QString>

/// Turns the user's film and series folders into a scan report.
class LibraryScanner
{
public:
    /// The film and series folders found inside a library root.
    struct Subfolders
    {
        QString movies; ///< path
        QString series; ///< path
        bool operator==(const Subfolders&) const = default;
    };

    /// Finds the film folder ("Films", "films", "FILMS", "Movies", "movies") and the series folder
    /// ("Series", "series", "SERIES", "Séries", "séries", "SÉRIES", "TV", "Shows") among the root's
    /// entries: exact names first in that order, then any entry equal to one of them ignoring case.
    /// Names compare in canonical composition; the paths keep the names as the file system lists them.
    [[nodiscard]] static Result<Subfolders, ScanError> resolveSubfolders(const QString& root);
};
