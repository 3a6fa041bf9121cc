// Renaming the files of identified titles after their metadata, with each move journaled.
#include "Persistence/LibraryStore.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Services/Library/FileRenamer.h"
#include "Services/Library/JournalRenommage.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Noun and participle agree together: 1 gives "1 fichier renommé.", 3 gives "3 fichiers renommés."
QString renamedBanner(qsizetype count)
{
    const QString plural = count == 1 ? QString() : u"s"_s;
    return QString::number(count) + u" fichier"_s + plural + u" renommé"_s + plural + u"."_s;
}

} // namespace

QSet<QString> LibraryStore::protectedPaths() const
{
    return m_protectedPathsProvider ? m_protectedPathsProvider() : QSet<QString> {};
}

// Handles one title at a time: the disk work runs in the background, then the rows are updated
// here before the next title starts. A title passed in `only` is taken whatever its metadata
// state. The result counts renamed files, not titles.
QCoro::Task<int> LibraryStore::renameMatchedFiles(std::optional<LibraryItem> only)
{
    // Copies, because m_items may change while the coroutine is suspended.
    QList<LibraryItem> targets;
    if (only)
        targets.append(*only);
    else
        std::copy_if(m_items.cbegin(), m_items.cend(), std::back_inserter(targets),
            [](const LibraryItem& item) { return item.media.metadataState == MetadataState::matched; });
    const QPointer self(this);
    int total = 0;
    for (const LibraryItem& item : targets) {
        // Asked again for each title, since the set may have changed during the previous wait.
        const QSet<QString> held = protectedPaths();
        const QDateTime now = m_clock.now();
        // Made before the co_await: a capturing lambda inside the awaited expression is destroyed
        // twice by g++ 12.
        QFuture<FileRenamer::Answer> renaming
            = Background::run([item, held, now] { return FileRenamer::rename(item, held, now); });
        const FileRenamer::Answer answer = co_await renaming;
        // The store may have been destroyed during the wait, so no member may be touched before
        // this test.
        if (!self)
            co_return total;
        recordRenames(item, answer.paths);
        total += int(answer.outcome.renamed.size());
    }
    // One reload serves all the titles. It suspends as well, hence the second test of `self`
    // before the banner.
    if (total > 0) {
        co_await reloadFromDatabase();
        if (self)
            postBanner(BannerMessage::Kind::success, renamedBanner(total));
    }
    co_return total;
}

// The file rows follow their files, and the title's key when it was the path of one of them.
void LibraryStore::recordRenames(const LibraryItem& item, const QHash<QString, QString>& paths)
{
    // `paths` goes from file id to new path. The title is edited as a copy, so that its key can be
    // compared with the original at the end.
    Media media = item.media;
    for (auto moved = paths.cbegin(); moved != paths.cend(); ++moved) {
        const VimboDatabase::Outcome<std::optional<VideoFile>> read = m_database.file(moved.key());
        if (!read || !read.value())
            continue;
        VideoFile file = *read.value();
        // The journal entry and the key comparison both need the old path, so they must come
        // before file.path is overwritten.
        if (m_journal)
            m_journal->noter(file.path, moved.value(), item.media.title);
        if (media.libraryKey == file.path)
            media.libraryKey = moved.value();
        file.path = moved.value();
        file.filename = QFileInfo(moved.value()).fileName();
        (void)m_database.upsert(file);
    }
    // The title's row is written only if its key was a moved file's path; any other key stays as
    // it is.
    if (media.libraryKey != item.media.libraryKey) {
        media.updatedAt = m_clock.now();
        (void)m_database.upsert(media);
    }
}
