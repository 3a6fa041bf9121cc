/*
 * Checks what a library title derives from its video files and their playback records: file order,
 * the file to play next, progress, search text, minutes watched and equality. Small builders make
 * the files and records, and one of them joins these into a title, storing each record under its
 * file's id. Most results depend on the sorted file order and on the rule for being in progress,
 * so a change to either shows up in several tests.
 */
#include "Models/LibraryItem.h"

#include <gtest/gtest.h>

namespace {

// Fixed UTC instants keep the results independent of the clock and the local time zone.
const QDateTime Yesterday(QDate(2026, 3, 1), QTime(20, 0), Qt::UTC);
const QDateTime Today(QDate(2026, 3, 2), QTime(20, 0), Qt::UTC);

VideoFile file(const QString& id, std::optional<qint64> season = std::nullopt,
    std::optional<qint64> episode = std::nullopt, QString name = {})
{
    // Only the file name falls back to the id. The path always uses the id, so files given the
    // same name still have different paths.
    return VideoFile { .id = id,
        .mediaID = u"M"_qs,
        .path = u"/films/"_qs + id,
        .filename = name.isEmpty() ? id + u".mkv"_qs : name,
        .season = season,
        .episode = episode };
}

PlaybackProgress played(
    const QString& fileID, double position, double duration, std::optional<QDateTime> lastPlayedAt = std::nullopt)
{
    // Leaves the watched flag at its default, so a position near the end does not by itself make
    // the record watched.
    return PlaybackProgress {
        .fileID = fileID, .mediaID = u"M"_qs, .position = position, .duration = duration, .lastPlayedAt = lastPlayedAt
    };
}

PlaybackProgress watched(const QString& fileID, double duration, qint64 playCount = 1)
{
    // Sets no play date, so these records carry nothing for a last-played lookup. The position
    // equals the duration, even when that is 0.
    return PlaybackProgress { .fileID = fileID,
        .mediaID = u"M"_qs,
        .position = duration,
        .duration = duration,
        .watched = true,
        .playCount = playCount };
}

LibraryItem item(MediaKind kind, QList<VideoFile> files, QList<PlaybackProgress> progress = {})
{
    LibraryItem result { .media = { .id = u"M"_qs, .kind = kind, .title = u"Titre"_qs },
        .files = std::move(files),
        .userData = { .mediaID = u"M"_qs } };
    for (const PlaybackProgress& record : progress)
        result.progress.insert(record.fileID, record);
    return result;
}

QStringList idsOf(const QList<VideoFile>& files)
{
    QStringList ids;
    for (const VideoFile& f : files)
        ids << f.id;
    return ids;
}

} // namespace

TEST(LibraryItem, FileOrderIsSeasonEpisodeThenNameAndStable)
{
    // A file without a season sorts before season 1. The four names tied on season 2, episode 1
    // then go by code point, with accents composed first: B, b, z, é.
    const LibraryItem series = item(MediaKind::series,
        {
            file(u"s1e2"_qs, 1, 2),
            file(u"s1e1"_qs, 1, 1),
            file(u"bonus"_qs),
            file(u"s2e1-b"_qs, 2, 1, u"b.mkv"_qs),
            file(u"s2e1-A"_qs, 2, 1, u"B.mkv"_qs), // upper case sorts first: no case folding
            file(u"s2e1-b2"_qs, 2, 1, u"b.mkv"_qs), // same keys: keeps its place after s2e1-b
            file(u"s2e1-e"_qs, 2, 1, u"e\u0301.mkv"_qs), // decomposed é composes to U+00E9, after "z"
            file(u"s2e1-z"_qs, 2, 1, u"z.mkv"_qs),
        });
    EXPECT_EQ(idsOf(series.sortedFiles()),
        (QStringList { u"bonus"_qs, u"s1e1"_qs, u"s1e2"_qs, u"s2e1-A"_qs, u"s2e1-b"_qs, u"s2e1-b2"_qs, u"s2e1-z"_qs,
            u"s2e1-e"_qs }));
    // The primary file comes from the sorted order, not from the list as given, where this file is
    // third.
    EXPECT_EQ(series.primaryFile()->id, "bonus");
    // The file without a season adds no entry here.
    EXPECT_EQ(series.seasons(), (QList<qint64> { 1, 2 }));
    EXPECT_EQ(idsOf(series.episodes(1)), (QStringList { u"s1e1"_qs, u"s1e2"_qs }));
    EXPECT_TRUE(series.episodes(7).isEmpty());
    EXPECT_EQ(item(MediaKind::movie, {}).primaryFile(), std::nullopt);
}

