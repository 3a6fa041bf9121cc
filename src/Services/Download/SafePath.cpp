/*
 * Joins a relative name to a folder by checking it, then rebuilding it component by component,
 * without touching the disk.
 */
#include "Services/Download/SafePath.h"

#include <QDir>

namespace SafePath {

std::optional<QString> inside(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('~')))
        return std::nullopt;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")) || name.contains(QChar(0)))
        return std::nullopt;
    QString path = QDir::cleanPath(folder);
    for (const QString& part : parts) {
        // Leaving "." out keeps the result normal: "/d" with "a//./b" gives "/d/a/b".
        if (part != QLatin1String("."))
            path += QLatin1Char('/') + part;
    }
    return path;
}

} // namespace SafePath
