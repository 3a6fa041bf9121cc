/*
 * Searches the library for duplicate files in the background and keeps the groups found together
 * with the paths chosen for the trash. start() launches the first scan(); its result replaces
 * m_groups, from which the rows, the sizes and each group's best file are derived. trashSelected()
 * empties the selection and hands its paths on, with scan() to follow. The store must be set
 * before a scan, and the container too if pictures are to be read.
 */
#include "Maintenance/DuplicatesSheet.h"

#include "Maintenance/MaintenanceTexts.h"
#include "Maintenance/SheetActions.h"
#include "Platform/Background.h"
#include "Platform/VlcPictureSize.h"
#include "Services/Library/SignatureVideo.h"
#include "Services/Playback/PlaybackLog.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QDeadlineTimer>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

QVariantMap candidateRow(const DuplicateGroup::Candidate& file, bool best)
{
    return {
        { u"path"_s, file.path },
        { u"filename"_s, file.filename },
        { u"folder"_s, MaintenanceTexts::folderText(file.path) },
        { u"sizeText"_s, MaintenanceTexts::byteCount(file.size) },
        { u"resolution"_s, DuplicatesSheet::resolutionLabel(file.resolution) },
        { u"isFrench"_s, file.isFrench },
        { u"pictureUnread"_s, file.pictureUnread },
        { u"isBest"_s, best },
    };
}

} // namespace

DuplicatesSheet::DuplicatesSheet(QObject* parent)
    : QObject(parent)
{
}

void DuplicatesSheet::setStore(LibraryStore* store)
{
    if (store == m_store)
        return;
    m_store = store;
    Q_EMIT storeChanged();
}

void DuplicatesSheet::setContainer(AppContainer* container)
{
    if (container == m_container)
        return;
    m_container = container;
    // Cleared first, so that a null container leaves no way to the previous one's playback log.
    m_library = {};
    // The container outlives the analyses: it waits for the thread pool before its services go.
    if (container)
        m_library = [log = &container->playbackLog()] { return log->library(); };
    Q_EMIT storeChanged();
}

QVariantList DuplicatesSheet::groupRows() const
{
    QVariantList rows;
    for (const DuplicateGroup& group : m_groups) {
        QVariantList files;
        // The first file of a group is its best one. isBest() and selectAllButBest() rely on the
        // same order.
        for (qsizetype i = 0; i < group.files.size(); ++i)
            files.append(candidateRow(group.files[i], i == 0));
        rows.append(QVariantMap {
            { u"key"_s, group.key },
            { u"title"_s, group.title },
            { u"reclaimableText"_s, u"récupérable : "_s + MaintenanceTexts::byteCount(group.reclaimable()) },
            { u"files"_s, files },
        });
    }
    return rows;
}

QStringList DuplicatesSheet::selectedPaths() const
{
    return SheetActions::sorted(m_selected);
}

qint64 DuplicatesSheet::reclaimable() const
{
    // Sizes come from the current groups, so a selected path that is in none of them adds nothing.
    qint64 total = 0;
    for (const DuplicateGroup& group : m_groups)
        for (const DuplicateGroup::Candidate& file : group.files)
            if (m_selected.contains(file.path))
                total += file.size;
    return total;
}

QString DuplicatesSheet::selectionSummary() const
{
    if (m_selected.isEmpty())
        return {};
    return MaintenanceTexts::filesAndSize(m_selected.size(), reclaimable());
}

void DuplicatesSheet::start()
{
    // Calling this again does nothing while a scan runs or once one has finished. The task is
    // dropped because the coroutine goes on without its caller.
    if (!m_hasScanned && !m_scanning)
        (void)scan();
}

QCoro::Task<> DuplicatesSheet::scan()
{
    if (!m_store)
        co_return;
    m_scanning = true;
    Q_EMIT scanningChanged();
    const QList<LibraryItem> items = m_store->items();
    const QPointer self(this);
    // The lambda captures values and not this, since the sheet may be destroyed while the analysis
    // runs.
    QFuture<QList<DuplicateGroup>> analysis
        = Background::run([items, stopped = m_stop.reader(), readPicture = pictureReader()] {
              return DuplicateFinder::scan(items, stopped, readPicture);
          });
    QList<DuplicateGroup> groups = co_await analysis;
    if (!self) // the sheet was closed during the analysis
        co_return;
    m_groups = std::move(groups);
    Q_EMIT groupsChanged();
    // Both flags change before the signal, so a listener does not find the scan neither running
    // nor done.
    m_scanning = false;
    m_hasScanned = true;
    Q_EMIT scanningChanged();
    Q_EMIT selectionChanged(); // the summary's byte count follows the new groups
}

bool DuplicatesSheet::isBest(const QString& path) const
{
    return std::any_of(m_groups.cbegin(), m_groups.cend(),
        [&](const DuplicateGroup& group) { return !group.files.isEmpty() && group.files.first().path == path; });
}

void DuplicatesSheet::setChecked(const QString& path, bool checked)
{
    // Checking a group's best file is refused, so that ticking files one by one leaves a copy;
    // unchecking is let through for any path.
    if (checked && isBest(path))
        return;
    if (SheetActions::choose(m_selected, path, checked))
        Q_EMIT selectionChanged();
}

void DuplicatesSheet::selectAllButBest()
{
    // Earlier choices are replaced, not added to. Counting from 1 passes over the best file, so a
    // group of three selects two.
    m_selected.clear();
    for (const DuplicateGroup& group : m_groups)
        for (qsizetype i = 1; i < group.files.size(); ++i)
            m_selected.insert(group.files[i].path);
    Q_EMIT selectionChanged();
}

void DuplicatesSheet::trashSelected()
{
    if (!m_store)
        return;
    // The paths are taken before the selection is cleared, or nothing would be left to trash.
    const QStringList paths = selectedPaths();
    m_selected.clear();
    Q_EMIT selectionChanged();
    (void)SheetActions::trashThenRescan(m_store, QPointer(this), &DuplicatesSheet::scan, paths);
}

DuplicateFinder::PictureReader DuplicatesSheet::pictureReader() const
{
    // Without a container there is no libVLC instance to ask, so the scan gets an empty reader.
    if (!m_library)
        return {};
    // The time starts to run when the reader is made, and all files of the scan share it.
    auto budget = std::make_shared<QDeadlineTimer>(PictureReadingBudget);
    return [library = m_library, budget](const QString& path) -> std::optional<QSize> {
        // A download not yet written, or a file that does not open, holds no picture: libVLC
        // would only wait out its time on it.
        const SignatureVideo::Verdict verdict = SignatureVideo::examiner(path);
        // An invalid size says that the file holds no picture, while nullopt below says that it
        // was not examined, for want of time or of an instance.
        if (verdict == SignatureVideo::Verdict::Vide || verdict == SignatureVideo::Verdict::Illisible)
            return QSize();
        VlcInstance* instance = library();
        if (budget->hasExpired() || !instance)
            return std::nullopt;
        const std::chrono::milliseconds left { budget->remainingTime() };
        // The smaller of the two limits applies, so that a file started late is not granted more
        // than the rest of the shared budget.
        return vlcParsedPictureSize(*instance, path, std::min(PictureReadingTime, left));
    };
}

QString DuplicatesSheet::resolutionLabel(int resolution)
{
    // Only exactly 2160 reads "4K"; other values keep their number, as 1080 gives "1080p", and 0
    // shows a question mark.
    switch (resolution) {
    case 0:
        return u"?"_s;
    case 2160:
        return u"4K"_s;
    default:
        return QString::number(resolution) + u'p';
    }
}
