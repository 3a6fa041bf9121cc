#include "Platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(const char* step)
{
    return QStringLiteral("%1 : %2").arg(QString::fromUtf8(step), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return ::fsync(fd) == 0;
}

} // namespace

namespace PrivateFile {

Result<Done, QString> write(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return QStringLiteral("dossier « %1 » impossible à créer").arg(target.absolutePath());

    // mkstemp creates the file with mode 0600; fchmod also undoes an umask stricter than that.
    QByteArray temporary = QFile::encodeName(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError("fichier temporaire");
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, bytes);
    QString error = ok ? QString() : systemError("écriture");
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        error = systemError("remplacement");
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return error.isEmpty() ? systemError("écriture") : error;
    }
    return Done {};
}

} // namespace PrivateFile
