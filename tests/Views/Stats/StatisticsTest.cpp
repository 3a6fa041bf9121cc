// The statistics page's figures and the metadata health panel, from fixture libraries.
#include "LibraryStoreFixture.h"
#include "Stats/LibraryFigures.h"
#include "Stats/MetadataHealth.h"
#include "Stats/StatisticsPage.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// The name doubles as the id, so titles made with the same name share one. The item has no files,
// rating or progress until a caller adds them.
LibraryItem title(const QString& name, std::optional<qint64> year = std::nullopt, QList<QString> genres = {})
{
    LibraryItem item;
    item.media.id = name;
    item.media.title = name;
    item.media.year = year;
    item.media.genres = std::move(genres);
    return item;
}

LibraryItem rated(const QString& name, qint64 halfStars)
{
    LibraryItem item = title(name);
    item.userData.rating = halfStars;
    return item;
}

/// A title whose files are all watched, or none when `files` is 0.
LibraryItem watched(const QString& name, int files, int watchedFiles, double seconds = 3600)
{
    LibraryItem item = title(name);
    for (int i = 0; i < files; ++i) {
        VideoFile file;
        file.id = u"%1-%2"_s.arg(name).arg(i);
        file.size = 1000;
        item.files.append(file);
        // Only the first watchedFiles files get a progress entry; the others have none at all.
        // With the default 3600 seconds, each watched file is worth one hour.
        if (i < watchedFiles)
            item.progress.insert(file.id, { file.id, name, seconds, seconds, true, 1, {} });
    }
    return item;
}

// Flattens bars to "label=value" so that one comparison checks their order, labels and counts
// together.
QStringList labels(const QList<LibraryFigures::Bar>& bars)
{
    QStringList labels;
    for (const LibraryFigures::Bar& bar : bars)
        labels.append(u"%1=%2"_s.arg(bar.label).arg(bar.value));
    return labels;
}

TEST(LibraryFigures, WatchedTimeReadsInMinutesHoursThenDays)
{
    // Hours run up to 47, and days start at 48 hours (2880 minutes). Leftover minutes are dropped,
    // not rounded: 2879 is 47 h 59 and reads "47 h", and 3059 reads the same as 3000.
    const QList<std::pair<qint64, QString>> cases { { 0, u"0 min"_s }, { 59, u"59 min"_s }, { 60, u"1 h"_s },
        { 2879, u"47 h"_s }, { 2880, u"2 j 0 h"_s }, { 3000, u"2 j 2 h"_s }, { 50 * 60 + 59, u"2 j 2 h"_s } };
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(LibraryFigures::watchedTimeLabel(minutes), text) << minutes;
}

TEST(LibraryFigures, FinishedTitlesHaveEveryFileWatched)
{
    // The title without files is not finished, although it has no unwatched file, and the
    // half-watched one is not either, which leaves two. Minutes count watched files in unfinished
    // titles too: 1 + 3 + 1 = 5 hours. Bytes count every file, watched or not: 1 + 3 + 2 = 6 files
    // of 1000.
    const QList<LibraryItem> items { watched(u"vide"_s, 0, 0), watched(u"film"_s, 1, 1), watched(u"série"_s, 3, 3),
        watched(u"à moitié"_s, 2, 1) };
    EXPECT_EQ(LibraryFigures::finishedCount(items), 2);
    EXPECT_EQ(LibraryFigures::watchedMinutes(items), 5 * 60);
    EXPECT_EQ(LibraryFigures::totalBytes(items), 6000);
}

TEST(LibraryFigures, GenreBarsKeepTheEightMostFrequent)
{
    QList<LibraryItem> items;
    const QStringList genres { u"Drame"_s, u"Action"_s, u"Comédie"_s, u"Crime"_s, u"Horreur"_s, u"Guerre"_s,
        u"Western"_s, u"Animation"_s, u"Musique"_s };
    for (qsizetype i = 0; i < genres.size(); ++i) {
        for (qsizetype n = 0; n <= i; ++n) // Drame once, Action twice, ... Musique nine times
            items.append(title(u"t"_s, {}, { genres[i] }));
    }
    // A title counts once in each of its genres. Drame goes from 1 to 2 and is still ninth, so it
    // drops out; Action goes from 2 to 3 and ties with Comédie, ahead of which it is expected.
    items.append(title(u"deux genres"_s, {}, { u"Drame"_s, u"Action"_s }));

    const QList<LibraryFigures::Bar> bars = LibraryFigures::genreBars(items);
    EXPECT_EQ(labels(bars),
        (QStringList { u"Musique=9"_s, u"Animation=8"_s, u"Western=7"_s, u"Guerre=6"_s, u"Horreur=5"_s, u"Crime=4"_s,
            u"Action=3"_s, u"Comédie=3"_s }));
}

