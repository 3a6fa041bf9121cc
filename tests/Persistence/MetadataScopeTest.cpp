/*
 * Checks which titles each metadata scope selects from a list of library items. `title` builds
 * items whose age is counted back from the fixed `Now`, and `ids` reduces the selection to names
 * that compare in list order.
 */
#include "Persistence/MetadataScope.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Passed to `targets` in place of the real time, so ages are exact to the second.
const QDateTime Now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);

LibraryItem title(const QString& id, MetadataState state, std::optional<qint64> ageSeconds = {}, bool manual = false)
{
    LibraryItem item;
    item.media.id = id;
    item.media.metadataState = state;
    item.media.manualMatch = manual;
    if (ageSeconds)
        item.media.metadataUpdatedAt = Now.addSecs(-*ageSeconds);
    return item;
}

QStringList ids(const QList<LibraryItem>& items)
{
    QStringList list;
    for (const LibraryItem& item : items)
        list.append(item.id());
    return list;
}

TEST(MetadataScopeTest, missingOrStaleTakesUnfinishedAndOldAutomaticMatches)
{
    const QList<LibraryItem> items {
        title(u"pending"_s, MetadataState::pending),
        title(u"failed"_s, MetadataState::failed, 10),
        title(u"unmatched"_s, MetadataState::unmatched),
        title(u"dayOld"_s, MetadataState::matched, 86'400),
        title(u"dayAndASecond"_s, MetadataState::matched, 86'401),
        title(u"neverDated"_s, MetadataState::matched),
        title(u"manualAndOld"_s, MetadataState::matched, 86'400 * 365, true),
    };
    const QStringList expected { u"pending"_s, u"failed"_s, u"dayAndASecond"_s, u"neverDated"_s };
    // Zero days acts like one: at 86,400 s a match is still fresh, at 86,401 s it is stale.
    for (const qint64 days : { 0, 1 })
        EXPECT_EQ(ids(MetadataScope::missingOrStale().targets(items, days, Now)), expected) << days;
    // Thirty days spare `dayAndASecond`, but not the failed or undated titles.
    EXPECT_EQ(ids(MetadataScope::missingOrStale().targets(items, 30, Now)),
        (QStringList { u"pending"_s, u"failed"_s, u"neverDated"_s }));
    EXPECT_EQ(MetadataScope::all().targets(items, 30, Now), items);
    EXPECT_EQ(ids(MetadataScope::single(u"unmatched"_s).targets(items, 30, Now)), QStringList { u"unmatched"_s });
    EXPECT_TRUE(MetadataScope::single(u"gone"_s).targets(items, 30, Now).isEmpty());
}

} // namespace
