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

bool holdsProtectedPath(const QString& folder, const QSet<QString>& protectedPaths)
{
    const QString prefix = QDir::cleanPath(folder) + u'/';
    return std::any_of(protectedPaths.cbegin(), protectedPaths.cend(),
        [&](const QString& path) { return path == folder || path.startsWith(prefix); });
}

// The title's own folder goes too once nothing but hidden entries is left in it.
void trashFolderLeftEmpty(const QString& libraryKey, const QSet<QString>& protectedPaths)
{
    const QFileInfo key(libraryKey);
    if (!key.isDir() || key.isSymLink() || holdsProtectedPath(libraryKey, protectedPaths))
        return;
    QDir folder(libraryKey);
    if (!folder.isReadable())
        return;
    const QStringList visible = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    if (visible.isEmpty())
        (void)QFile::moveToTrash(libraryKey);
}

} // namespace

QCoro::Task<bool> LibraryStore::deleteFromDisk(LibraryItem item)
{
    // Files the download engine still reads or writes are never pulled from under it.
    const QSet<QString> held = protectedPaths();
    QStringList failed;
    for (const VideoFile& file : item.files) {
        if (!QFileInfo::exists(file.path))
            continue;
        if (held.contains(file.path) || !QFile::moveToTrash(file.path))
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

int LibraryStore::trashFiles(const QStringList& paths)
{
    const QSet<QString> held = protectedPaths();
    int moved = 0;
    for (const QString& path : paths) {
        if (!held.contains(path) && QFile::moveToTrash(path))
            ++moved;
    }
    return moved;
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
