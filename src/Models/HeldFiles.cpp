/*
 * Answers whether a path is in use by looking upward through its ancestors, and whether a folder
 * contains something in use by also looking downward through the held paths. Paths are cleaned
 * first because the sets hold clean ones.
 */
#include "Models/HeldFiles.h"

#include <QDir>
#include <algorithm>

namespace {

bool isAtOrUnder(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    // The separator test keeps "/a/bc" from counting as under "/a/b". The index is in range
    // because a path that starts with the folder and differs from it is longer.
    return path.startsWith(folder) && (folder.endsWith(u'/') || path.at(folder.size()) == u'/');
}

} // namespace

// Each ancestor is looked up: a library of thousands of files is asked against thousands of trees.
bool HeldFiles::isHeld(const QString& path) const
{
    if (path.isEmpty())
        return false;
    QString clean = QDir::cleanPath(path);
    if (files.contains(clean))
        return true;
    while (!clean.isEmpty()) {
        if (trees.contains(clean))
            return true;
        const qsizetype slash = clean.lastIndexOf(u'/');
        if (slash <= 0)
            return false;
        clean.truncate(slash);
    }
    return false;
}

bool HeldFiles::touches(const QString& folder) const
{
    if (folder.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(folder);
    const auto inside = [&](const QString& held) { return isAtOrUnder(held, clean); };
    return isHeld(clean) || std::any_of(files.cbegin(), files.cend(), inside)
        || std::any_of(trees.cbegin(), trees.cend(), inside);
}
