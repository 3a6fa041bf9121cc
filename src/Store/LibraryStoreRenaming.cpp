// Renaming the files of identified titles after their metadata, with each move journaled.
#include "Models/FrenchText.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/FileIdentity.h"
#include "Platform/LogCategories.h"
#include "Services/Library/CompanionCache.h"
#include "Services/Library/DeferredRenames.h"
#include "Services/Library/DurableRename.h"
#include "Services/Library/FileRenamer.h"
#include "Store/LibraryStore.h"
#include "Store/RenameReport.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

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

// "Nom rendu : « Alien (1979).mkv » redevient « alien.1979.mkv », avec son sous‑titre."
QString nameGivenBack(const JournalRenommage::Entree& entree, const JournalRenommage::Retour& retour)
{
    const qsizetype subtitles = retour.compagnons;
    QString text = u"Nom rendu : "_s + FrenchText::quoted(QFileInfo(entree.apres).fileName()) + u" redevient "_s
        + FrenchText::quoted(QFileInfo(entree.avant).fileName());
    if (subtitles == 1)
        text += u", avec son sous‑titre"_s;
    else if (subtitles > 1)
        text += u", avec ses "_s + QString::number(subtitles) + u" sous‑titres"_s;
    // A subtitle that could not follow is named: the user would believe the whole film went back.
    if (!retour.laisses.isEmpty())
        text += (retour.laisses.size() == 1 ? u" ; sous‑titre laissé : "_s : u" ; sous‑titres laissés : "_s)
            + retour.laisses.join(u", "_s);
    return text + u"."_s;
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
    m_deferredRenames
        = journal ? std::make_shared<DeferredRenames>(DeferredRenames::besideJournal(journal->filePath())) : nullptr;
    if (m_deferredRenames)
        (void)resumeDeferredRenames();
}

QCoro::Task<> LibraryStore::resumeDeferredRenames()
{
    const QPointer self(this);
    const std::shared_ptr<DeferredRenames> deferred = m_deferredRenames;
    QFuture<DeferredRenames::State> reading = onDatabase([deferred] { return deferred->load(); });
    const DeferredRenames::State promised = co_await reading;
    if (!self || promised.titles.isEmpty())
        co_return;
    for (auto title = promised.titles.cbegin(); title != promised.titles.cend(); ++title) {
        if (title.value() || !m_quietRename.titles.contains(title.key()))
            m_quietRename.titles.insert(title.key(), title.value() ? RenameReason::manual : RenameReason::automatic);
    }
    m_quietRename.at = m_quietRename.at.isValid() ? std::max(m_quietRename.at, promised.quietAt) : promised.quietAt;
    renameOnceQuietWhenLoaded();
}

void LibraryStore::saveDeferredRenames()
{
    if (!m_deferredRenames)
        return;
    DeferredRenames::State state { {}, m_quietRename.at.isValid() ? m_quietRename.at : m_clock.now() };
    for (const auto* titles : { &m_renamingDue, &m_quietRename.titles }) {
        for (auto title = titles->cbegin(); title != titles->cend(); ++title)
            state.titles.insert(title.key(), state.titles.value(title.key()) || title.value() == RenameReason::manual);
    }
    const std::shared_ptr<DeferredRenames> deferred = m_deferredRenames;
    (void)onDatabase([deferred, state, order = ++m_deferredOrder] { deferred->save(state, order); });
}

void LibraryStore::renameOnceQuietWhenLoaded()
{
    if (m_hasLoaded && !m_quietRename.titles.isEmpty() && !m_quietRename.waiting)
        (void)renameOnceQuiet();
}

QCoro::Task<int> LibraryStore::renameMatchedFiles(std::optional<LibraryItem> only, RenameReason reason)
{
    QCoro::Task<int> pass = renameTitles(
        only ? QList<LibraryItem> { *only } : identified(m_items), reason, reason == RenameReason::manual);
    const int renamed = co_await pass;
    co_return renamed;
}

