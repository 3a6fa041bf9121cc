#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>

namespace URL {

/// The address of `path` under `base` with the query items whose value is present and not empty,
/// sorted by name (so equal requests give equal addresses). A final "/" of the base path is
/// dropped; `path` gets a leading "/" when it lacks one. Path and values are percent-encoded,
/// "+", "&" and "=" included, so a value is never misread by the server. None when `base` is not
/// a valid address.
[[nodiscard]] std::optional<QUrl> build(
    const QString& base, const QString& path, const QHash<QString, std::optional<QString>>& query);

} // namespace URL
