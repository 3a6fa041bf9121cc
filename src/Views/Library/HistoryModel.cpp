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

void HistoryModel::followItem(const LibraryItem&, const LibraryItem& after)
{
    const QList<HistoryEntry>& history = store()->history();
    if (std::any_of(history.cbegin(), history.cend(),
            [&after](const HistoryEntry& entry) { return entry.mediaID == after.media.id; }))
        refresh();
}
