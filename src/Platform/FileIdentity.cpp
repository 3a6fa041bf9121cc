#include "Platform/FileIdentity.h"

#include <QFile>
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
