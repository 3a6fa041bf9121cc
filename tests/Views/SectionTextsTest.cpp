// The library sections' rules: count lines, the age groups of recently added titles and what a
// history row says of its event.
#include "Library/SectionTexts.h"

#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace TitleFixtures;

namespace {

// A fixed instant keeps the ages exact. At 14:30, a title added 23 h 59 min earlier dates from
// 14:31 the day before, yet it belongs to today's group: elapsed time decides, not the calendar
// date.
const QDateTime Now(QDate(2024, 3, 20), QTime(14, 30));

// A negative age puts the date after Now, which is how the changed clock case is built.
LibraryItem addedAgo(const QString& title, std::chrono::minutes ago)
{
    LibraryItem item = film(title);
    item.media.addedAt = Now.addSecs(-std::chrono::duration_cast<std::chrono::seconds>(ago).count());
    return item;
}

} // namespace

// French keeps the singular for 0 as for 1. Zero is treated in two ways: the continue and
// favourites lines disappear (nullopt), while the history and collection lines still say 0.
TEST(SectionCountLines, WordsTakeAnSAboveOne)
{
    EXPECT_EQ(SectionTexts::continueSubtitle(0), std::nullopt);
    EXPECT_EQ(SectionTexts::continueSubtitle(1), "1 titre commencé");
    EXPECT_EQ(SectionTexts::continueSubtitle(3), "3 titres commencés");
    EXPECT_EQ(SectionTexts::favoritesSubtitle(0), std::nullopt);
    EXPECT_EQ(SectionTexts::favoritesSubtitle(5), "5 titres");
    EXPECT_EQ(SectionTexts::wishlistSubtitle(1), "1 titre mis de côté");
    EXPECT_EQ(SectionTexts::wishlistSubtitle(4), "4 titres mis de côté"); // "mis" never changes
    EXPECT_EQ(SectionTexts::historyCount(0), "0 événement enregistré");
    EXPECT_EQ(SectionTexts::historyCount(1), "1 événement enregistré");
    EXPECT_EQ(SectionTexts::historyCount(57), "57 événements enregistrés");
    // The age that ends this line is left out of the comparison; the test holds the count and the
    // wording before it.
    EXPECT_TRUE(SectionTexts::collectionSubtitle(0, Now.addDays(-2), Now).startsWith("0 titre · créée "));
    EXPECT_EQ(SectionTexts::lastScanSubtitle(std::nullopt, Now), std::nullopt);
    EXPECT_TRUE(SectionTexts::lastScanSubtitle(Now.addSecs(-7200), Now)->startsWith("Dernière analyse il y a"));
}

TEST(RecentlyAddedGroups, WholeDaysDecideTheGroup)
{
    // The age is cut down to whole days: 23 h 59 min is day 0 and 6 days 23 h is still day 6. The
    // groups are then day 0 or a future date, days 1 to 6, days 7 to 30, and 31 onwards. The
    // hyphen in the third title is the non-breaking one, so a plain hyphen would not compare
    // equal.
    const std::pair<std::chrono::minutes, const char*> cases[] = {
        { 23h + 59min, "Aujourd'hui" },
        { -3h, "Aujourd'hui" }, // added "in the future": the clock was changed
        { 24h, "Cette semaine" },
        { 6 * 24h + 23h, "Cette semaine" },
        { 7 * 24h, "Ce mois‑ci" },
        { 30 * 24h + 23h, "Ce mois‑ci" },
        { 31 * 24h, "Plus ancien" },
    };
    for (const auto& [ago, group] : cases) {
        const auto groups = SectionTexts::ageGroups({ addedAgo(QStringLiteral("Titre"), ago) }, Now);
        ASSERT_EQ(groups.size(), 1) << ago.count();
        EXPECT_EQ(groups.first().title, group) << ago.count();
    }
}

