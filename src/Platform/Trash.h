#pragma once

#include <QString>

/// The user's Trash, where deleted files and folders go.
namespace Trash {

/// Moves `path` (a file or a folder) to the Trash; false when it is still where it was.
[[nodiscard]] bool moveToTrash(const QString& path);

} // namespace Trash
