#pragma once

#include <QString>

/// Why a library root could not be resolved or a scan could not run.
struct ScanError
{
    enum class Kind {
        rootMissing,       ///< value: the root's path
        subfolderMissing,  ///< value: the missing subfolder's name ("Films" or "Series")
        notReadable,       ///< value: the folder's path
        noFolderConfigured,
    };
    Kind kind = Kind::noFolderConfigured;
    QString value;

    bool operator==(const ScanError&) const = default;
    [[nodiscard]] QString description() const;
};
