#pragma once

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <optional>

/// The first folder above `path` that a user other than its owner and its group may not pass
/// through, if any: a test that acts as another user there cannot run on this machine's temporary
/// folder, and says so.
[[nodiscard]] inline std::optional<QString> closedToOthers(const QString& path)
{
    QStringList folders;
    for (QString folder = QFileInfo(path).absolutePath(); !folders.contains(folder); folder = QFileInfo(folder).path())
        folders.prepend(folder);
    for (const QString& folder : folders) {
        if (!QFile::permissions(folder).testFlag(QFile::ExeOther))
            return folder;
    }
    return std::nullopt;
}
