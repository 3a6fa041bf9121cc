#include "Platform/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

Result<int, Refusal> open(const QString& path)
{
    // Non-blocking: opening a named pipe for reading would otherwise wait for a writer.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return Refusal::unreadable;
    // The opened file's own kind: the path may have been swapped since anyone looked at it.
    struct stat status = {};
    const bool examined = ::fstat(descriptor, &status) == 0;
    if (examined && S_ISREG(status.st_mode))
        return descriptor;
    ::close(descriptor);
    return examined ? Refusal::notRegular : Refusal::unreadable;
}

bool isSomethingElse(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

qsizetype readStart(int descriptor, char* buffer, qsizetype wanted)
{
    return readAt(descriptor, buffer, wanted, 0);
}

qsizetype readAt(int descriptor, char* buffer, qsizetype wanted, qint64 offset)
{
    qsizetype got = 0;
    while (got < wanted) {
        const ssize_t read = ::pread(descriptor, buffer + got, std::size_t(wanted - got), off_t(offset + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        got += read;
    }
    return got;
}

std::optional<QByteArray> bytesAt(int descriptor, qint64 offset, qsizetype wanted)
{
    QByteArray bytes(wanted, Qt::Uninitialized);
    const qsizetype got = readAt(descriptor, bytes.data(), wanted, offset);
    if (got < 0)
        return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

qint64 sizeOf(int descriptor)
{
    struct stat status = {};
    return ::fstat(descriptor, &status) == 0 ? qint64(status.st_size) : -1;
}

Descriptor::~Descriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

Result<QByteArray, Refusal> readAtMost(const QString& path, qsizetype maxBytes)
{
    const Result<int, Refusal> opened = open(path);
    if (!opened)
        return opened.error();
    // One byte past the cap tells a file over it, whatever size it had when it was opened; the
    // pages no read reaches are never made resident.
    std::optional<QByteArray> bytes = bytesAt(*opened, 0, maxBytes + 1);
    ::close(*opened);
    if (!bytes)
        return Refusal::unreadable;
    if (bytes->size() > maxBytes)
        return Refusal::tooLarge;
    bytes->squeeze();
    return *std::move(bytes);
}

} // namespace RegularFile
