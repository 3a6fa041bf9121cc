/*
 * Presents the library's anomalies as cards, and the recent renames with a way to undo each.
 * examine() gathers the disk findings in the background, adds the mixed records and the files in
 * use when it resumes, and stores them in the members that cards() turns into rows. The renames
 * take their own path: readUndoable() rebuilds their list from the journal, and giveNameBack()
 * either records a refusal on the entry or rereads the journal and starts a library scan. Both
 * coroutines test that the sheet still exists before touching it after a wait.
 */
#include "Maintenance/LibraryHealthSheet.h"

#include "Design/Format.h"
#include "Maintenance/MaintenanceTexts.h"
#include "Models/FrenchCount.h"
#include "Persistence/AppSettings.h"
#include "Platform/FileManager.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

QString cardTitle(const QString& title, qsizetype count)
{
    return title + u" · "_s + QString::number(count);
}

// Groups of records and groups of copies alike: a title above files with a name, a path and a size.
template <typename Group> QVariantList groupRows(const QList<Group>& groups)
{
    QVariantList rows;
    for (const Group& group : groups) {
        QVariantList files;
        for (const auto& file : group.files) {
            files.append(QVariantMap { { u"filename"_s, file.filename },
                { u"folder"_s, MaintenanceTexts::folderText(file.path) },
                { u"sizeText"_s, MaintenanceTexts::byteCount(file.size) } });
        }
        rows.append(QVariantMap { { u"title"_s, group.title }, { u"files"_s, files } });
    }
    return rows;
}

// The title counts groups, not files: two films present three times each show 2.
template <typename Group>
QVariantMap groupCard(const QString& title, const QString& subtitle, const QList<Group>& groups)
{
    return { { u"kind"_s, u"groups"_s }, { u"title"_s, cardTitle(title, groups.size()) }, { u"subtitle"_s, subtitle },
        { u"rows"_s, groupRows(groups) } };
}

StrayVideos::Folders libraryFolders(const LibraryStore& store)
{
    const AppSettings::LibraryFolders folders = store.settings().resolveLibraryBookmarks();
    return { folders.movies, folders.series };
}

} // namespace

LibraryHealthSheet::LibraryHealthSheet(QObject* parent)
    : QObject(parent)
{
}

void LibraryHealthSheet::setStore(LibraryStore* store)
{
    if (store == m_store)
        return;
    m_store = store;
    Q_EMIT storeChanged();
}

void LibraryHealthSheet::setDownloads(DownloadEngine* downloads)
{
    if (m_inUse.follow(downloads))
        Q_EMIT storeChanged();
}

void LibraryHealthSheet::setContainer(AppContainer* container)
{
    if (container == m_container)
        return;
    m_container = container;
    // The journal comes from the container, so it is dropped with it. The list of renames is not
    // reread here; that waits for the next examination or undo.
    m_journal = container ? &container->journalRenommage() : nullptr;
    Q_EMIT storeChanged();
}

QVariantMap LibraryHealthSheet::fileCard(
    const QString& title, const QString& subtitle, const QList<VideoFile>& files, bool withSize) const
{
    QVariantList rows;
    // first() requires a count within the list, hence the minimum for lists shorter than
    // MaxFileRows.
    for (const VideoFile& file : files.first(std::min(files.size(), MaxFileRows))) {
        // The dash stays for missing files, whose recorded size no longer matches anything on
        // disk.
        QString detail = u"—"_s;
        if (withSize)
            detail = m_held.isHeld(file.path) ? MaintenanceTexts::InUse.toString()
                                              : MaintenanceTexts::byteCount(file.size);
        rows.append(
            QVariantMap { { u"name"_s, file.filename }, { u"folder"_s, MaintenanceTexts::folderText(file.path) },
                { u"detail"_s, detail }, { u"path"_s, file.path } });
    }
    // Three files beyond MaxFileRows give 3 and a closing line; at the limit or below, the result
    // is zero or negative and the line is empty. The title still counts all the files.
    const qsizetype hidden = files.size() - MaxFileRows;
    return { { u"kind"_s, u"files"_s }, { u"title"_s, cardTitle(title, files.size()) }, { u"subtitle"_s, subtitle },
        { u"rows"_s, rows },
        { u"more"_s, hidden > 0 ? u"… et "_s + FrenchCount::counted(hidden, u"autre") : QString() } };
}

