/*
 * Examines the library for files without video in the background, then serves the result as folder
 * cards and a set of checked paths. examine() replaces the found files and the snapshot of files
 * in use together; the cards, the totals and the tests on what may be checked read those members
 * and not the disk. trashChecked() hands the choice over along with examine() itself, so that the
 * list can be rebuilt afterwards.
 */
#include "Maintenance/IncompleteFilesSheet.h"

#include "Maintenance/LibraryExamination.h"
#include "Maintenance/MaintenanceTexts.h"
#include "Maintenance/SheetActions.h"
#include "Platform/FileManager.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QVariantMap>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

qint64 totalSize(const QList<VideoFile>& files)
{
    // The sum takes the type of its seed: a plain 0 would make it an int, which a few gigabytes
    // overflow.
    return std::accumulate(
        files.cbegin(), files.cend(), qint64(0), [](qint64 sum, const VideoFile& file) { return sum + file.size; });
}

} // namespace

IncompleteFilesSheet::IncompleteFilesSheet(QObject* parent)
    : QObject(parent)
{
}

void IncompleteFilesSheet::setStore(LibraryStore* store)
{
    if (store == m_store)
        return;
    m_store = store;
    Q_EMIT storeChanged();
}

void IncompleteFilesSheet::setDownloads(DownloadEngine* downloads)
{
    // The cards do not change yet: m_held keeps its snapshot until the next examination ends.
    if (m_inUse.follow(downloads))
        Q_EMIT storeChanged();
}

QList<IncompleteFilesSheet::Folder> IncompleteFilesSheet::folders() const
{
    QList<Folder> folders;
    for (const VideoFile& file : m_found) {
        const QString path = LibraryExamination::folderOf(file.path);
        // Folders are appended in order of first appearance, which the last sort relies on for
        // ties.
        auto folder = std::find_if(folders.begin(), folders.end(), [&](const Folder& f) { return f.path == path; });
        if (folder == folders.end())
            folders.append({ path, { file } });
        else
            folder->files.append(file);
    }
    for (Folder& folder : folders) {
        std::stable_sort(folder.files.begin(), folder.files.end(),
            [](const VideoFile& a, const VideoFile& b) { return a.filename < b.filename; });
    }
    // Being stable, the sort keeps equal folders in order of appearance: A with 1 file, B with 3
    // and C with 1 give B, A, C.
    std::stable_sort(folders.begin(), folders.end(),
        [](const Folder& a, const Folder& b) { return a.files.size() > b.files.size(); });
    return folders;
}

QVariantMap IncompleteFilesSheet::folderRow(const Folder& folder) const
{
    QVariantList files;
    for (const VideoFile& file : folder.files) {
        const bool inUse = isInUse(file.path);
        QString detail = MaintenanceTexts::byteCount(file.size);
        if (inUse)
            detail += u" · "_s + MaintenanceTexts::InUse.toString();
        files.append(QVariantMap { { u"id"_s, file.id }, { u"path"_s, file.path }, { u"filename"_s, file.filename },
            { u"detail"_s, detail }, { u"inUse"_s, inUse } });
    }
    return { { u"dossier"_s, folder.path }, { u"name"_s, QFileInfo(folder.path).fileName() },
        { u"summary"_s, MaintenanceTexts::filesAndSize(folder.files.size(), totalSize(folder.files)) },
        { u"files"_s, files } };
}

QVariantList IncompleteFilesSheet::folderRows() const
{
    QVariantList rows;
    for (const Folder& folder : folders())
        rows.append(folderRow(folder));
    return rows;
}

QStringList IncompleteFilesSheet::checkedPaths() const
{
    return SheetActions::sorted(m_checked);
}

qint64 IncompleteFilesSheet::checkedBytes() const
{
    // Walks the found files rather than the choice, so a checked path that the last examination
    // did not find adds nothing.
    qint64 total = 0;
    for (const VideoFile& file : m_found) {
        if (m_checked.contains(file.path))
            total += file.size;
    }
    return total;
}

QString IncompleteFilesSheet::checkedSummary() const
{
    return m_checked.isEmpty() ? QString() : MaintenanceTexts::filesAndSize(m_checked.size(), checkedBytes());
}

void IncompleteFilesSheet::start()
{
    if (!m_examined && !m_examining)
        (void)examine();
}

QCoro::Task<> IncompleteFilesSheet::examine()
{
    // Without a store nothing is marked as examined, so a later start() tries again.
    if (!m_store)
        co_return;
    m_examining = true;
    Q_EMIT examiningChanged();
    const QList<VideoFile> files = LibraryExamination::allFiles(m_store->items());
    // The sheet can be destroyed while the pass runs. After the wait, no member may be touched
    // before this pointer is tested.
    const QPointer self(this);
    QFuture<LibraryExamination::FilePass> pass = LibraryExamination::examineInBackground(files, m_stop.reader());
    const LibraryExamination::FilePass result = co_await pass;
    if (!self) // the sheet was closed during the examination
        co_return;
    m_found = result.hollow;
    // Asked after the pass, so that downloads begun or ended meanwhile are counted. It must
    // precede the removal below, because isInUse() reads m_held.
    m_held = m_inUse.held();
    // A file that turned out to be a download in progress is no longer a choice.
    m_checked.removeIf([this](const QString& path) { return isInUse(path); });
    // The flags change before the signals, so that whoever reads the properties on a signal sees
    // the finished state.
    m_examining = false;
    m_examined = true;
    Q_EMIT foundChanged();
    Q_EMIT examiningChanged();
    Q_EMIT checkedChanged(); // the summary's byte count follows the new result
}

void IncompleteFilesSheet::setChecked(const QString& path, bool checked)
{
    // Only checking is refused; unchecking goes through even for a file in use.
    if (checked && isInUse(path))
        return;
    if (SheetActions::choose(m_checked, path, checked))
        Q_EMIT checkedChanged();
}

bool IncompleteFilesSheet::canCheckAll() const
{
    // False for an empty list too, not only when downloads hold all the found files.
    return std::ranges::any_of(m_found, [this](const VideoFile& file) { return !isInUse(file.path); });
}

void IncompleteFilesSheet::checkAll()
{
    m_checked.clear();
    for (const VideoFile& file : m_found) {
        if (!isInUse(file.path))
            m_checked.insert(file.path);
    }
    Q_EMIT checkedChanged();
}

void IncompleteFilesSheet::checkFolder(const QString& folder)
{
    // The folder is compared as text with folderOf(), so it must be spelled like the card's
    // `dossier`: "/films/" would not match "/films".
    for (const VideoFile& file : m_found) {
        if (LibraryExamination::folderOf(file.path) == folder && !isInUse(file.path))
            m_checked.insert(file.path);
    }
    Q_EMIT checkedChanged();
}

void IncompleteFilesSheet::trashChecked()
{
    if (!m_store)
        return;
    // Copied before the choice is cleared; taken after, the list would be empty.
    const QStringList paths = checkedPaths();
    m_checked.clear();
    Q_EMIT checkedChanged();
    (void)SheetActions::trashThenRescan(m_store, QPointer(this), &IncompleteFilesSheet::examine, paths);
}

void IncompleteFilesSheet::reveal(const QString& path)
{
    FileManager::showItem(path);
}