TEST(LibraryItem, InProgressBoundsAreStrict)
{
    // With a known duration the position must lie strictly between 1 % and 94 % of it: 3383 of
    // 3600 is 93.97 % and passes, 3384 is exactly 94 % and does not. With a duration of 1 s or
    // less, the position must exceed 60 s instead.
    struct Case
    {
        double position, duration;
        bool watched, expected;
    };
    const Case cases[] = {
        { 30, 3600, false, false }, // 0.8 %
        { 36, 3600, false, false }, // exactly 1 %
        { 60, 3600, false, true },
        { 3384, 3600, false, false }, // exactly 94 %
        { 3383, 3600, false, true },
        { 3400, 3600, false, false },
        { 1800, 3600, true, false }, // watched is never in progress
        { 61, 0, false, true }, // unknown duration: past the first minute
        { 60, 0, false, false },
        { 61, 1, false, true }, // a duration of 1 s counts as unknown
        { 0, 0, false, false },
    };
    for (const Case& c : cases) {
        PlaybackProgress progress = played(u"f"_qs, c.position, c.duration);
        progress.watched = c.watched;
        EXPECT_EQ(LibraryItem::isInProgress(progress), c.expected) << c.position << " / " << c.duration;
    }
}

TEST(LibraryItem, ProgressForFileWithoutRecordIsFresh)
{
    const LibraryItem film = item(MediaKind::movie, { file(u"a"_qs) }, { played(u"a"_qs, 10, 100, Today) });
    EXPECT_EQ(film.progressFor(film.files[0]).position, 10);
    // A file without a record gets a new one carrying its own id and media id, so callers need not
    // handle a missing value.
    EXPECT_EQ(
        film.progressFor(file(u"elsewhere"_qs)), (PlaybackProgress { .fileID = u"elsewhere"_qs, .mediaID = u"M"_qs }));
    EXPECT_EQ(film.lastPlayedAt(), Today);
    // A record without a date yields no last-played time, although it has a position.
    EXPECT_EQ(item(MediaKind::movie, { file(u"a"_qs) }, { played(u"a"_qs, 10, 100) }).lastPlayedAt(), std::nullopt);
}

TEST(LibraryItem, NextUpPrefersTheLastPlayedFileInProgress)
{
    // e1 is unwatched and first in order, yet files in progress win. Between e2 at 50 % and e3 at
    // 25 %, the later play date decides, not the progress.
    const LibraryItem series
        = item(MediaKind::series, { file(u"e1"_qs, 1, 1), file(u"e2"_qs, 1, 2), file(u"e3"_qs, 1, 3) },
            { played(u"e2"_qs, 600, 1200, Yesterday), played(u"e3"_qs, 300, 1200, Today) });
    EXPECT_EQ(series.nextUpFile()->id, "e3");
    EXPECT_EQ(series.resumeProgress(), played(u"e3"_qs, 300, 1200, Today));
    EXPECT_TRUE(series.isPartiallyWatched());
}

TEST(LibraryItem, NextUpPutsAnUndatedFileInProgressBeforeUnwatchedOnes)
{
    // Undated ties go to the first in file order, whatever the store's order.
    const QList<VideoFile> inFileOrder { file(u"e1"_qs, 1, 1), file(u"e2"_qs, 1, 2), file(u"e3"_qs, 1, 3) };
    const QList<VideoFile> reversed(inFileOrder.crbegin(), inFileOrder.crend());
    for (const QList<VideoFile>& files : { inFileOrder, reversed }) {
        // Both records are in progress: e2 at 50 %, and e3 by the one-minute rule, since its
        // duration is 0 and its position 120 s.
        const LibraryItem series
            = item(MediaKind::series, files, { played(u"e2"_qs, 600, 1200), played(u"e3"_qs, 120, 0) });
        EXPECT_EQ(series.nextUpFile()->id, "e2") << files.first().id.toStdString() << " listed first";
    }
}

