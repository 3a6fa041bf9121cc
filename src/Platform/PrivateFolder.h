#pragma once

#include "Models/Result.h"

#include <QString>

/// Folders only their owner can enter (mode 0700), for files that must not be planted or read by
/// another user of the machine: a fixed name in the shared temporary folder could be made in
/// advance by anyone, or be a symbolic link to somewhere else.
namespace PrivateFolder {

/// "vimbo-<user id>" in the system's temporary folder ($TMPDIR, else /tmp). Not created.
[[nodiscard]] QString temporary();

/// Makes `path` (mode 0700) when it is missing. An existing one is accepted only when it is a real
/// folder, not a symbolic link, owned by the current user; a wider mode is narrowed to 0700. The
/// error is a French description of what was refused.
[[nodiscard]] Result<Done, QString> ensure(const QString& path);

/// Whether `path` itself is a symbolic link (a dangling one included).
[[nodiscard]] bool isSymbolicLink(const QString& path);

} // namespace PrivateFolder
