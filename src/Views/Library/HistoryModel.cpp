/*
 * Turns the store's viewing history into display rows, one per event in the store's order, and
 * rebuilds as few as the kind of change allows. A change of the history reuses rows matched by
 * event id, a change of one title remakes that title's rows, and a general refresh remakes them
 * all. `clear` leaves the rows alone: they follow once the store signals its new history.
 */
#include "Library/HistoryModel.h"

#include "App/AppState.h"
#include "Library/SectionTexts.h"
#include "Store/LibraryStore.h"

#include <QHash>

HistoryModel::HistoryModel(QObject* parent)
    : LibrarySectionModel(parent)
{
}

QString HistoryModel::countLine() const
{
    return SectionTexts::historyCount(m_rows.rows().size());
}

void HistoryModel::open(const QString& mediaID) const
{
    if (appState() && store() && !mediaID.isEmpty() && store()->item(mediaID))
        appState()->push(AppRoute::media(mediaID));
}

void HistoryModel::clear() const
{
    if (store())
        store()->clearHistory();
}

void HistoryModel::recompute()
{
    show({});
}

void HistoryModel::followList()
{
    // The map points into the rows `m_rows` holds now, so it serves only until `show` has copied
    // what it keeps and replaces them.
    QHash<qint64, const HistoryRowData*> made;
    made.reserve(m_rows.rows().size());
    for (const HistoryRowData& row : m_rows.rows())
        made.insert(row.entryID, &row);
    show(made);
    Q_EMIT changed();
}

void HistoryModel::show(const QHash<qint64, const HistoryRowData*>& made)
{
    QList<HistoryRowData> rows;
    if (store()) {
        const QList<HistoryEntry>& history = store()->history();
        rows.reserve(history.size());
        for (const HistoryEntry& entry : history) {
            const HistoryRowData* kept = made.value(entry.id);
            rows.append(kept ? *kept : HistoryRowData::of(entry, store()->item(entry.mediaID)));
        }
    }
    m_rows.show(std::move(rows));
}

// Only the rows of the title's events are made again.
void HistoryModel::followItem(const LibraryItem&, const LibraryItem& after)
{
    const QList<HistoryEntry>& history = store()->history();
    QList<HistoryRowData> rows = m_rows.rows();
    // Rows and history are matched by index below, so differing lengths call for a full rebuild.
    if (rows.size() != history.size()) {
        refresh();
        return;
    }
    bool named = false;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (history[row].mediaID != after.media.id)
            continue;
        rows[row] = HistoryRowData::of(history[row], after);
        named = true;
    }
    if (!named)
        return;
    m_rows.show(std::move(rows)); // the same events: the count and the empty state stay
}
