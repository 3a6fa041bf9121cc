// Deleting a title with its files, following a file moved on disk, and emptying the catalogue.
#include "Models/FrenchText.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/LogCategories.h"
#include "Platform/Trash.h"
#include "Services/Library/VideoTrash.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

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

// What a deletion did with each file of a title.
struct FilesTrashed
{
    QList<TrashFailure> stayed; ///< still on disk, with why
    QStringList gone; ///< ids of the files no longer on disk: moved to the Trash, or gone before
    QList<TrashFailure> companionsLeft; ///< subtitle files that stayed though their video went
};

FilesTrashed trashEach(const QList<VideoFile>& files, const HeldFiles& held, const QStringList& kept)
{
    FilesTrashed result;
    VideoTrash trash(held, kept);
    for (const VideoFile& file : files) {
        if (!QFileInfo::exists(file.path)) {
            result.gone.append(file.id);
            continue;
        }
        const VideoTrash::Outcome moved = trash.move(file.path);
        result.companionsLeft.append(moved.companionsLeft);
        if (moved.stayed && *moved.stayed != TrashFailure::Reason::missing)
            result.stayed.append({ file.path, *moved.stayed });
        else
            result.gone.append(file.id);
    }
    return result;
}

TrashOutcome trashAll(const QStringList& paths, const HeldFiles& held, const QStringList& kept)
{
    VideoTrash trash(held, kept);
    TrashOutcome outcome;
    for (const QString& path : paths) {
        const VideoTrash::Outcome moved = trash.move(path);
        if (moved.stayed)
            outcome.failed.append({ path, *moved.stayed });
        else
            outcome.moved.append(path);
        outcome.companionsLeft.append(moved.companionsLeft);
    }
    return outcome;
}

// A subtitle file left behind is named: it keeps the title's folder, and nothing else would tell.
BannerMessage deletionBanner(const QString& title, const FilesTrashed& trashed)
{
    if (!trashed.stayed.isEmpty())
        return { BannerMessage::Kind::error,
            u"Fichiers non supprimés : "_s + TrashFailure::listed(trashed.stayed + trashed.companionsLeft) + u". "_s
                + FrenchText::quoted(title) + u" reste dans la médiathèque."_s };
    const QString done = FrenchText::quoted(title) + u" mis à la corbeille"_s;
    if (trashed.companionsLeft.isEmpty())
        return { BannerMessage::Kind::success, done + u'.' };
    return { BannerMessage::Kind::warning,
        done + u" ; "_s + TrashFailure::leftInPlace(trashed.companionsLeft, u"sous‑titre") + u'.' };
}

} // namespace

// A title stays while a file of it stays on disk: with its progress, marks and history, and found
// again as itself by the next scan. Only the files that left the disk leave it.
QCoro::Task<bool> LibraryStore::deleteFromDisk(LibraryItem item)
{
    // Files the download engine still reads or writes are never pulled from under it.
    QStringList leaving;
    for (const VideoFile& file : item.files)
        leaving.append(file.path);
    QFuture<FilesTrashed> moving = VideoTrash::inTurn(
        [files = item.files, key = item.media.libraryKey, held = heldFiles(), kept = keptTwins(leaving)] {
              FilesTrashed trashed = trashEach(files, held, kept);
              trashFolderLeftEmpty(key, held);
              return trashed;
          });
    const QPointer self(this);
    const FilesTrashed trashed = co_await moving;
    const bool titleLeaves = trashed.stayed.isEmpty();
    if (!self)
        co_return titleLeaves;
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
    postBanner(deletionBanner(item.media.title, trashed));
    co_return titleLeaves;
}

QStringList LibraryStore::keptTwins(const QStringList& leaving) const
{
    const QSet<QString> gone(leaving.cbegin(), leaving.cend());
    QSet<qint64> sizes;
    for (const LibraryItem& item : m_items) {
        for (const VideoFile& file : item.files) {
            if (gone.contains(file.path))
                sizes.insert(file.size);
        }
    }
    QStringList twins;
    for (const LibraryItem& item : m_items) {
        for (const VideoFile& file : item.files) {
            if (sizes.contains(file.size) && !gone.contains(file.path))
                twins.append(file.path);
        }
    }
    return twins;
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

QCoro::Task<TrashOutcome> LibraryStore::trashFiles(QStringList paths)
{
    QFuture<TrashOutcome> moving = VideoTrash::inTurn(
        [paths, held = heldFiles(), kept = keptTwins(paths)] { return trashAll(paths, held, kept); });
    const TrashOutcome outcome = co_await moving;
    const auto logFailure = [](const TrashFailure& failure) {
        qCWarning(lcLibrary).noquote() << u"Mise à la corbeille impossible, %1 : %2"_s.arg(
            failure.description(), FrenchText::quoted(failure.path));
    };
    std::for_each(outcome.failed.cbegin(), outcome.failed.cend(), logFailure);
    std::for_each(outcome.companionsLeft.cbegin(), outcome.companionsLeft.cend(), logFailure);
    co_return outcome;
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
