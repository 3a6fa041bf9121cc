#include "Library/HistoryModel.h"

#include "App/AppState.h"
#include "Library/SectionTexts.h"
#include "Persistence/LibraryStore.h"

#include <QHash>
#include <algorithm>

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
    QList<HistoryRowData> rows;
    if (store()) {
        // One pass over the library for the titles the events name, not one per event.
        QHash<QString, const LibraryItem*> named;
        for (const HistoryEntry& entry : store()->history())
            named.insert(entry.mediaID, nullptr);
        for (const LibraryItem& item : store()->items()) {
            if (const auto found = named.find(item.media.id); found != named.end() && !*found)
                *found = &item;
        }
        rows.reserve(store()->history().size());
        for (const HistoryEntry& entry : store()->history()) {
            const LibraryItem* item = named.value(entry.mediaID);
            rows.append(HistoryRowData::of(entry, item ? std::optional(*item) : std::nullopt));
        }
    }
    m_rows.show(std::move(rows));
}

// Only the rows of the title's events are made again.
void HistoryModel::followItem(const LibraryItem&, const LibraryItem& after)
{
    const QList<HistoryEntry>& history = store()->history();
    QList<HistoryRowData> rows = m_rows.rows();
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
