#pragma once

#include "Models/Result.h"
#include "Models/ScanError.h"

#include <QString>

/// What the library's folders must be before anything reads them: a root holds a film folder and a
/// series folder under their usual names, each readable, neither inside the other. Reads the file
/// system's names only; the settings, the folder picker and the scanner share these rules.
namespace MediaFolders {

struct Subfolders
{
    QString movies;
    QString series;
    bool operator==(const Subfolders&) const = default;
};

/// The film and series folders inside a library root, found by their usual names.
[[nodiscard]] Result<Subfolders, ScanError> resolveSubfolders(const QString& root);
/// A folder that exists, is a folder and can be read.
[[nodiscard]] bool isAvailable(const QString& folder);
/// One folder is the other or holds it, once links are resolved.
[[nodiscard]] bool foldersOverlap(const QString& a, const QString& b);

} // namespace MediaFolders