TEST(RecentlyAddedGroups, FixedOrderNoEmptyGroupAndListOrderInside)
{
    // Despite its name the list is not sorted by age: B, 40 days old, stands between A and C.
    // Grouping therefore has to collect matching items from the whole list and keep their relative
    // order, giving A, C and then B, D. The two middle groups have no item and are left out.
    const QList<LibraryItem> newestFirst { addedAgo(QStringLiteral("A"), 10min),
        addedAgo(QStringLiteral("B"), 40 * 24h), addedAgo(QStringLiteral("C"), 2h),
        addedAgo(QStringLiteral("D"), 50 * 24h) };
    const auto groups = SectionTexts::ageGroups(newestFirst, Now);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].title, "Aujourd'hui");
    EXPECT_EQ(groups[0].items.size(), 2);
    EXPECT_EQ(groups[0].items[0].media.title, "A");
    EXPECT_EQ(groups[0].items[1].media.title, "C");
    EXPECT_EQ(groups[1].title, "Plus ancien");
    EXPECT_EQ(groups[1].items[1].media.title, "D");
    EXPECT_TRUE(SectionTexts::ageGroups({}, Now).isEmpty());
}

TEST(HistoryRowTexts, EpisodeOnlyWhenTheFileResolvesWithACode)
{
    LibraryItem show = series("Kaamelott");
    // The numbers are padded to two digits and not cut beyond that: 1 and 5 give S01E05, while 12
    // and 104 give S12E104.
    const VideoFile titled = addFile(show, 1, 5, QStringLiteral("Le retour"));
    const VideoFile bare = addFile(show, 12, 104);
    // A season without an episode makes no code, and the title alone is not enough to show a text.
    const VideoFile seasonOnly = addFile(show, 2, std::nullopt, QStringLiteral("Bonus"));
    struct Case
    {
        // Null stands for a title that is no longer in the library: the file id alone then
        // resolves to nothing.
        std::optional<LibraryItem> item;
        std::optional<QString> fileID;
        std::optional<QString> text;
    };
    const Case cases[] = {
        { show, titled.id, QStringLiteral("S01E05 · Le retour") }, { show, bare.id, QStringLiteral("S12E104") },
        { show, seasonOnly.id, std::nullopt }, { show, QStringLiteral("fichier-parti"), std::nullopt },
        { show, std::nullopt, std::nullopt }, { std::nullopt, titled.id, std::nullopt }, // the title left the library
    };
    for (const Case& c : cases) {
        HistoryEntry entry;
        entry.mediaID = show.media.id;
        entry.fileID = c.fileID;
        EXPECT_EQ(SectionTexts::historyEpisode(c.item, entry), c.text);
    }
    EXPECT_EQ(SectionTexts::eventLabel(HistoryEvent::started), "Lecture démarrée");
    EXPECT_EQ(SectionTexts::eventLabel(HistoryEvent::progress), "Progression");
    EXPECT_EQ(SectionTexts::eventLabel(HistoryEvent::finished), "Terminé");
}

TEST(HistoryRowTexts, PositionOnlyForAKnownDuration)
{
    HistoryEntry entry;
    entry.position = 724;
    // A duration of 1 is treated like 0, as unknown, so no position is shown for either.
    entry.duration = 1;
    EXPECT_EQ(SectionTexts::historyPosition(entry), std::nullopt);
    entry.duration = 0;
    EXPECT_EQ(SectionTexts::historyPosition(entry), std::nullopt);
    EXPECT_DOUBLE_EQ(SectionTexts::historyFraction(entry), 724); // divided by 1, not by 0
    entry.duration = 2710;
    // 724 s is 12 min 4 s and 2710 s is 45 min 10 s.
    EXPECT_EQ(SectionTexts::historyPosition(entry), "12:04 / 45:10");
    entry.position = 3000; // beyond the duration: still divided by it
    // The fraction is not capped at 1: 3000 over 2710 gives about 1.107, so a caller drawing a bar
    // has to expect more than a full one.
    EXPECT_DOUBLE_EQ(SectionTexts::historyFraction(entry), 3000.0 / 2710);
}
