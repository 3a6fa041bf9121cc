#pragma once

#include <QString>

/// Where tests read checked-in files and write what they make. The absolute paths are compiled into
/// TestPaths.cpp alone, so every other test file compiles the same in any clone and comes from the
/// compiler cache.
namespace TestPaths {

/// tests/fixtures of the checkout, or the file `name` under it.
[[nodiscard]] QString fixture(const QString& name = {});
/// The program's sources (src of the checkout), or the file `name` under them.
[[nodiscard]] QString sources(const QString& name = {});
/// The build folder's test data (generated media, rendered screens), or `name` under it.
[[nodiscard]] QString data(const QString& name = {});

} // namespace TestPaths
