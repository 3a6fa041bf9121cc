#include "Library/HistoryModel.h"

#include "App/AppState.h"
#include "Library/SectionTexts.h"
#include "Persistence/LibraryStore.h"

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
        rows.reserve(store()->history().size());
        for (const HistoryEntry& entry : store()->history())
            rows.append(HistoryRowData::of(entry, store()->item(entry.mediaID)));
    }
    m_rows.show(std::move(rows));
}
