/*
 * Fills one poster model per age group from the store's recently added titles and publishes the
 * groups that hold any as a list of maps for QML. Recomputing measures ages and the scan subtitle
 * against one moment. A change to a single item is swapped in place, and leads to a refresh only
 * when its time of addition moved.
 */
#include "Library/RecentlyAddedModel.h"

#include "Library/SectionTexts.h"
#include "Store/LibraryStore.h"

using namespace Qt::StringLiterals;

RecentlyAddedModel::RecentlyAddedModel(QObject* parent)
    : LibrarySectionModel(parent)
{
}

void RecentlyAddedModel::recompute()
{
    const QDateTime moment = now();
    m_libraryEmpty = !store() || store()->items().isEmpty();
    m_subtitle
        = SectionTexts::lastScanSubtitle(store() ? store()->lastScanDate() : std::nullopt, moment).value_or(QString());
    QList<SectionTexts::AgeGroup> groups
        = SectionTexts::ageGroups(store() ? store()->recentlyAdded() : QList<LibraryItem>(), moment);
    const QStringList order = SectionTexts::ageGroupTitles();
    QVariantList shown;
    // Slot N belongs to title N even when its group is absent: with only "Cette semaine" filled,
    // slot 1 gets items and the others are emptied. The titles must not outnumber m_models.
    for (qsizetype slot = 0; slot < order.size(); ++slot) {
        const auto group = std::find_if(groups.begin(), groups.end(),
            [&](const SectionTexts::AgeGroup& each) { return each.title == order[slot]; });
        PosterModel& model = m_models[size_t(slot)];
        if (group == groups.end()) {
            model.setItems({});
            continue;
        }
        // The count is read before setItems moves the list away, so the two steps cannot be
        // swapped.
        shown.append(QVariantMap { { u"title"_s, group->title },
            { u"subtitle"_s, SectionTexts::countLine(group->items.size(), { u" titre"_s }) },
            { u"titles"_s, QVariant::fromValue(&model) } });
        model.setItems(std::move(group->items));
    }
    if (shown != m_groups) {
        m_groups = std::move(shown);
        Q_EMIT groupsChanged();
    }
}

// The newest-first order and the age groups hang on the time of addition alone: while it stays,
// the title keeps its row.
void RecentlyAddedModel::followItem(const LibraryItem& before, const LibraryItem& after)
{
    if (before.media.addedAt != after.media.addedAt) {
        refresh();
        return;
    }
    for (PosterModel& model : m_models)
        model.replaceItem(after);
}
