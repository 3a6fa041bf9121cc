/*
 * Keeps the rows of one downloads list in step with the transfer snapshots handed to `update`, and
 * serves them to the views by role. `update` removes the rows whose id is gone, then has `rowFor`
 * build each row afresh and `place` put it at its position. `m_rows` is the sole store, so every
 * change of its layout happens between the matching begin and end calls of the Qt model. Views
 * therefore keep their scroll position and delegates instead of being reset.
 */
#include "Views/Downloads/DownloadListModel.h"

#include "Services/Download/DownloadEngine.h"
#include "Views/Downloads/DownloadRowTexts.h"

using namespace DownloadRowTexts;

namespace {

// Stands in for a null `libraryNames`, so that `rowFor` can pass a reference either way without
// copying the set.
const QSet<QString> NoNames;

} // namespace

int DownloadListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is one of its rows, and a row has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DownloadListModel::data(const QModelIndex& index, int role) const
{
    // Turns down invalid, out-of-range, nested and foreign indexes, which is what makes the
    // unchecked access to `m_rows` below valid.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DownloadRowData& row = m_rows[index.row()];
    switch (role) {
    case TorrentIdRole:
        return row.torrent.id;
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case PosterURLRole:
        return row.posterURL;
    case PercentDoneRole:
        return row.torrent.percentDone;
    case WholePercentRole:
        return wholePercent(row.torrent.percentDone);
    case IsCompleteRole:
        return isComplete(row.torrent);
    case IsStoppedRole:
        return row.torrent.status == Torrent::Status::Stopped;
    case EpisodeBadgeRole:
        return row.episodeBadge;
    case QualityTagsRole:
        return row.qualityTags;
    case NoticeRole:
        return row.notice;
    case NoticeIsProblemRole:
        return row.noticeIsProblem;
    case StatusItemsRole:
        return row.statusItems;
    case RevealPathRole:
        return row.revealPath;
    case HasProblemRole:
        return row.hasProblem;
    }
    return {};
}

QHash<int, QByteArray> DownloadListModel::roleNames() const
{
    // These names are what QML delegates bind to; renaming one here breaks the binding without a
    // compile error.
    return {
        { TorrentIdRole, "torrentId" },
        { TitleRole, "title" },
        { PosterURLRole, "posterURL" },
        { PercentDoneRole, "percentDone" },
        { WholePercentRole, "wholePercent" },
        { IsCompleteRole, "isComplete" },
        { IsStoppedRole, "isStopped" },
        { EpisodeBadgeRole, "episodeBadge" },
        { QualityTagsRole, "qualityTags" },
        { NoticeRole, "notice" },
        { NoticeIsProblemRole, "noticeIsProblem" },
        { StatusItemsRole, "statusItems" },
        { RevealPathRole, "revealPath" },
        { HasProblemRole, "hasProblem" },
    };
}

const DownloadRowData* DownloadListModel::find(qint64 torrentID) const
{
    // The pointer leads into `m_rows`: it holds until the next `update`, which may move, replace
    // or remove the row.
    const qsizetype at = indexOf(torrentID, 0);
    return at < 0 ? nullptr : &m_rows[at];
}

DownloadRowData DownloadListModel::rowFor(const Torrent& torrent, const DownloadRowSources& sources)
{
    const DownloadEngine& engine = *sources.engine;
    // An empty text and a hash without an entry both count as no problem.
    const std::optional<QString> problem = engine.announceProblems().value(torrent.hash).isEmpty()
        ? std::nullopt
        : std::optional<QString>(engine.announceProblems().value(torrent.hash));
    const bool libraryFile = engine.seedsLibraryFile(torrent, sources.libraryNames ? *sources.libraryNames : NoNames);
    DownloadRowData row;
    row.torrent = torrent;
    row.title = engine.label(torrent);
    row.posterURL = engine.posterURL(torrent).value_or(QString());
    row.episodeBadge = episodeBadge(torrent.name).value_or(QString());
    row.qualityTags = qualityTags(torrent.name);
    row.notice = notice(torrent.errorMessage, problem);
    // The daemon's error wins the notice, so with both present this is false while `hasProblem`
    // stays true.
    row.noticeIsProblem = !torrent.errorMessage && problem;
    row.hasProblem = problem.has_value();
    row.statusItems = toVariant(statusItems(torrent,
        RowContext { .seedsLibraryFile = libraryFile,
            .scheduledStart = engine.scheduledStart(torrent),
            .hasTrackerProblem = problem.has_value(),
            .peerPortTaken = engine.peerPortTaken() }));
    // The path stays empty unless the transfer is complete, has a main video and the check finds
    // it. An unset `fileExists` is tested first, since calling an empty `std::function` throws.
    if (isComplete(torrent)) {
        const std::optional<QString> path = torrent.mainVideoPath();
        if (path && sources.fileExists && sources.fileExists(*path))
            row.revealPath = *path;
    }
    return row;
}

void DownloadListModel::update(const QList<Torrent>& torrents, const DownloadRowSources& sources)
{
    const int before = count();
    QSet<qint64> kept;
    for (const Torrent& torrent : torrents)
        kept.insert(torrent.id);
    // Removing first means that every row still held has a place to take in the loop below.
    removeGone(kept);
    // Positions are filled from the top: after the pass for position 2, rows 0 to 2 are final.
    // This relies on ids being distinct within `torrents`.
    for (qsizetype position = 0; position < torrents.size(); ++position)
        place(position, rowFor(torrents[position], sources));
    // Compared once at the end: one row leaving while another arrives leaves the count alone and
    // emits nothing.
    if (count() != before)
        Q_EMIT countChanged();
}

qsizetype DownloadListModel::indexOf(qint64 torrentID, qsizetype from) const
{
    for (qsizetype at = from; at < m_rows.size(); ++at) {
        if (m_rows[at].torrent.id == torrentID)
            return at;
    }
    return -1;
}

void DownloadListModel::removeGone(const QSet<qint64>& kept)
{
    // Walks from the end so that a removal does not shift the rows still to be visited.
    for (qsizetype at = m_rows.size() - 1; at >= 0; --at) {
        if (kept.contains(m_rows[at].torrent.id))
            continue;
        beginRemoveRows({}, int(at), int(at));
        m_rows.removeAt(at);
        endRemoveRows();
    }
}

// Puts the row at `position`: changed in place, moved up from further down, or inserted.
void DownloadListModel::place(qsizetype position, DownloadRowData row)
{
    // Rows before `position` are already settled, so the search starts there and `found` is never
    // smaller than `position`.
    const qsizetype found = indexOf(row.torrent.id, position);
    if (found < 0) {
        beginInsertRows({}, int(position), int(position));
        m_rows.insert(position, std::move(row));
        endInsertRows();
        return;
    }
    if (found != position) {
        // The move always goes upward, so the destination Qt expects equals the final index. With
        // `found` 3 and `position` 1, old rows 1 and 2 become 2 and 3. Qt refuses a move of a row
        // onto itself, hence the test above.
        beginMoveRows({}, int(found), int(found), {}, int(position));
        m_rows.move(found, position);
        endMoveRows();
    }
    // Compares the whole row, snapshot included, after any move; an identical row costs the views
    // nothing.
    if (m_rows[position] == row)
        return;
    m_rows[position] = std::move(row);
    Q_EMIT dataChanged(index(int(position)), index(int(position)));
}
