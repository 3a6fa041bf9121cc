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

// "12 fichiers renommés, avec 5 sous‑titres."
QString renamedBanner(qsizetype count, qsizetype companions)
{
    QString text = FrenchCount::counted(count, u"fichier") + u" renommé"_s + FrenchCount::pluralS(count);
    if (companions > 0)
        text += u", avec "_s + FrenchCount::counted(companions, u"sous‑titre");
    return text + u"."_s;
}

QList<LibraryItem> identified(const QList<LibraryItem>& items)
{
    QList<LibraryItem> matched;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(matched),
        [](const LibraryItem& item) { return item.media.metadataState == MetadataState::matched; });
    return matched;
}

// The files whose former name the user gave back, which only a renaming the user asks for moves.
QSet<QString> keptNames(const LibraryItem& item)
{
    QSet<QString> kept;
    for (const VideoFile& file : item.files) {
        if (file.nameKept)
            kept.insert(file.path);
    }
    return kept;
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

QCoro::Task<int> LibraryStore::renameMatchedFiles(std::optional<LibraryItem> only, RenameReason reason)
{
    if (!m_journal) {
        // Without its journal a rename could neither be undone nor survive a crash.
        qCWarning(lcLibrary) << "Renommage impossible : aucun journal des renommages";
        co_return 0;
    }
    const QList<LibraryItem> targets = only ? QList<LibraryItem> { *only } : identified(m_items);
    const QPointer self(this);
    int total = 0;
    qsizetype companions = 0;
    for (const LibraryItem& item : targets) {
        co_await untilWritable();
        if (!self)
            co_return total;
        HeldFiles held = heldFiles();
        if (reason == RenameReason::automatic)
            held.files.unite(keptNames(item));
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
        companions += answer.companions.size();
    }
    if (total > 0) {
        co_await reloadFromDatabase();
        if (self)
            postBanner(BannerMessage::Kind::success, renamedBanner(total, companions));
    }
    co_return total;
}

QCoro::Task<Result<Done, QString>> LibraryStore::giveNameBack(JournalRenommage::Entree entree)
{
    const QString closing = u"la médiathèque se ferme"_s;
    if (!m_journal)
        co_return u"aucun journal des renommages n'est ouvert"_s;
    const QPointer self(this);
    co_await untilWritable();
    if (!self)
        co_return closing;
    VimboDatabase* database = &m_database;
    JournalRenommage* journal = m_journal;
    const QDateTime now = m_clock.now();
    QFuture<Result<Done, QString>> undoing = onDatabase(
        [database, journal, entree, now] { return DurableRename::undo(*database, *journal, entree, now); });
    Result<Done, QString> undone = co_await undoing;
    if (undone && self)
        co_await reloadFromDatabase();
    co_return undone;
}