TEST(LibraryFigures, DecadeBarsShowTheNineMostRecentDecades)
{
    // 1999 falls in the 1990s, 2000 and 2009 both in the 2000s, and the title without a year adds
    // no bar.
    QList<LibraryItem> items { title(u"a"_s, 1999), title(u"b"_s, 2000), title(u"c"_s, 2009), title(u"sans"_s) };
    EXPECT_EQ(labels(LibraryFigures::decadeBars(items)), (QStringList { u"Années 2000=2"_s, u"Années 1990=1"_s }));

    for (int year = 1900; year <= 2000; year += 10) // eleven decades
        items.append(title(u"x"_s, year));
    // Of the eleven decades from 1900 to 2000, the two oldest, 1900 and 1910, are cut.
    const QList<LibraryFigures::Bar> bars = LibraryFigures::decadeBars(items);
    ASSERT_EQ(bars.size(), 9);
    EXPECT_EQ(bars.first().label, u"Années 2000"_s);
    EXPECT_EQ(bars.last().label, u"Années 1920"_s);
}

TEST(LibraryFigures, TopRatedKeepsSixBestInLibraryOrderOnTies)
{
    // Seven titles have a rating and six are kept, so e with 2 drops out. The titles a and d both
    // have 6 and stay in library order.
    QList<LibraryItem> items { rated(u"a"_s, 6), rated(u"b"_s, 10), title(u"favori sans note"_s), rated(u"c"_s, 8),
        rated(u"d"_s, 6), rated(u"e"_s, 2), rated(u"f"_s, 9), rated(u"g"_s, 4) };
    // A favourite without a rating must not enter the list.
    items[2].userData.favorite = true;
    QStringList names;
    for (const LibraryItem& item : LibraryFigures::topRated(items))
        names.append(item.media.title);
    EXPECT_EQ(names, (QStringList { u"b"_s, u"f"_s, u"c"_s, u"a"_s, u"d"_s, u"g"_s }));
}

TEST(LibraryFigures, BarsFillTheirShareAndNeverOverflow)
{
    // A maximum of 0 gives an empty bar instead of a division by zero, and 9 out of 4 is capped at
    // a full bar.
    const QList<std::tuple<qint64, qint64, double>> cases { { 3, 0, 0.0 }, { 0, 5, 0.0 }, { 2, 4, 0.5 }, { 4, 4, 1.0 },
        { 9, 4, 1.0 } };
    for (const auto& [value, maximum, fraction] : cases)
        EXPECT_DOUBLE_EQ(LibraryFigures::fillFraction(value, maximum), fraction) << value << "/" << maximum;
}

using StatisticsPageTest = LibraryStoreFixture;

TEST_F(StatisticsPageTest, AnEmptyLibraryShowsZerosAndNoPanel)
{
    open();
    StatisticsPage page;
    page.setStore(store.get());

    QStringList values;
    for (const QVariant& tile : page.tiles())
        values.append(tile.toMap()[u"value"_s].toString());
    EXPECT_EQ(values, (QStringList { u"0"_s, u"0"_s, u"0"_s, u"0 min"_s, u"0"_s, u"0"_s, u"0"_s, u"0 octet"_s }));
    EXPECT_TRUE(page.genreBars().isEmpty());
    EXPECT_TRUE(page.decadeBars().isEmpty());
    EXPECT_TRUE(page.topRated().isEmpty());
}

