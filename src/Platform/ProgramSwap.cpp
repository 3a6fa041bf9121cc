/*
 * Installs a file by copying it next to its target and renaming the copy into place. Mode and
 * content are both settled and flushed before the rename, so the target's name never leads to a
 * partial copy.
 */
#include "Platform/ProgramSwap.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString programSwapFailure(const QString& what, const QString& path)
{
    return QStringLiteral("%1 « %2 » : %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// A read of 0 is the end of the source. A write that takes fewer bytes than were read counts as
// failure and is not resumed.
bool copyAll(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t read = ::read(from, buffer, sizeof buffer);
        if (read == 0)
            return true;
        if (read < 0 || ::write(to, buffer, static_cast<size_t>(read)) != read)
            return false;
    }
}

} // namespace

namespace ProgramSwap {

Result<Done, QString> replace(const QString& target, const QString& source, mode_t mode)
{
    const QString folder = QFileInfo(target).absolutePath();
    // The copy sits in the target's own folder because rename cannot cross file systems; the
    // random suffix keeps separate runs apart.
    const QString temporary = folder + QStringLiteral("/.") + QFileInfo(target).fileName() + QStringLiteral(".nouveau-")
        + QString::number(QRandomGenerator::system()->generate(), 16);
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return programSwapFailure(QStringLiteral("lecture impossible de"), source);
    const int out = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0) {
        // The message is built before close, which may change errno.
        const QString error = programSwapFailure(QStringLiteral("écriture impossible dans"), folder);
        ::close(in);
        return error;
    }
    // open applies the umask, so 0755 under a umask of 077 would yield 0700; fchmod sets the exact
    // mode.
    const bool written = copyAll(in, out) && ::fchmod(out, mode) == 0 && ::fsync(out) == 0;
    ::close(in);
    // close comes first in the condition so that it runs whether or not the copy succeeded.
    if (::close(out) != 0 || !written
        || ::rename(temporaryPath.constData(), QFile::encodeName(target).constData()) != 0) {
        const QString error = programSwapFailure(QStringLiteral("remplacement impossible de"), target);
        ::unlink(temporaryPath.constData());
        return error;
    }
    // The target is already replaced here, so failing to flush the folder does not turn success
    // into an error.
    const int directory = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return Done {};
}

} // namespace ProgramSwap
