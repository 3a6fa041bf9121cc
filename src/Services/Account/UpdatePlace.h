#pragma once

#include <QString>
#include <optional>

/// Where the running program lives, and whether it may replace itself there. Only a copy installed
/// under the user's home (`cmake --install … --prefix ~/.local`), in a folder the user can write,
/// built with the publisher's key, installs an update; a copy run from its build tree would be
/// undone by the next build, and any other copy was installed by other means than the program's.
struct UpdatePlace
{
    QString program; ///< the program's path as read at launch
    std::optional<QString> desktopEntry; ///< "<prefix>/share/applications/vimbo.desktop" when it exists
    std::optional<QString> refusal; ///< why this copy cannot replace itself; none when it can

    static inline const QString SourceBuildText = QStringLiteral(
        "Cette copie est construite depuis ses sources : mettez‑les à jour puis relancez scripts/run.");
    static inline const QString ForeignText = QStringLiteral(
        "Cette copie ne peut pas se remplacer elle‑même : installez la nouvelle version comme la précédente.");

    /// The place of `program` for a user whose home is `home`; `hasKey`: the build carries the
    /// publisher's public key.
    [[nodiscard]] static UpdatePlace of(const QString& program, const QString& home, bool hasKey);
};
