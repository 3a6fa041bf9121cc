#pragma once

#include <QSet>
#include <QString>

/// What the download engine still reads or writes, which the library must neither rename nor
/// trash: single files of transfers whose file list is known, and whole trees (a transfer's folder
/// or file) where it is not, since any file under them may be the daemon's.
struct HeldFiles
{
    QSet<QString> files; ///< absolute, clean paths
    QSet<QString> trees; ///< absolute, clean paths held with everything under them

    /// Whether `path` is a held file or lies at or under a held tree.
    [[nodiscard]] bool isHeld(const QString& path) const;
    /// Whether `folder` holds anything held, or is itself held: it must not go to the Trash whole.
    [[nodiscard]] bool touches(const QString& folder) const;

    bool operator==(const HeldFiles&) const = default;
};
