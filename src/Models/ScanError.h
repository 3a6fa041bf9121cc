#pragma once

#include <QString>

/// Why a library root could not be resolved or a scan could not start.
struct ScanError
{
    /// `stopped`: the scan was asked to stop (the program quits) before its end.
    enum class Kind { rootMissing, subfolderMissing, notReadable, noFolderConfigured, foldersOverlap, stopped };

    Kind kind = Kind::noFolderConfigured;
    QString value; ///< the path or the subfolder name the text names
    QString otherValue; ///< the second folder, when two folders overlap

    [[nodiscard]] QString description() const;
    bool operator==(const ScanError&) const = default;
};
