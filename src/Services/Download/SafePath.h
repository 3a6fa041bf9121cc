#pragma once

#include <QString>
#include <optional>

/// Names inside torrents (file names, magnet display names) come from strangers: a path built
/// from one must stay inside its folder.
namespace SafePath {

/// `folder` joined with the relative path `name`; nothing when `name` is empty, absolute, or
/// climbs out with "..".
[[nodiscard]] std::optional<QString> inside(const QString& folder, const QString& name);

} // namespace SafePath
