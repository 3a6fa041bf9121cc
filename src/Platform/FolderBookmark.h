#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

/// What keeps a chosen folder reachable across runs. This system has no sandbox and no
/// security-scoped bookmarks: a bookmark holds the folder's absolute path, and there is no access
/// to start or give back. A bookmark goes stale when its folder no longer exists or is no longer a
/// folder; a path cannot follow a moved folder, so a stale bookmark does not resolve.
namespace FolderBookmark {

/// The bookmark of an existing folder; none when the path is not a folder.
[[nodiscard]] std::optional<QByteArray> create(const QString& folderPath);

/// The folder's path; none when the bookmark is malformed or stale.
[[nodiscard]] std::optional<QString> resolve(const QByteArray& bookmark);

} // namespace FolderBookmark
