// Deleting a title with its files, following a file moved on disk, and emptying the catalogue.
#include "Models/FrenchText.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/LogCategories.h"
#include "Platform/Trash.h"
#include "Store/LibraryStore.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The title's own folder goes too once nothing but hidden entries is left in it.
void trashFolderLeftEmpty(const QString& libraryKey, const HeldFiles& held)
{
    const QFileInfo key(libraryKey);
    if (!key.isDir() || key.isSymLink() || held.touches(libraryKey))
        return;
    QDir folder(libraryKey);
    if (!folder.isReadable())
        return;
    const QStringList visible = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    if (visible.isEmpty())
        (void)Trash::moveToTrash(libraryKey);
}

// Why the file stays, or nothing once it is in the Trash.
std::optional<TrashFailure::Reason> trashUnlessHeld(const QString& path, const HeldFiles& held)
{
    if (held.isHeld(path))
        return TrashFailure::Reason::held;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return TrashFailure::Reason::missing;
    if (Trash::moveToTrash(path))
        return std::nullopt;
    if (!QFileInfo(info.absolutePath()).isWritable())
        return TrashFailure::Reason::readOnlyFolder;
    return QFileInfo::exists(path) ? TrashFailure::Reason::refused : TrashFailure::Reason::missing;
}

// What a deletion did with each file of a title.
struct FilesTrashed
{
    QList<TrashFailure> stayed; ///< still on disk, with why
    QStringList gone; ///< ids of the files no longer on disk: moved to the Trash, or gone before
};

FilesTrashed trashEach(const QList<VideoFile>& files, const HeldFiles& held)
{
    FilesTrashed result;
    for (const VideoFile& file : files) {
        const std::optional<TrashFailure::Reason> reason
            = QFileInfo::exists(file.path) ? trashUnlessHeld(file.path, held) : std::nullopt;
        if (reason && *reason != TrashFailure::Reason::missing)
            result.stayed.append({ file.path, *reason });
        else
            result.gone.append(file.id);
    }
    return result;
}

} // namespace

// A title stays while a file of it stays on disk: with its progress, marks and history, and found
// again as itself by the next scan. Only the files that left the disk leave it.
QCoro::Task<bool> LibraryStore::deleteFromDisk(LibraryItem item)
{
    // Files the download engine still reads or writes are never pulled from under it.
    const HeldFiles held = heldFiles();
    const FilesTrashed trashed = trashEach(item.files, held);
    const bool titleLeaves = trashed.stayed.isEmpty();
    trashFolderLeftEmpty(item.media.libraryKey, held);
    const QPointer self(this);
    co_await untilWritable();
    if (!self)
        co_return titleLeaves;
    if (titleLeaves)
        (void)m_database.db().run(u"DELETE FROM media WHERE id = ?;"_s, { SQLValue::text(item.media.id) });
    else
        forgetFiles(trashed.gone);
    co_await reloadFromDatabase();
    if (!self)
        co_return titleLeaves;
    if (titleLeaves)
        postBanner(BannerMessage::Kind::success, FrenchText::quoted(item.media.title) + u" mis à la corbeille."_s);
    else
        postBanner(BannerMessage::Kind::error,
            u"Fichiers non supprimés : "_s + TrashFailure::listed(trashed.stayed) + u". "_s
                + FrenchText::quoted(item.media.title) + u" reste dans la médiathèque."_s);
    co_return titleLeaves;
}

// Failures are silent: the reload shows what is stored.
void LibraryStore::forgetFiles(const QStringList& fileIDs)
{
    if (fileIDs.isEmpty())
        return;
    (void)m_database.db().transaction([&]() -> Result<Done, SQLiteError> {
        for (const QString& id : fileIDs) {
            const Result<qint64, SQLiteError> deleted
                = m_database.db().run(u"DELETE FROM video_files WHERE id = ?;"_s, { SQLValue::text(id) });
            if (!deleted)
                return deleted.error();
        }
        return Done {};
    });
}

TrashOutcome LibraryStore::trashFiles(const QStringList& paths)
{
    const HeldFiles held = heldFiles();
    TrashOutcome outcome;
    for (const QString& path : paths) {
        if (const std::optional<TrashFailure::Reason> reason = trashUnlessHeld(path, held)) {
            outcome.failed.append({ path, *reason });
            qCWarning(lcLibrary).noquote() << u"Mise à la corbeille impossible, %1 : %2"_s.arg(
                outcome.failed.constLast().description(), FrenchText::quoted(path));
        } else {
            outcome.moved.append(path);
        }
    }
    return outcome;
}

QCoro::Task<> LibraryStore::relocate(QString fileID, LibraryItem item, QString newPath)
{
    const QPointer self(this);
    co_await untilWritable();
    if (!self)
        co_return;
    const VimboDatabase::Outcome<std::optional<VideoFile>> read = m_database.file(fileID);
    if (!read || !read.value())
        co_return;
    VideoFile file = *read.value();
    Media media = item.media;
    if (media.libraryKey == file.path)
        media.libraryKey = newPath;
    file.path = newPath;
    file.filename = QFileInfo(newPath).fileName();
    (void)m_database.upsert(file);
    (void)m_database.upsert(media);
    co_await reloadFromDatabase();
}

QCoro::Task<> LibraryStore::resetLibrary()
{
    const QPointer self(this);
    co_await untilWritable();
    if (!self)
        co_return;
    (void)m_database.deleteAllMedia();
    co_await reloadFromDatabase();
    if (self)
        postBanner(BannerMessage::Kind::info, u"Médiathèque vidée. Relancez un scan pour la reconstruire."_s);
}
