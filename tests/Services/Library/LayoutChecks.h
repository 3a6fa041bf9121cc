#pragma once

// A generated layout through the scanner, the reconciler and SQLite, each check named, and what
// each must find: the titles the user expects, extras and system files in none, one file an episode
// unless both name it, the library after every pass what that pass's scan read, files arriving in
// either order or leaving ending as one scan of the files present, a record kept through an
// upgrade and an unplugged disk, a file reached by two paths one file.
#include "LayoutGenerator.h"

namespace LayoutGenerator {

/// Each failing check, "check: reason"; empty when the layout reads as its user expects.
[[nodiscard]] QStringList checked(const Generated& generated, Event event);

} // namespace LayoutGenerator