TEST(LibraryItem, NextUpFallsBackToFirstUnwatchedThenFirstFile)
{
    // 5 s of 1200 s is about 0.4 %, below the 1 % bound, so e2 is chosen for being unwatched and
    // not for being in progress, despite its recent date.
    const LibraryItem halfSeen = item(MediaKind::series, { file(u"e2"_qs, 1, 2), file(u"e1"_qs, 1, 1) },
        { watched(u"e1"_qs, 1200), played(u"e2"_qs, 5, 1200, Today) });
    EXPECT_EQ(halfSeen.nextUpFile()->id, "e2");
    EXPECT_EQ(halfSeen.resumeProgress(), std::nullopt); // 5 s is not yet started

    const LibraryItem allSeen = item(MediaKind::series, { file(u"e2"_qs, 1, 2), file(u"e1"_qs, 1, 1) },
        { watched(u"e1"_qs, 1200), watched(u"e2"_qs, 1200) });
    // With nothing left to watch, the choice restarts at the first file in sorted order, although
    // e2 is listed first.
    EXPECT_EQ(allSeen.nextUpFile()->id, "e1");
    EXPECT_EQ(allSeen.resumeProgress(), std::nullopt);
    EXPECT_FALSE(allSeen.isPartiallyWatched());
    EXPECT_EQ(allSeen.displayProgress(), 1.0);
    EXPECT_EQ(item(MediaKind::series, {}).nextUpFile(), std::nullopt);
}

TEST(LibraryItem, PartiallyWatched)
{
    const QList<VideoFile> two { file(u"a"_qs, 1, 1), file(u"b"_qs, 1, 2) };
    EXPECT_FALSE(item(MediaKind::series, {}).isPartiallyWatched());
    EXPECT_FALSE(item(MediaKind::series, two).isPartiallyWatched());
    // One file watched and one not is enough, even with nothing in progress.
    EXPECT_TRUE(item(MediaKind::series, two, { watched(u"a"_qs, 100) }).isPartiallyWatched());
    EXPECT_TRUE(item(MediaKind::series, two, { played(u"b"_qs, 50, 100) }).isPartiallyWatched());
    // 99 % is past the 94 % bound, so the file is not in progress, and without the watched flag it
    // does not count as seen either.
    EXPECT_FALSE(item(MediaKind::series, two, { played(u"b"_qs, 99, 100) }).isPartiallyWatched());
}

TEST(LibraryItem, SeriesDisplayProgressAveragesItsFiles)
{
    const LibraryItem series = item(MediaKind::series,
        { file(u"e1"_qs, 1, 1), file(u"e2"_qs, 1, 2), file(u"e3"_qs, 1, 3), file(u"e4"_qs, 1, 4) },
        { watched(u"e1"_qs, 1200), played(u"e2"_qs, 600, 1200), played(u"e3"_qs, 900, 0) });
    // (1 + 0.5 + 0 + 0) / 4. The unknown duration of e3 and the missing record of e4 both count as
    // 0 and still weigh in the average.
    EXPECT_DOUBLE_EQ(series.displayProgress(), 0.375);
    EXPECT_EQ(series.watchedFileCount(), 1);
    EXPECT_EQ(item(MediaKind::series, {}).displayProgress(), 0);
}

TEST(LibraryItem, FilmDisplayProgressReadsOnlyThePrimaryFile)
{
    // The watched flag gives full progress without dividing by the duration, which is 0 here.
    const LibraryItem seen = item(MediaKind::movie, { file(u"a"_qs) }, { watched(u"a"_qs, 0) });
    EXPECT_EQ(seen.displayProgress(), 1.0);

    // No fraction can be computed without a duration, so the bar stays at 0, but 500 s is past the
    // first minute and the film can be resumed.
    const LibraryItem unknownDuration = item(MediaKind::movie, { file(u"a"_qs) }, { played(u"a"_qs, 500, 0) });
    EXPECT_EQ(unknownDuration.displayProgress(), 0);
    EXPECT_TRUE(unknownDuration.resumeProgress().has_value());

    // Sorted by name, part1 is the primary file, so its 1800 of 3600 s gives 0.5 and the watched
    // part2 is ignored.
    const LibraryItem twoParts = item(MediaKind::movie, { file(u"part2"_qs), file(u"part1"_qs) },
        { played(u"part1"_qs, 1800, 3600), watched(u"part2"_qs, 3600) });
    EXPECT_DOUBLE_EQ(twoParts.displayProgress(), 0.5);
    // 9000 / 3600 would be 2.5, so the result is capped at 1.
    EXPECT_EQ(item(MediaKind::movie, { file(u"a"_qs) }, { played(u"a"_qs, 9000, 3600) }).displayProgress(), 1.0);
    EXPECT_EQ(item(MediaKind::movie, {}).displayProgress(), 0);
}

