/*
 * Unpacks a release archive entry by entry, stopping at the first one that breaks a rule. Each
 * header is checked by acceptable() before extract() creates a file, and the bytes are counted
 * again while they are copied. Contents are returned only once the archive has been read to its
 * end and the program was in it.
 */
#include "Platform/UpdateArchive.h"

#include <QFile>
#include <QSet>
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

const QString ProgramName = QStringLiteral("vimbo");
const QString DesktopName = QStringLiteral("vimbo.desktop");

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

bool acceptable(archive_entry* entry, const QString& name)
{
    // The whole path is compared, so "./vimbo" is refused as "../vimbo" is. An unknown name gets
    // the smaller cap, but is refused whatever its size.
    const bool known = name == ProgramName || name == DesktopName;
    const qint64 cap = name == ProgramName ? UpdateArchive::MaxProgramBytes : UpdateArchive::MaxDesktopEntryBytes;
    return known && archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr
        && archive_entry_symlink(entry) == nullptr && archive_entry_size(entry) <= cap;
}

/// Copies the entry's data into a new file; the declared size is not trusted, the cap is.
bool extract(archive* reader, const QString& path, mode_t mode, qint64 cap)
{
    // O_EXCL makes a file already there a failure: the folder must hold neither name beforehand.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    qint64 total = 0;
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const la_ssize_t read = archive_read_data(reader, buffer, sizeof buffer);
        if (read == 0)
            break;
        total += read;
        // A negative count is caught first, before the cast to an unsigned size. With a cap of
        // 65536, a full buffer passes, and one more byte makes 65537 and fails unwritten. A short
        // write fails too.
        if (read < 0 || total > cap || ::write(fd, buffer, static_cast<size_t>(read)) != read) {
            ok = false;
            break;
        }
    }
    // The calls stand before "&& ok" so that they run even after a failed copy, and the descriptor
    // is closed on every path.
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

} // namespace

namespace UpdateArchive {

std::optional<Contents> unpack(const QString& archivePath, const QString& folder)
{
    const Reader reader(archive_read_new(), archive_read_free);
    archive_read_support_filter_xz(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK)
        return std::nullopt;
    Contents contents;
    QSet<QString> seen;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const QString name = QFile::decodeName(archive_entry_pathname(entry));
        if (!acceptable(entry, name) || seen.contains(name))
            return std::nullopt;
        seen.insert(name);
        const bool program = name == ProgramName;
        const QString path = folder + QLatin1Char('/') + name;
        if (!extract(reader.get(), path, program ? 0700 : 0600, program ? MaxProgramBytes : MaxDesktopEntryBytes))
            return std::nullopt;
        if (program)
            contents.program = path;
        else
            contents.desktopEntry = path;
    }
    // A damaged archive, or a mere warning from libarchive, also ends the loop, but with another
    // status than the end of the archive.
    if (status != ARCHIVE_EOF || contents.program.isEmpty())
        return std::nullopt;
    return contents;
}

} // namespace UpdateArchive
