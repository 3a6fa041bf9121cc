#include "Platform/NoReplaceMove.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

NoReplaceMove::Failure failure(int error)
{
    return { error == EEXIST, QString::fromLocal8Bit(std::strerror(error)) };
}

// Where the file system cannot rename without replacing, a hard link fails on an occupied name just
// the same; the old name is then dropped.
Result<Done, NoReplaceMove::Failure> linkThenUnlink(const QByteArray& from, const QByteArray& to)
{
    if (::link(from.constData(), to.constData()) != 0)
        return failure(errno);
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData());
        return failure(error);
    }
    return Done {};
}

} // namespace

Result<Done, NoReplaceMove::Failure> NoReplaceMove::move(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Done {};
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP)
        return linkThenUnlink(source, target);
    return failure(error);
}
