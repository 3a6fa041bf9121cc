// The seasons block of a series page on a real store: which season shows, the header's counts,
// the season menu, the marks of a season and of the whole series, and the episode list kept in
// place across republications.
#include "Detail/SeasonsBlock.h"

#include "Detail/EpisodeList.h"
#include "Detail/TitlePage.h"
#include "ServicesFixture.h"
#include "TitleFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// Season 0 takes part in the search for the lowest number, so { 1, 0 } shows 0. Files without a
// season are passed over, and 1 is the answer when nothing is left. A chosen number wins even when
// no file carries it: 5 over { 1, 2 } stays 5.
TEST(SeasonsBlockRules, TheShownSeasonIsTheChosenOneElseTheLowestElseOne)
{
    struct Case
    {
        const char* name;
        QList<std::optional<qint64>> fileSeasons;
        std::optional<qint64> chosen;
        qint64 shown;
    };
    const Case cases[] = {
        { "lowest by default", { 3, 2, 2 }, std::nullopt, 2 },
        { "specials first", { 1, 0 }, std::nullopt, 0 },
        { "the chosen one", { 1, 2 }, 2, 2 },
        { "a chosen season no file carries", { 1, 2 }, 5, 5 },
        { "no season at all", { std::nullopt, std::nullopt }, std::nullopt, 1 },
        { "no file", {}, std::nullopt, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryItem series = TitleFixtures::series(u"Les Revenants"_s);
        // A file without a season gets no episode number either, so the null cases hold files that
        // are entirely unnumbered.
        for (const std::optional<qint64>& season : c.fileSeasons)
            TitleFixtures::addFile(series, season, season ? std::optional<qint64>(1) : std::nullopt);
        EXPECT_EQ(SeasonsBlock::currentSeason(series, c.chosen), c.shown);
    }
}

TEST(SeasonsBlockRules, HeaderCountsFilesAndEntriesCountEpisodeFiles)
{
    LibraryItem series = TitleFixtures::series(u"Les Revenants"_s);
    const VideoFile pilot = TitleFixtures::addFile(series, 1, 1);
    const VideoFile copy = TitleFixtures::addFile(series, 1, 1); // a second file of the same episode
    TitleFixtures::addFile(series, 2, 1);
    const VideoFile loose = TitleFixtures::addFile(series); // no season: counted, never listed
    TitleFixtures::setProgress(series, pilot, 100, 100, true);
    TitleFixtures::setProgress(series, copy, 100, 100, true);
    TitleFixtures::setProgress(series, loose, 100, 100, true);

    // Four files, three of them watched. The two copies of season 1 episode 1 count separately,
    // and the file without a season counts as well.
    EXPECT_EQ(SeasonsBlock::watchedLineOf(series), u"3/4 vus"_s);
    // The word agrees with the watched number and not with the total: 0 takes the singular, here
    // as in "0/4 vu" further down, while 2 out of 4 takes "vus".
    EXPECT_EQ(SeasonsBlock::watchedLineOf(TitleFixtures::series(u"Vide"_s)), u"0/0 vu"_s);
    EXPECT_EQ(SeasonsBlock::seasonEntryText(2, 8), u"Saison 2 · 8 ép."_s);
}

class SeasonsBlockTest : public ServicesFixture
{
protected:
    // The media and files are written before open(), so the store's first load already holds them.
    // The page is built from that loaded store, and the block gets its store before its page.
    void SetUp() override
    {
        show = addMedia(u"Les Revenants"_s, MediaKind::series, 4402);
        // Episode 2 is added before episode 1, so the order s1e1, s1e2 expected from the list
        // cannot come from the order of insertion.
        s1e2 = addFile(show, u"revenants.s01e02.mkv"_s, 1, 2);
        s1e1 = addFile(show, u"revenants.s01e01.mkv"_s, 1, 1);
        s2e1 = addFile(show, u"revenants.s02e01.mkv"_s, 2, 1);
        loose = addFile(show, u"revenants.bonus.mkv"_s);
        open();
        page = std::make_unique<TitlePage>(services(), clock, show.id);
        block.setStore(store.get());
        block.setPage(page.get());
        // In Fatal mode the tester aborts the run as soon as the episode model breaks the item
        // model contract, so every test of this fixture also checks the signals sent on each
        // change.
        tester = std::make_unique<QAbstractItemModelTester>(
            block.episodes(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Reads the stored progress and not what the block displays, so a mark counts here once it has
    // reached the store. A file with no stored progress is unwatched.
    [[nodiscard]] bool watched(const VideoFile& file)
    {
        const auto stored = storedProgress(file.id);
        return stored && stored->watched;
    }

    Media show;
    VideoFile s1e1;
    VideoFile s1e2;
    VideoFile s2e1;
    VideoFile loose;
    // Members are destroyed in reverse order: the tester goes before the block whose model it
    // watches, and the block before this page it points to. Keep the three in this order.
    std::unique_ptr<TitlePage> page;
    SeasonsBlock block;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(SeasonsBlockTest, ChoosingASeasonIsThePagesChoiceAndListsItsFilesInOrder)
{
    EXPECT_EQ(block.episodes()->fileIDs(), (QStringList { s1e1.id, s1e2.id }));
    EXPECT_EQ(block.seasonLabel(), u"Saison 1"_s);
    EXPECT_TRUE(block.showsSeasonMenu());
    const QVariantList entries = block.seasonEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].toMap().value(u"text"_s), u"Saison 1 · 2 ép."_s);
    EXPECT_TRUE(entries[0].toMap().value(u"checked"_s).toBool());
    EXPECT_FALSE(entries[1].toMap().value(u"checked"_s).toBool());

    // The block keeps no choice of its own to compare with: the page's selected season changes,
    // and the label, the list and the checked entry all follow from it.
    block.chooseSeason(2);

    EXPECT_EQ(page->selectedSeason(), 2);
    EXPECT_EQ(block.seasonLabel(), u"Saison 2"_s);
    EXPECT_EQ(block.episodes()->fileIDs(), QStringList { s2e1.id });
    EXPECT_TRUE(block.seasonEntries()[1].toMap().value(u"checked"_s).toBool());

    // A season that no file carries any more lists nothing and checks no entry.
    block.chooseSeason(3);
    EXPECT_EQ(block.episodes()->count(), 0);
    for (const QVariant& entry : block.seasonEntries())
        EXPECT_FALSE(entry.toMap().value(u"checked"_s).toBool());
}

TEST_F(SeasonsBlockTest, MarkingASeasonTouchesOnlyItsListedFilesAndMarkingTheSeriesTouchesAll)
{
    block.setSeasonWatched(true);

    EXPECT_TRUE(watched(s1e1));
    EXPECT_TRUE(watched(s1e2));
    EXPECT_FALSE(watched(s2e1));
    EXPECT_FALSE(watched(loose));
    // The total remains the four files of the series, season 2 and the loose file included,
    // although the mark concerned two.
    EXPECT_EQ(block.watchedLine(), u"2/4 vus"_s);
    EXPECT_FALSE(store->banner()) << "a season is marked without a banner";
    // One "finished" event is recorded for each file marked, here the two episodes of season 1.
    EXPECT_EQ(historyRows(u"finished"_s), 2);

    block.setSeasonWatched(false);
    EXPECT_FALSE(watched(s1e1));
    EXPECT_EQ(block.watchedLine(), u"0/4 vu"_s);

    block.setSeriesWatched(true);
    // The loose file belongs to no season, so of the two kinds of mark this is the one that
    // reaches it.
    for (const VideoFile& file : { s1e1, s1e2, s2e1, loose })
        EXPECT_TRUE(watched(file)) << file.filename.toStdString();
    EXPECT_EQ(block.watchedLine(), u"4/4 vus"_s);
    // The banner is optional, so its presence is asserted before the next line reads through it.
    ASSERT_TRUE(store->banner());
    EXPECT_EQ(store->banner()->text(), u"« Les Revenants » marqué comme vu."_s);
}

TEST_F(SeasonsBlockTest, ASeriesWithoutSeasonNumbersListsNothingAndItsSeasonMarksDoNothing)
{
    const Media flat = addMedia(u"Fragments"_s, MediaKind::series);
    const VideoFile one = addFile(flat, u"fragment-a.mkv"_s);
    const VideoFile two = addFile(flat, u"fragment-b.mkv"_s);
    // The store was opened in SetUp, so it has to load the new title and its files before a page
    // is built on them.
    reload();
    TitlePage flatPage(services(), clock, flat.id);
    block.setPage(&flatPage);

    // With no season number to pick from, the shown season falls back to 1. No file carries that
    // number, hence an empty list and a season mark with nothing to write.
    EXPECT_EQ(block.seasonLabel(), u"Saison 1"_s);
    EXPECT_FALSE(block.showsSeasonMenu());
    EXPECT_EQ(block.episodes()->count(), 0);
    block.setSeasonWatched(true);
    EXPECT_FALSE(watched(one));
    block.setSeriesWatched(true);
    EXPECT_TRUE(watched(one));
    EXPECT_TRUE(watched(two));
    EXPECT_EQ(block.watchedLine(), u"2/2 vus"_s);
}

// A rescan that adds an episode inserts its row: the rows around it, and what they show, stay.
TEST_F(SeasonsBlockTest, ANewEpisodeIsInsertedWithoutRebuildingTheOtherRows)
{
    // The spies start after SetUp has filled the list, so they count what the reload alone causes.
    QSignalSpy resets(block.episodes(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(block.episodes(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserts(block.episodes(), &QAbstractItemModel::rowsInserted);

    const VideoFile s1e3 = addFile(show, u"revenants.s01e03.mkv"_s, 1, 3);
    reload();

    EXPECT_EQ(block.episodes()->fileIDs(), (QStringList { s1e1.id, s1e2.id, s1e3.id }));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(removals.size(), 0);
    ASSERT_EQ(inserts.size(), 1);
    // The second argument of rowsInserted is the first new row: 2, just after the two episodes
    // already listed.
    EXPECT_EQ(inserts[0][1].toInt(), 2);
}
