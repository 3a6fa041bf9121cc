/*
 * Mirrors the store's list of started titles, either wholly in recompute() or for one changed
 * title in followItem(), and words the header from the number of rows.
 */
#include "Library/ContinueWatchingModel.h"

#include "Library/SectionTexts.h"
#include "Store/LibraryStore.h"

ContinueWatchingModel::ContinueWatchingModel(QObject* parent)
    : LibrarySectionModel(parent)
{
}

QString ContinueWatchingModel::subtitle() const
{
    return SectionTexts::continueSubtitle(m_titles.count()).value_or(QString());
}

void ContinueWatchingModel::recompute()
{
    m_titles.setItems(store() ? store()->continueWatching() : QList<LibraryItem>());
}

void ContinueWatchingModel::followItem(const LibraryItem&, const LibraryItem& after)
{
    // Taken before the update: a title that only moves leaves the count as it was, and then
    // nothing is signalled.
    const int count = m_titles.count();
    m_titles.followItem(store()->continueWatching(), after);
    if (m_titles.count() != count)
        Q_EMIT changed(); // the count line and the empty state
}
