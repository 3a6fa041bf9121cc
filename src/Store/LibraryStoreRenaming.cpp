// Renaming the files of identified titles after their metadata, with each move journaled.
#include "Models/FrenchCount.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Library/DurableRename.h"
#include "Services/Library/FileRenamer.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QString renamedBanner(qsizetype count)
{
    return FrenchCount::counted(count, u"fichier") + u" renommé"_s + FrenchCount::pluralS(count) + u"."_s;
}

} // namespace

HeldFiles LibraryStore::heldFiles() const
{
    return m_heldFilesProvider ? m_heldFilesProvider() : HeldFiles {};
}

void LibraryStore::setJournalRenommage(JournalRenommage* journal)
{
    m_journal = journal;
    // Renames a crash interrupted are concluded before anything else reads or renames files.
    if (journal && DurableRename::recover(m_database, *journal, m_clock.now()) > 0)
        (void)reloadFromDatabase();
}

QCoro::Task<int> LibraryStore::renameMatchedFiles(std::optional<LibraryItem> only)
{
    if (!m_journal) {
        // Without its journal a rename could neither be undone nor survive a crash.
        qCWarning(lcLibrary) << "Renommage impossible : aucun journal des renommages";
        co_return 0;
    }
    QList<LibraryItem> targets;
    if (only)
        targets.append(*only);
    else
        std::copy_if(m_items.cbegin(), m_items.cend(), std::back_inserter(targets),
            [](const LibraryItem& item) { return item.media.metadataState == MetadataState::matched; });
    const QPointer self(this);
    int total = 0;
    for (const LibraryItem& item : targets) {
        co_await untilWritable();
        if (!self)
            co_return total;
        const HeldFiles held = heldFiles();
        const QDateTime now = m_clock.now();
        VimboDatabase* database = &m_database;
        JournalRenommage* journal = m_journal;
        // Made before the co_await: a capturing lambda inside the awaited expression is destroyed
        // twice by g++ 12.
        QFuture<FileRenamer::Answer> renaming = onDatabase([database, journal, item, held, now] {
            return DurableRename::apply(*database, *journal, item, held, now);
        });
        const FileRenamer::Answer answer = co_await renaming;
        if (!self)
            co_return total;
        total += int(answer.outcome.renamed.size());
    }
    if (total > 0) {
        co_await reloadFromDatabase();
        if (self)
            postBanner(BannerMessage::Kind::success, renamedBanner(total));
    }
    co_return total;
}
