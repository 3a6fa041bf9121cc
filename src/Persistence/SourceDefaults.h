#pragma once

#include <QString>

/// The public addresses the settings give the public indexes when nothing else is stored; a
/// settings page switching an index back on restores them.
namespace SourceDefaults {

[[nodiscard]] QString torrentsCsvURL();
[[nodiscard]] QString nyaaURL();

} // namespace SourceDefaults
