/*
 * Keeps a flat list of file ids and turns each new list into at most one removal and one insertion
 * of rows, so the views keep the delegates of the unchanged ends.
 */
#include "Detail/EpisodeList.h"

#include "App/KeptEnds.h"

#include <functional>

EpisodeList::EpisodeList(QObject* parent)
    : QAbstractListModel(parent)
{
}

int EpisodeList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant EpisodeList::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case FileIDRole:
        return m_fileIDs.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeList::roleNames() const
{
    return { { FileIDRole, "fileID" } };
}

void EpisodeList::setFileIDs(const QStringList& fileIDs)
{
    if (fileIDs == m_fileIDs)
        return;
    const qsizetype oldCount = m_fileIDs.size();
    const qsizetype newCount = fileIDs.size();
    // From [a, b, c, d] to [a, x, y, d], prefix and suffix are 1: rows 1 to 2 are removed, then
    // rows 1 to 2 inserted.
    const auto [prefix, suffix] = KeptEnds::of(m_fileIDs, fileIDs, std::equal_to<QString>());
    // Ids are the rows' whole content: the middle goes, then the new middle comes.
    if (const qsizetype removed = oldCount - prefix - suffix; removed > 0) {
        beginRemoveRows({}, int(prefix), int(prefix + removed - 1));
        m_fileIDs.remove(prefix, removed);
        endRemoveRows();
    }
    if (const qsizetype inserted = newCount - prefix - suffix; inserted > 0) {
        beginInsertRows({}, int(prefix), int(prefix + inserted - 1));
        // Only the kept ends are left at this point, so assigning the whole list amounts to
        // inserting the middle.
        m_fileIDs = fileIDs;
        endInsertRows();
    }
    if (oldCount != newCount)
        emit countChanged();
}