TEST_F(StatisticsPageTest, TilesAndPanelsFollowTheLibrary)
{
    const Media film = addMedia(u"Heat"_s);
    const VideoFile heat = addFile(film, u"Heat.mkv"_s);
    const Media other = addMedia(u"Alien"_s);
    addFile(other, u"Alien.mkv"_s);
    const Media series = addMedia(u"Dark"_s, MediaKind::series);
    for (int episode = 1; episode <= 3; ++episode)
        addFile(series, u"Dark S01E0%1.mkv"_s.arg(episode), 1, episode);
    // These updates bypass the store, so they come before open(), which then loads them. The later
    // changes go through the store, to test that the page follows it.
    exec(
        u"UPDATE media SET year = 1995, genres = '[\"Crime\",\"Drame\"]' WHERE id = ?;"_s, { SQLValue::text(film.id) });
    exec(u"UPDATE media SET year = 2017, genres = '[\"Drame\"]' WHERE id = ?;"_s, { SQLValue::text(series.id) });
    // 600 seconds into a 6000-second film, not finished: this gives "10 min" of watched time but
    // leaves the finished count at 0.
    addProgress({ heat.id, film.id, 600, 6000, false, 0, clock.now() });
    open();
    StatisticsPage page;
    page.setStore(store.get());
    // Attached after setStore, so it records only what the favourite and the rating set off. The
    // test asks for at least one signal and does not fix the number.
    QSignalSpy changed(&page, &StatisticsPage::tilesChanged);
    store->toggleFavorite(itemOf(other));
    UserData marks = itemOf(series).userData;
    marks.mediaID = series.id;
    marks.rating = 9;
    ASSERT_TRUE(store->persist(marks));

    EXPECT_GE(changed.count(), 1);
    QStringList values;
    for (const QVariant& tile : page.tiles())
        values.append(tile.toMap()[u"value"_s].toString());
    // Two films, one series, three episodes, 10 minutes, nothing finished, one favourite, one
    // rating, and the size of the five files.
    EXPECT_EQ(values, (QStringList { u"2"_s, u"1"_s, u"3"_s, u"10 min"_s, u"0"_s, u"1"_s, u"1"_s, u"5 Mo"_s }));
    const QVariantList genres = page.genreBars();
    ASSERT_EQ(genres.size(), 2);
    EXPECT_EQ(genres[0].toMap()[u"label"_s].toString(), u"Drame"_s);
    // Fractions are relative to the longest bar: Drame has two titles and fills it, Crime has one
    // and gets 1/2.
    EXPECT_DOUBLE_EQ(genres[0].toMap()[u"fraction"_s].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(genres[1].toMap()[u"fraction"_s].toDouble(), 0.5);
    EXPECT_EQ(page.decadeBars().first().toMap()[u"label"_s].toString(), u"Années 2010"_s);
    // Only the rated series appears; the favourite film has no rating.
    ASSERT_EQ(page.topRated().size(), 1);
    EXPECT_EQ(page.topRated()[0].toMap()[u"rating"_s].toInt(), 9);
    EXPECT_EQ(page.topRated()[0].toMap()[u"symbol"_s].toString(), u"tv"_s);
}

TEST_F(StatisticsPageTest, TheHealthPanelCountsStatesAndRefreshesOnlyWhenIdle)
{
    const Media matched = addMedia(u"Heat"_s);
    addMedia(u"Inconnu"_s);
    // Left in the state addMedia gives it, which the panel counts as "En attente". Its title has
    // no bearing on the error count, which stays 0.
    addMedia(u"Raté"_s);
    exec(u"UPDATE media SET metadata_state = 'matched' WHERE id = ?;"_s, { SQLValue::text(matched.id) });
    exec(u"UPDATE media SET metadata_state = 'unmatched' WHERE title = 'Inconnu';"_s);
    open();
    MetadataHealth health;
    health.setStore(store.get());

    QStringList tiles;
    for (const QVariant& tile : health.tiles())
        tiles.append(u"%1=%2"_s.arg(tile.toMap()[u"label"_s].toString()).arg(tile.toMap()[u"count"_s].toInt()));
    EXPECT_EQ(tiles, (QStringList { u"Identifié=1"_s, u"En attente=1"_s, u"Non identifié=1"_s, u"Erreur=0"_s }));

    EXPECT_TRUE(health.canRefresh());
    QSignalSpy phase(&health, &MetadataHealth::phaseChanged);
    // Refreshing is barred only while work is under way; a failure or a missing folder allows it
    // just as idle does.
    const QList<std::pair<LibraryPhase, bool>> phases { { LibraryPhase::scanning(u"…"_s), false },
        { LibraryPhase::enriching(0, 3), false }, { LibraryPhase::failed(u"x"_s), true },
        { LibraryPhase::needsFolder(), true }, { LibraryPhase::idle(), true } };
    for (const auto& [value, enabled] : phases) {
        store->setPhase(value);
        EXPECT_EQ(health.canRefresh(), enabled) << int(value.kind());
    }
    // One signal per phase set, even when canRefresh gives the same answer as before, as from
    // scanning to enriching.
    EXPECT_EQ(phase.count(), phases.size());
}

} // namespace
