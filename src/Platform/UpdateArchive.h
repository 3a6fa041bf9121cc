#pragma once

#include <QString>
#include <optional>

/// A release archive (.tar.xz) unpacked by libarchive into a folder of the caller's. Only two
/// entries may be in it: the program "vimbo" and its desktop entry "vimbo.desktop", regular files
/// of bounded size; a link, a folder, a path ("/" or ".."), another name, a repeated name or a
/// larger file refuses the whole archive. Nothing is ever written outside the folder.
namespace UpdateArchive {

inline constexpr qint64 MaxProgramBytes = 512LL * 1024 * 1024;
inline constexpr qint64 MaxDesktopEntryBytes = 64 * 1024;

struct Contents
{
    QString program; ///< the unpacked program, mode 0700
    std::optional<QString> desktopEntry; ///< mode 0600
};

/// None when the archive is refused or cannot be read (what was written stays in `folder`).
[[nodiscard]] std::optional<Contents> unpack(const QString& archive, const QString& folder);

} // namespace UpdateArchive
