// Deleting a title with its files, following a file moved on disk, and emptying the catalogue.
#include "Models/FrenchText.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/LogCategories.h"
#include "Store/LibraryStore.h"

#include <QDir>
#include <QFile>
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
        (void)QFile::moveToTrash(libraryKey);
}

// Why the file stays, or nothing once it is in the Trash.
std::optional<TrashFailure::Reason> trashUnlessHeld(const QString& path, const HeldFiles& held)
{
    if (held.isHeld(path))
        return TrashFailure::Reason::held;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return TrashFailure::Reason::missing;
    if (QFile::moveToTrash(path))
        return std::nullopt;
    if (!QFileInfo(info.absolutePath()).isWritable())
        return TrashFailure::Reason::readOnlyFolder;
    return QFileInfo::exists(path) ? TrashFailure::Reason::refused : TrashFailure::Reason::missing;
}

} // namespace

QCoro::Task<bool> LibraryStore::deleteFromDisk(LibraryItem item)
{
    // Files the download engine still reads or writes are never pulled from under it.
    const HeldFiles held = heldFiles();
    QStringList failed;
    for (const VideoFile& file : item.files) {
        if (!QFileInfo::exists(file.path))
            continue;
        if (trashUnlessHeld(file.path, held))
            failed.append(file.filename);
    }
    trashFolderLeftEmpty(item.media.libraryKey, held);
    const QPointer self(this);
    co_await untilWritable();
    if (!self)
        co_return failed.isEmpty();
    (void)m_database.db().run(u"DELETE FROM media WHERE id = ?;"_s, { SQLValue::text(item.media.id) });
    co_await reloadFromDatabase();
    if (!self)
        co_return failed.isEmpty();
    if (failed.isEmpty())
        postBanner(BannerMessage::Kind::success, FrenchText::quoted(item.media.title) + u" mis à la corbeille."_s);
    else
        postBanner(BannerMessage::Kind::error, u"Fichiers non supprimés : "_s + failed.join(u", "_s));
    co_return failed.isEmpty();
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