TEST(LibraryItem, SearchHaystackFoldsTheSearchedFields)
{
    LibraryItem amelie = item(MediaKind::movie, {});
    amelie.media.title = u"Amélie"_qs;
    amelie.media.year = 2001;
    amelie.media.genres = { u"Comédie"_qs };
    // The double space is the slot of the absent original title. Empty lists and an absent comment
    // leave no such gap.
    EXPECT_EQ(amelie.searchHaystack(), "amelie  comedie 2001");

    LibraryItem full = amelie;
    full.media.originalTitle = u"Le Fabuleux Destin d'Amélie Poulain"_qs;
    full.media.directors = { u"Jean-Pierre Jeunet"_qs };
    full.media.creators = { u"Créateur"_qs };
    // One more actor than the search text takes: the expected string stops at the twelfth.
    for (int i = 1; i <= 13; ++i)
        full.media.cast.append(CastMember { .id = i, .name = u"Acteur "_qs + QString::number(i) });
    full.userData.comment = u"Très BEAU"_qs;
    EXPECT_EQ(full.searchHaystack(),
        "amelie le fabuleux destin d'amelie poulain comedie jean-pierre jeunet createur "
        "acteur 1 acteur 2 acteur 3 acteur 4 acteur 5 acteur 6 acteur 7 acteur 8 "
        "acteur 9 acteur 10 acteur 11 acteur 12 2001 tres beau");
}

TEST(LibraryItem, WatchedMinutesCountsEachPlayOfWatchedFiles)
{
    VideoFile film = file(u"a"_qs);
    film.runtime = 90;
    // The duration is 0, so the file's 90-minute runtime is used, times two plays.
    EXPECT_EQ(item(MediaKind::movie, { film }, { watched(u"a"_qs, 0, 2) }).watchedMinutes(), 180);
    // An unwatched file counts its position, and the total is rounded down: 1799 s is 29 minutes.
    EXPECT_EQ(item(MediaKind::movie, { file(u"a"_qs) }, { played(u"a"_qs, 1799, 3600) }).watchedMinutes(), 29);

    LibraryItem series = item(MediaKind::series, { file(u"e1"_qs, 1, 1), file(u"e2"_qs, 1, 2), file(u"e3"_qs, 1, 3) },
        { watched(u"e1"_qs, 0, 0), watched(u"e2"_qs, 1500, 3), played(u"e3"_qs, 30, 1500) });
    series.media.runtime = 42;
    // e1: no duration, no file runtime → the title's 42 min, play count 0 counts once; e2: 3 × 25 min.
    EXPECT_EQ(series.watchedMinutes(), (42 * 60 + 3 * 1500 + 30) / 60);
}

TEST(LibraryItem, EqualityIgnoresProgressOrder)
{
    LibraryItem a = item(MediaKind::series, { file(u"e1"_qs, 1, 1), file(u"e2"_qs, 1, 2) });
    LibraryItem b = a;
    a.progress.insert(u"e1"_qs, watched(u"e1"_qs, 10));
    a.progress.insert(u"e2"_qs, played(u"e2"_qs, 5, 10));
    b.progress.insert(u"e2"_qs, played(u"e2"_qs, 5, 10));
    b.progress.insert(u"e1"_qs, watched(u"e1"_qs, 10));
    // The same records were inserted in opposite orders. Equal titles must also hash alike, or
    // hashed containers would hold both.
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.progress[u"e2"_qs].position = 6;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), "M");
}