QCoro::Task<int> LibraryStore::renameTitles(QList<LibraryItem> targets, RenameReason reason, bool asked)
{
    if (!m_journal) {
        // Without its journal a rename could neither be undone nor survive a crash.
        qCWarning(lcLibrary) << "Renommage impossible : aucun journal des renommages";
        co_return 0;
    }
    const QPointer self(this);
    // One listing of each folder for the whole pass, shared by its titles, one at a time.
    const auto folders = std::make_shared<CompanionCache>();
    RenameReport report;
    for (const LibraryItem& item : targets) {
        co_await untilWritable();
        if (!self)
            co_return int(report.renamed());
        HeldFiles held = heldFiles();
        if (reason == RenameReason::automatic)
            held.files.unite(keptNames(item));
        QStringList paths;
        for (const VideoFile& file : item.files)
            paths.append(file.path);
        const QDateTime now = m_clock.now();
        VimboDatabase* database = &m_database;
        JournalRenommage* journal = m_journal;
        // Made before the co_await: a capturing lambda inside the awaited expression is destroyed
        // twice by g++ 12. A file another of the library's paths reaches keeps its name: renamed, it
        // would leave that path naming nothing.
        QFuture<FileRenamer::Answer> renaming
            = onDatabase([database, journal, item, held, now, folders, paths, twins = keptTwins(paths)]() mutable {
                  held.files.unite(FileIdentity::reachedByOthers(paths, twins));
                  return DurableRename::apply(*database, *journal, item, held, now, {}, folders.get());
              });
        const FileRenamer::Answer answer = co_await renaming;
        if (!self)
            co_return int(report.renamed());
        report.add(item.media.id, answer);
    }
    if (report.renamed() > 0)
        co_await reloadFromDatabase();
    if (!self)
        co_return int(report.renamed());
    report.log();
    if (const std::optional<BannerMessage> told = report.banner(asked, !identified(targets).isEmpty()))
        postBanner(*told);
    renameWhenQuiet(report, reason);
    co_return int(report.renamed());
}

void LibraryStore::renameWhenQuiet(const RenameReport& report, RenameReason reason)
{
    const std::optional<QDateTime> quiet = report.quietAt(m_clock.now());
    if (!quiet)
        return;
    for (const QString& title : report.recentTitles()) {
        // What the user asked for stays asked for.
        const auto known = m_quietRename.titles.constFind(title);
        const bool manual = reason == RenameReason::manual
            || (known != m_quietRename.titles.cend() && *known == RenameReason::manual);
        m_quietRename.titles.insert(title, manual ? RenameReason::manual : RenameReason::automatic);
    }
    m_quietRename.at = m_quietRename.at.isValid() ? std::max(m_quietRename.at, *quiet) : *quiet;
    // Promised to the user: written down before anything else happens, so that a quit keeps it.
    saveDeferredRenames();
    renameOnceQuietWhenLoaded();
}

QCoro::Task<> LibraryStore::renameOnceQuiet()
{
    const QPointer self(this);
    m_quietRename.waiting = true;
    // One wait for every pass that left recent files: a later one moves the moment on.
    for (qint64 wait = m_clock.now().msecsTo(m_quietRename.at); wait > 0;
         wait = m_clock.now().msecsTo(m_quietRename.at)) {
        co_await m_clock.sleep(std::chrono::milliseconds(wait));
        if (!self)
            co_return;
    }
    const QuietRename due = std::exchange(m_quietRename, {});
    // Still written down until their pass is over: a quit during it keeps them for the next launch.
    m_renamingDue.insert(due.titles);
    for (const RenameReason reason : { RenameReason::manual, RenameReason::automatic }) {
        QList<LibraryItem> targets;
        for (const LibraryItem& item : std::as_const(m_items)) {
            const auto waiting = due.titles.constFind(item.media.id);
            if (waiting != due.titles.cend() && *waiting == reason)
                targets.append(item);
        }
        // Renaming after a scan turned off meanwhile: the scan's leftovers stay as they are.
        if (!targets.isEmpty() && (reason == RenameReason::manual || m_settings.renameAfterMatch())) {
            QCoro::Task<int> pass = renameTitles(targets, reason, false);
            (void)co_await pass;
            if (!self)
                co_return;
        }
        m_renamingDue.removeIf(
            [reason](QHash<QString, RenameReason>::iterator title) { return title.value() == reason; });
        saveDeferredRenames();
    }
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
    QFuture<Result<JournalRenommage::Retour, QString>> undoing = onDatabase(
        [database, journal, entree, now] { return DurableRename::undo(*database, *journal, entree, now); });
    const Result<JournalRenommage::Retour, QString> undone = co_await undoing;
    if (!undone)
        co_return undone.error();
    if (self)
        co_await reloadFromDatabase();
    if (self)
        postBanner(undone->laisses.isEmpty() ? BannerMessage::Kind::success : BannerMessage::Kind::warning,
            nameGivenBack(entree, *undone));
    co_return Done {};
}
