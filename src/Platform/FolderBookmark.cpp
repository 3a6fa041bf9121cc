#include "Platform/FolderBookmark.h"

#include <QDir>
#include <QFileInfo>

namespace FolderBookmark {

std::optional<QByteArray> create(const QString& folderPath)
{
    const QFileInfo folder(folderPath);
    if (folderPath.isEmpty() || !folder.isDir())
        return std::nullopt;
    return QDir::cleanPath(folder.absoluteFilePath()).toUtf8();
}

std::optional<QString> resolve(const QByteArray& bookmark)
{
    const QString path = QString::fromUtf8(bookmark);
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

} // namespace FolderBookmark