QVariantList LibraryHealthSheet::cards() const
{
    // No card at all means either that nothing was found or that no examination has ended yet.
    QVariantList cards;
    if (!m_pass.hollow.isEmpty()) {
        cards.append(fileCard(u"Téléchargements inachevés"_s,
            u"Ces fichiers portent un nom de film et occupent leur taille entière, mais ne contiennent aucune vidéo."_s,
            m_pass.hollow, true));
    }
    if (!m_pass.missing.isEmpty()) {
        cards.append(fileCard(u"Fichiers introuvables"_s, u"La médiathèque les référence, le disque ne les a plus."_s,
            m_pass.missing, false));
    }
    if (!m_strays.isEmpty()) {
        cards.append(fileCard(u"Vidéos hors de la médiathèque"_s,
            u"Ces vidéos sont dans vos dossiers, mais dans aucun titre : une autre version d'un film, une partie "
            u"que l'analyse n'a pas reconnue ou un fichier qu'elle n'a pas pu lire. Donnez‑leur un nom clair ou un "
            u"dossier à elles, puis relancez l'analyse ; une copie en trop peut aller à la corbeille."_s,
            m_strays, true));
    }
    if (!m_copies.isEmpty())
        cards.append(groupCard(u"Fichiers en double"_s, u"La même œuvre, présente plusieurs fois."_s, m_copies));
    if (!m_mixed.isEmpty()) {
        cards.append(groupCard(u"Fiches qui mélangent plusieurs œuvres"_s,
            u"Plusieurs vidéos de tailles différentes sous un seul titre : c'est la signature d'un coffret mal "
            u"identifié. Ouvrez la fiche pour corriger."_s,
            m_mixed));
    }
    return cards;
}

QVariantList LibraryHealthSheet::renameRows() const
{
    QVariantList rows;
    for (const JournalRenommage::Entree& entree : m_undoable) {
        const auto refusal = m_refusals.constFind(entree.id);
        // The id goes out as text without braces; giveNameBack() parses that form back into a
        // QUuid.
        rows.append(QVariantMap { { u"id"_s, entree.id.toString(QUuid::WithoutBraces) },
            { u"current"_s, QFileInfo(entree.apres).fileName() }, { u"former"_s, QFileInfo(entree.avant).fileName() },
            { u"date"_s, Format::dayAndTime(entree.quand.toLocalTime()) },
            { u"refusal"_s, refusal == m_refusals.cend() ? QString() : u"Nom non rendu : "_s + *refusal + u"."_s } });
    }
    return rows;
}

QString LibraryHealthSheet::renamesTitle() const
{
    return cardTitle(u"Renommages récents"_s, m_undoable.size());
}

void LibraryHealthSheet::start()
{
    // Only a finished examination stops this one; a running one is caught by reexamine().
    if (!m_examined)
        reexamine();
}

void LibraryHealthSheet::reexamine()
{
    // Two passes at once would both write the results, and the first to end would clear
    // m_examining while the other still ran.
    if (!m_examining)
        (void)examine();
}

