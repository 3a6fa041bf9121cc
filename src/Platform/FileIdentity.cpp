#include "Platform/FileIdentity.h"

#include <QFile>
#include <QHash>
#include <sys/stat.h>

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    struct stat info
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

std::optional<FileIdentity> FileIdentity::ofDescriptor(int descriptor)
{
    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

FileIdentity FileIdentity::fromStat(const struct stat& info)
{
    return { quint64(info.st_dev), quint64(info.st_ino) };
}

bool FileIdentity::sameFile(const QString& a, const QString& b)
{
    const std::optional<FileIdentity> first = of(a);
    return first && first == of(b);
}

QSet<QString> FileIdentity::reachedByOthers(const QStringList& paths, const QStringList& others)
{
    QSet<QString> reached;
    if (paths.isEmpty() || others.isEmpty())
        return reached;
    const QHash<FileIdentity, QString> kept = reachedBy(others);
    for (const QString& path : paths) {
        const std::optional<FileIdentity> identity = of(path);
        if (identity && kept.contains(*identity) && kept.value(*identity) != path)
            reached.insert(path);
    }
    return reached;
}

QHash<FileIdentity, QString> FileIdentity::reachedBy(const QStringList& paths)
{
    QHash<FileIdentity, QString> reached;
    for (const QString& path : paths) {
        if (const std::optional<FileIdentity> identity = of(path))
            reached.insert(*identity, path);
    }
    return reached;
}
