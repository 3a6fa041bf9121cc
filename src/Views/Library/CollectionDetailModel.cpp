/*
 * Looks up the chosen collection by id in the store's list and derives the page's titles, name and
 * subtitle from it. An id that is not found, or a missing store, leaves all three empty.
 */
#include "Library/CollectionDetailModel.h"

#include "Library/SectionTexts.h"
#include "Store/LibraryStore.h"

#include <algorithm>

CollectionDetailModel::CollectionDetailModel(QObject* parent)
    : LibrarySectionModel(parent)
{
}

void CollectionDetailModel::setCollectionID(const QString& collectionID)
{
    if (collectionID == m_collectionID)
        return;
    m_collectionID = collectionID;
    Q_EMIT collectionIDChanged();
    refresh();
}

void CollectionDetailModel::recompute()
{
    // Held for the whole method, because `found` points into it.
    const QList<MediaCollection> all = store() ? store()->collections() : QList<MediaCollection>();
    const auto found = std::find_if(
        all.cbegin(), all.cend(), [this](const MediaCollection& each) { return each.id == m_collectionID; });
    // The shell shows its own empty state for an unknown id; this page then shows nothing.
    if (found == all.cend()) {
        m_titles.setItems({});
        m_name.clear();
        m_subtitle.clear();
        return;
    }
    // Set before the subtitle, which counts the titles the library holds rather than those the
    // collection lists.
    m_titles.setItems(store()->itemsIn(*found));
    m_name = found->name;
    m_subtitle = SectionTexts::collectionSubtitle(m_titles.count(), found->createdAt, now());
}