QCoro::Task<> LibraryHealthSheet::examine()
{
    if (!m_store)
        co_return;
    m_examining = true;
    Q_EMIT examiningChanged();
    // This one snapshot feeds both the background pass and mixedFilms() after the wait, so the
    // cards describe the same records even if the store changes meanwhile.
    const QList<LibraryItem> items = m_store->items();
    const QPointer self(this);
    // The library folders are resolved here, before the task starts: it receives plain values, not
    // the store.
    QFuture<LibraryExamination::Findings> finding
        = LibraryExamination::findInBackground(items, libraryFolders(*m_store), m_stop.reader());
    LibraryExamination::Findings found = co_await finding;
    if (!self) // the sheet was closed during the examination
        co_return;
    m_pass = std::move(found.pass);
    m_copies = std::move(found.copies);
    m_strays = std::move(found.strays);
    m_mixed = LibraryExamination::mixedFilms(items);
    // Read after the wait, so that the cards reflect the downloads still writing at the end of the
    // pass.
    m_held = m_inUse.held();
    // Must come before readUndoable(), which keeps refused entries: with the old refusals in
    // place, an entry the journal no longer offers would stay listed.
    m_refusals.clear();
    readUndoable();
    m_examining = false;
    m_examined = true;
    Q_EMIT anomaliesChanged();
    Q_EMIT examiningChanged();
}

void LibraryHealthSheet::readUndoable()
{
    QList<JournalRenommage::Entree> undoable = m_journal ? m_journal->annulables() : QList<JournalRenommage::Entree>();
    // An entry the user could not undo stays with its reason until the next examination, rather
    // than leaving the list without a word.
    for (const JournalRenommage::Entree& refused : std::as_const(m_undoable)) {
        // An entry the journal still offers is already in the new list; this test keeps it from
        // appearing twice.
        const auto same = [&refused](const JournalRenommage::Entree& entree) { return entree.id == refused.id; };
        if (m_refusals.contains(refused.id) && std::none_of(undoable.cbegin(), undoable.cend(), same))
            undoable.append(refused);
    }
    // Kept entries were appended at the end; sorting by time, newest first, puts them back in
    // their place.
    std::stable_sort(undoable.begin(), undoable.end(),
        [](const JournalRenommage::Entree& a, const JournalRenommage::Entree& b) { return a.quand > b.quand; });
    // Replaced only now, because the loop above reads the previous list.
    m_undoable = std::move(undoable);
    Q_EMIT renamesChanged();
}

void LibraryHealthSheet::undo(const QString& id)
{
    (void)giveNameBack(id);
}

QCoro::Task<> LibraryHealthSheet::giveNameBack(QString id)
{
    const QUuid wanted(id);
    const auto entree = std::find_if(m_undoable.cbegin(), m_undoable.cend(),
        [&](const JournalRenommage::Entree& candidate) { return candidate.id == wanted; });
    // The end test protects the dereference below, and m_undoing turns away a second request for
    // an entry whose undo is still waiting.
    if (!m_journal || !m_store || entree == m_undoable.cend() || m_undoing.contains(wanted))
        co_return;
    m_undoing.insert(wanted);
    const QPointer self(this);
    const QPointer<LibraryStore> store = m_store;
    // `entree` must not be used after this wait: an examination ending meanwhile replaces
    // m_undoable and leaves the iterator dangling. `wanted` is a copy and stays valid.
    const Result<Done, QString> undone = co_await store->giveNameBack(*entree);
    if (!self)
        co_return;
    // Released before the outcome is looked at, so that a refused undo can be asked for again.
    m_undoing.remove(wanted);
    if (!undone) {
        // Said on the entry the user asked about, where the user looks.
        m_refusals.insert(wanted, undone.error());
        Q_EMIT renamesChanged();
        co_return;
    }
    // An earlier refusal has to go first, or readUndoable() would keep the entry just undone in
    // the list.
    m_refusals.remove(wanted);
    readUndoable();
    // The store told the undo; a summary of the scan would say it over with "aucun changement".
    if (store)
        (void)store->scan(LibraryStore::ScanReason::automatic);
}

void LibraryHealthSheet::reveal(const QString& path)
{
    // A video whose name is no text is listed under a name that is not its own: its folder shows.
    FileManager::showItem(QFileInfo::exists(path) ? path : QFileInfo(path).path());
}
