#include "Maintenance/DuplicatesSheet.h"

#include "Maintenance/ByteCount.h"
#include "Persistence/LibraryStore.h"
#include "Platform/Background.h"

#include <QCoroFuture>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

QString fileCount(qsizetype count)
{
    return QString::number(count) + u" fichier"_s + (count > 1 ? u"s"_s : QString());
}

QVariantMap candidateRow(const DuplicateGroup::Candidate& file, bool best)
{
    return {
        { u"path"_s, file.path },
        { u"filename"_s, file.filename },
        { u"sizeText"_s, formatByteCount(file.size) },
        { u"resolution"_s, DuplicatesSheet::resolutionLabel(file.resolution) },
        { u"isFrench"_s, file.isFrench },
        { u"isBest"_s, best },
    };
}

} // namespace

DuplicatesSheet::DuplicatesSheet(LibraryStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

QVariantList DuplicatesSheet::groupRows() const
{
    QVariantList rows;
    for (const DuplicateGroup& group : m_groups) {
        QVariantList files;
        for (qsizetype i = 0; i < group.files.size(); ++i)
            files.append(candidateRow(group.files[i], i == 0));
        rows.append(QVariantMap {
            { u"key"_s, group.key },
            { u"title"_s, group.title },
            { u"reclaimableText"_s, u"récupérable : "_s + formatByteCount(group.reclaimable()) },
            { u"files"_s, files },
        });
    }
    return rows;
}

QStringList DuplicatesSheet::selectedPaths() const
{
    QStringList paths(m_selected.cbegin(), m_selected.cend());
    paths.sort();
    return paths;
}

qint64 DuplicatesSheet::reclaimable() const
{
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
    return fileCount(m_selected.size()) + u" · "_s + formatByteCount(reclaimable());
}

void DuplicatesSheet::start()
{
    if (!m_hasScanned && !m_scanning)
        QCoro::connect(scan(), this, [] {});
}

QCoro::Task<> DuplicatesSheet::scan()
{
    m_scanning = true;
    Q_EMIT scanningChanged();
    const QList<LibraryItem> items = m_store.items();
    const QPointer self(this);
    QList<DuplicateGroup> groups = co_await Background::run([items] { return DuplicateFinder::scan(items); });
    if (!self) // the sheet was closed during the analysis
        co_return;
    m_groups = std::move(groups);
    Q_EMIT groupsChanged();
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
    if (checked && isBest(path))
        return;
    const bool changed = checked ? !m_selected.contains(path) : m_selected.remove(path);
    if (checked)
        m_selected.insert(path);
    if (changed)
        Q_EMIT selectionChanged();
}

void DuplicatesSheet::selectAllButBest()
{
    m_selected.clear();
    for (const DuplicateGroup& group : m_groups)
        for (qsizetype i = 1; i < group.files.size(); ++i)
            m_selected.insert(group.files[i].path);
    Q_EMIT selectionChanged();
}

void DuplicatesSheet::trashSelected()
{
    const int moved = m_store.trashFiles(selectedPaths());
    m_selected.clear();
    Q_EMIT selectionChanged();
    m_store.postBanner(BannerMessage::Kind::success, trashedText(moved));
    QCoro::connect(rescanAndAnalyse(), this, [] {});
}

QCoro::Task<> DuplicatesSheet::rescanAndAnalyse()
{
    const QPointer self(this);
    co_await m_store.scan(LibraryStore::ScanReason::manual);
    if (self)
        co_await scan();
}

QString DuplicatesSheet::resolutionLabel(int resolution)
{
    switch (resolution) {
    case 720:
        return u"720p"_s;
    case 1080:
        return u"1080p"_s;
    case 2160:
        return u"4K"_s;
    default:
        return u"?"_s;
    }
}

QString DuplicatesSheet::trashedText(int count)
{
    return fileCount(count) + u" mis à la corbeille."_s;
}
