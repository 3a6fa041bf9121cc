/*
 * Creates, extends and replaces owner-only files and folders through direct POSIX calls, so the
 * mode is part of the call that creates each entry. Appending and replacing share one write loop
 * and create missing parent folders through makeFolder. A replacement is built under a temporary
 * name and becomes visible only by rename. Failures come back as text built from errno, and a
 * folder that cannot be flushed is not reported as one.
 */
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

constexpr mode_t FileMode = S_IRUSR | S_IWUSR;
constexpr mode_t FolderMode = S_IRWXU;

QString privateFileSystemError(const char* step)
{
    return QStringLiteral("%1 : %2").arg(QString::fromUtf8(step), QString::fromLocal8Bit(std::strerror(errno)));
}

// Loops because write may accept only part of the bytes: if 4096 of 10000 go through, the next
// call starts at offset 4096 with 5904 left. An interrupted call is retried, and a result of 0
// counts as failure so that the loop cannot spin forever. Empty input succeeds without a call.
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
    return true;
}

bool privateFileWriteAll(int fd, const QByteArray& bytes)
{
    return writeAll(fd, bytes) && ::fsync(fd) == 0;
}

// A rename is only durable once the folder that holds both names is on disk.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// Follows symbolic links, so a link to a folder counts as a folder in makeFolder.
bool isFolder(const QByteArray& path)
{
    struct stat status
    {
    };
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

namespace PrivateFile {

Result<Done, QString> makeFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Each missing step is made with the private mode; steps that exist are passed over.
    for (qsizetype slash = clean.indexOf(QLatin1Char('/'), 1);; slash = clean.indexOf(QLatin1Char('/'), slash + 1)) {
        // For "/a/b" the search starts past the root slash, so the steps are "/a" and then, when
        // no slash is left, the whole path, after which the loop returns.
        const QByteArray step = QFile::encodeName(slash < 0 ? clean : clean.left(slash));
        // EEXIST is accepted only if a folder is now there: another process may have made it
        // between the check and mkdir, whereas a plain file in its place is an error.
        if (!isFolder(step) && ::mkdir(step.constData(), FolderMode) != 0 && !(errno == EEXIST && isFolder(step)))
            return QStringLiteral("dossier « %1 » impossible à créer : %2")
                .arg(QFile::decodeName(step), QString::fromLocal8Bit(std::strerror(errno)));
        if (slash < 0)
            return Done {};
    }
}

Result<Done, QString> create(const QString& path)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode);
    if (fd < 0)
        return errno == EEXIST ? Result<Done, QString>(Done {}) : privateFileSystemError("création");
    ::close(fd);
    return Done {};
}

Result<Done, QString> append(const QString& path, const QByteArray& bytes, bool durable)
{
    const QByteArray encoded = QFile::encodeName(path);
    int fd = ::open(encoded.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    // Only ENOENT leads to creation; a symbolic link at the path makes O_NOFOLLOW fail with
    // another error, which is returned.
    const bool created = fd < 0 && errno == ENOENT;
    if (created) {
        if (Result<Done, QString> folder = makeFolder(QFileInfo(path).absolutePath()); !folder)
            return folder;
        // O_EXCL makes this fail if something appeared at the path since the first open, so a file
        // counted as created really is ours and needs no fchmod.
        fd = ::open(encoded.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode);
    }
    if (fd < 0)
        return privateFileSystemError("ouverture");
    // A file an earlier version left readable by others is made private before it grows.
    bool ok = (created || ::fchmod(fd, FileMode) == 0) && writeAll(fd, bytes) && (!durable || ::fdatasync(fd) == 0);
    // The message is built before close, which may overwrite errno.
    const QString error = ok ? QString() : privateFileSystemError("écriture");
    // close stands on the left so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        return error.isEmpty() ? privateFileSystemError("écriture") : error;
    if (created)
        syncFolder(QFileInfo(path).absolutePath());
    return Done {};
}

Result<Done, QString> write(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (Result<Done, QString> folder = makeFolder(target.absolutePath()); !folder)
        return folder;

    // mkstemp creates the file with mode 0600; fchmod also undoes an umask stricter than that.
    QByteArray temporary = QFile::encodeName(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // mkostemp fills in the X's within the array itself, so the rename and the unlink below use
    // the real name.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return privateFileSystemError("fichier temporaire");
    bool ok = ::fchmod(fd, FileMode) == 0 && privateFileWriteAll(fd, bytes);
    QString error = ok ? QString() : privateFileSystemError("écriture");
    ok = ::close(fd) == 0 && ok;
    // Renaming only after the flush and a successful close keeps the old content at the path until
    // the new one is complete.
    if (ok && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        error = privateFileSystemError("remplacement");
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return error.isEmpty() ? privateFileSystemError("écriture") : error;
    }
    syncFolder(target.absolutePath());
    return Done {};
}

} // namespace PrivateFile
