/*
 * Checks how LibraryStore keeps playback progress, watched marks, history and resets. An accepted
 * report goes to the database at once, while the store's items take in ordinary ones only every
 * few seconds; starts, finishes and watched marks also leave history events. Resets delete
 * progress and leave a date behind, which tells what they cover. The tests therefore compare
 * `storedProgress`, the database's view, with `published` or `itemOf`, the store's, and step
 * `clock` by hand, because the pacing and the reach of a reset hang on it.
 */
#include "LibraryStoreFixture.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class LibraryStoreProgress : public LibraryStoreFixture
{
protected:
    void SetUp() override
    {
        film = addMedia(u"Le Samouraï"_s);
        file = addFile(film, u"samourai.mkv"_s);
        open();
    }

    // What the store's items show, which can lag behind `storedProgress`. With no record for the
    // file, value() gives a default one, so a check that a record is gone needs contains()
    // instead.
    [[nodiscard]] PlaybackProgress published() { return itemOf(film).progress.value(file.id); }

    Media film;
    VideoFile file;
};

TEST_F(LibraryStoreProgress, OneViewingCountsOnePlay)
{
    store->recordProgress(file.id, 300, 6000, false);
    EXPECT_EQ(storedProgress(file.id)->playCount, 0); // started, not yet seen
    EXPECT_EQ(storedProgress(file.id)->position, 300);
    EXPECT_FALSE(storedProgress(file.id)->watched);

    clock.advance(1s);
    // The finish comes ten seconds before the end. The progress record is moved on to the full
    // 6000, while the history event keeps the 5990 that was reported.
    store->recordProgress(file.id, 5990, 6000, true);

    const PlaybackProgress done = *storedProgress(file.id);
    EXPECT_EQ(done.playCount, 1);
    EXPECT_TRUE(done.watched);
    EXPECT_EQ(done.position, 6000);
    EXPECT_EQ(historyRows(u"finished"_s), 1);
    EXPECT_EQ(published(), done);
    EXPECT_EQ(store->history().size(), 1);
    EXPECT_EQ(store->history().first().position, 5990);
}

// A play is counted when a file goes from unwatched to watched, so a second finish adds neither a
// play nor a history event.
TEST_F(LibraryStoreProgress, FinishOfAWatchedFileIsQuietAndCountsNothing)
{
    store->recordProgress(file.id, 6000, 6000, true);
    clock.advance(1s);
    store->recordProgress(file.id, 6000, 6000, true);

    EXPECT_EQ(storedProgress(file.id)->playCount, 1);
    EXPECT_EQ(historyRows(u"finished"_s), 1);
}

TEST_F(LibraryStoreProgress, UnknownDurationKeepsTheStoredOne)
{
    // A length of half a second is taken as unknown. Nothing was stored before, so the kept
    // duration is 0, and the reported position of 60 gives way to it.
    store->recordProgress(file.id, 60, 0.5, true);

    const PlaybackProgress record = *storedProgress(file.id);
    EXPECT_EQ(record.duration, 0);
    EXPECT_EQ(record.position, 0); // a finish lands on the stored duration
    EXPECT_TRUE(record.watched);
}

// The wait counts from the last report published, not the last received: 100 is shown at 0 s, 104
// is held at 4 s, and 105 is shown at 5 s, the limit itself being enough.
TEST_F(LibraryStoreProgress, QuietReportsReachItemsAtMostEveryFiveSeconds)
{
    store->recordProgress(file.id, 100, 6000, false); // the first always publishes
    EXPECT_EQ(published().position, 100);

    clock.advance(4s);
    store->recordProgress(file.id, 104, 6000, false);
    EXPECT_EQ(storedProgress(file.id)->position, 104);
    EXPECT_EQ(published().position, 100);
    EXPECT_EQ(userDataChanges, 2);

    clock.advance(1s);
    store->recordProgress(file.id, 105, 6000, false);
    EXPECT_EQ(published().position, 105);
}

// The sync waits longer after the player's reports, one a second, than after what the user does;
// where the player paused or closed is for the other computers to hear of soon.
TEST_F(LibraryStoreProgress, PlayerReportsAreToldAsPlaybackAndASettledOneAFinishOrAWatchedMarkAsMarks)
{
    store->recordProgress(file.id, 100, 6000, false);
    EXPECT_EQ(lastUserDataChange, LibraryStore::UserDataChange::playback);
    clock.advance(1s);
    // The last argument marks a settled position, such as a pause. It is published one second
    // after the previous report, inside the five second wait.
    store->recordProgress(file.id, 101, 6000, false, true);
    EXPECT_EQ(lastUserDataChange, LibraryStore::UserDataChange::mark);
    EXPECT_EQ(published().position, 101) << "shown at once, not held back";
    clock.advance(1s);
    store->recordProgress(file.id, 5990, 6000, true);
    EXPECT_EQ(lastUserDataChange, LibraryStore::UserDataChange::mark);
    store->recordProgress(file.id, 10, 6000, false);
    store->setWatched(false, itemOf(film), file);
    EXPECT_EQ(lastUserDataChange, LibraryStore::UserDataChange::mark);
}

TEST_F(LibraryStoreProgress, HeldReportsArePublishedOnRequestUnlessTheProgressWasReset)
{
    store->recordProgress(file.id, 100, 6000, false);
    clock.advance(2s);
    store->recordProgress(file.id, 102, 6000, false);
    ASSERT_EQ(published().position, 100);

    store->publishHeldProgress();
    EXPECT_EQ(published().position, 102);
    EXPECT_EQ(published(), *storedProgress(file.id));

    clock.advance(1s);
    store->recordProgress(file.id, 103, 6000, false);
    store->resetProgress(itemOf(film));
    store->publishHeldProgress();
    EXPECT_FALSE(itemOf(film).progress.contains(file.id)) << "a reset drops what was held back";
}

struct BadReport
{
    const char* name;
    double position;
    double duration;
    std::optional<double> storedPosition; ///< none: the report is refused
    double storedDuration;
};

void PrintTo(const BadReport& row, std::ostream* out)
{
    *out << row.name;
}

class LibraryStoreBadProgress : public LibraryStoreProgress, public ::testing::WithParamInterface<BadReport>
{
};

TEST_P(LibraryStoreBadProgress, IsRefusedOrClamped)
{
    const BadReport& row = GetParam();
    // Written behind the store, hence the reload. It gives a refused report something to leave
    // untouched: position 50, the fallback in value_or below.
    addProgress({file.id, film.id, 50, 6000, false, 0, clock.now()});
    reload();

    store->recordProgress(file.id, row.position, row.duration, false);

    const PlaybackProgress stored = *storedProgress(file.id);
    EXPECT_EQ(stored.position, row.storedPosition.value_or(50));
    EXPECT_EQ(stored.duration, row.storedDuration);
    EXPECT_TRUE(std::isfinite(published().position));
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Endless = std::numeric_limits<double>::infinity();

// Numbers that are not finite refuse the whole report. Finite ones are brought into range: -30
// becomes 0, and 9000 becomes the duration that came with the report, 7000 even where 6000 was
// stored. A negative duration counts as unknown, so 6000 stays and the position 100 is still
// taken.
INSTANTIATE_TEST_SUITE_P(
    Values, LibraryStoreBadProgress,
    ::testing::Values(BadReport{"NotANumberPosition", NaN, 6000, std::nullopt, 6000},
                      BadReport{"InfiniteDuration", 100, Endless, std::nullopt, 6000},
                      BadReport{"NegativeInfinitePosition", -Endless, 6000, std::nullopt, 6000},
                      BadReport{"NegativePosition", -30, 6000, 0, 6000},
                      BadReport{"PastTheEnd", 9000, 6000, 6000, 6000},
                      BadReport{"PastANewDuration", 9000, 7000, 7000, 7000},
                      BadReport{"NegativeDuration", 100, -5, 100, 6000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryStoreProgress, MarkingUnwatchedKeepsDurationAndCount)
{
    addProgress({file.id, film.id, 6000, 6000, true, 2, clock.now()});
    reload();

    // Only the position and the watched flag go back; the two plays stay counted. The change is
    // also logged as a `progress` event at position 0.
    store->setWatched(false, itemOf(film), file);

    const PlaybackProgress record = *storedProgress(file.id);
    EXPECT_EQ(record.position, 0);
    EXPECT_EQ(record.duration, 6000);
    EXPECT_EQ(record.playCount, 2);
    EXPECT_FALSE(record.watched);
    EXPECT_EQ(historyRows(u"progress"_s), 1);
    EXPECT_EQ(store->history().first().position, 0);
}

// A runtime in minutes stands in for a length not known in seconds: 105 gives 6300. Without
// either, the record is watched at 0 of 0. Marking watched again after unwatching leaves the count
// at 1, so a mark by hand does not add a play to one already counted.
TEST_F(LibraryStoreProgress, MarkingWatchedUsesTheRuntimeWhenTheLengthIsUnknown)
{
    store->setWatched(true, itemOf(film), file);
    EXPECT_EQ(*storedProgress(file.id), (PlaybackProgress{file.id, film.id, 0, 0, true, 1, clock.now()}));

    LibraryItem timed = itemOf(film);
    timed.media.runtime = 105;
    store->setWatched(false, timed, file);
    store->setWatched(true, timed, file);
    EXPECT_EQ(storedProgress(file.id)->duration, 105 * 60);
    EXPECT_EQ(storedProgress(file.id)->position, 105 * 60);
    EXPECT_EQ(storedProgress(file.id)->playCount, 1);
}

TEST_F(LibraryStoreProgress, ResetOfATitleNoLongerShownStillDeletesAndTellsEveryone)
{
    const Media later = addMedia(u"Arrivé après"_s);
    const VideoFile laterFile = addFile(later, u"x.mkv"_s);
    addProgress({laterFile.id, later.id, 10, 100, false, 0, clock.now()});
    std::optional<QString> reset;
    store->setOnProgressReset([&reset](const LibraryItem& item, const ProgressReset&) { reset = item.media.id; });

    // The store was not reloaded and does not list this title, so the item is built by hand. The
    // deletion, the callback, the change and the banner must not depend on finding it.
    store->resetProgress(LibraryItem{later, {laterFile}});

    EXPECT_FALSE(storedProgress(laterFile.id));
    EXPECT_EQ(reset, later.id);
    EXPECT_EQ(userDataChanges, 1);
    EXPECT_EQ(store->banner()->text(), u"Progression réinitialisée pour « Arrivé après »."_s);
}

// A reset is dated and kept: sync carries it to the account's other computers. A quiet report held
// back from the list goes with the records; one played since stays.
TEST_F(LibraryStoreProgress, AResetIsDatedKeptAndForgetsEvenWhatTheListHeldBack)
{
    store->recordProgress(file.id, 100, 6000, false);
    clock.advance(1s);
    store->recordProgress(file.id, 200, 6000, false); // held back from the list
    std::optional<ProgressReset> told;
    store->setOnProgressReset([&told](const LibraryItem&, const ProgressReset& reset) { told = reset; });
    clock.advance(1s);

    store->resetProgress(itemOf(film));

    // The date is the moment of the reset, one second after the held report, and the callback, the
    // store and the database must agree on it.
    const ProgressReset expected { film.id, clock.now() };
    EXPECT_EQ(told, expected);
    EXPECT_EQ(store->progressResets().value(film.id), clock.now());
    EXPECT_EQ(database->progressResets()->value(film.id), clock.now());
    EXPECT_FALSE(storedProgress(file.id));
    EXPECT_EQ(store->currentProgress(film.id, file.id)->position, 0);
    clock.advance(5s);
    store->publishHeldProgress();
    EXPECT_EQ(published().position, 0) << "the held report came back";
}

// Resets made elsewhere: what each covers goes, here and in the file, what was played since stays,
// and an older reset never replaces a later one.
TEST_F(LibraryStoreProgress, ResetsFromOtherComputersForgetOnlyWhatTheyCover)
{
    const VideoFile other = addFile(film, u"samourai-2.mkv"_s);
    addProgress({ file.id, film.id, 10, 100, true, 1, clock.now() });
    // Dated two minutes ahead to fall after the first reset at 60 s, while the first file's record
    // at 0 s falls before it.
    addProgress({ other.id, film.id, 20, 100, false, 1, clock.now().addSecs(120) });
    run(store->reloadFromDatabase());

    run(store->applyRemoteResets({ { film.id, clock.now().addSecs(60) } }));
    // Older than the reset already applied, so the date kept stays at 60 s; going back to 30 would
    // no longer cover progress from the half minute between.
    run(store->applyRemoteResets({ { film.id, clock.now().addSecs(30) } }));

    EXPECT_FALSE(itemOf(film).progress.contains(file.id));
    EXPECT_TRUE(itemOf(film).progress.contains(other.id)) << "played since";
    EXPECT_FALSE(storedProgress(file.id));
    EXPECT_DOUBLE_EQ(storedProgress(other.id)->position, 20);
    EXPECT_EQ(store->progressResets().value(film.id), clock.now().addSecs(60));
    EXPECT_EQ(database->progressResets()->value(film.id), clock.now().addSecs(60));
    run(store->reloadFromDatabase());
    EXPECT_EQ(store->progressResets().value(film.id), clock.now().addSecs(60));
}

// Every event keeps the place its file has in the account's rows when it happens: a film's is
// season 0 episode 0 whatever its file, a dated episode's its day, any other episode's its number.
TEST_F(LibraryStoreProgress, EachEventKeepsThePlaceItsFileHadThen)
{
    const Media show = addMedia(u"Quotidien"_s, MediaKind::series);
    // Stored as season 1 episode 3, but its name carries a day, which wins: the place is -1 with
    // the date as one number, 14 March 2024 as 20240314.
    const VideoFile day = addFile(show, u"Quotidien.2024.03.14.mkv"_s, 1, 3);
    const VideoFile numbered = addFile(show, u"Quotidien.S2024E45.mkv"_s, 2024, 45);
    run(store->reloadFromDatabase());

    store->markPlaybackStart(itemOf(film), file);
    clock.advance(1s);
    store->markPlaybackStart(itemOf(show), day);
    clock.advance(1s);
    store->setWatched(true, itemOf(show), numbered);

    const auto events = database->history(-1);
    ASSERT_TRUE(events);
    QList<std::optional<std::pair<qint64, qint64>>> places;
    // The database gives the newest event first; prepending turns them back into the order they
    // happened.
    for (const HistoryEntry& event : *events)
        places.prepend(event.place);
    EXPECT_EQ(places,
        (QList<std::optional<std::pair<qint64, qint64>>> { std::pair<qint64, qint64>(0, 0),
            std::pair<qint64, qint64>(-1, 20240314), std::pair<qint64, qint64>(2024, 45) }));
}

// The limit holds for the list only: all 450 events are stored. Clearing empties the table too,
// including those the list had left out. Neither the starts nor the clearing count as user data
// changes.
TEST_F(LibraryStoreProgress, HistoryShowsTheNewestFourHundredAndStartsAndClearsQuietly)
{
    for (int event = 0; event < 450; ++event) {
        clock.advance(1s);
        store->markPlaybackStart(itemOf(film), file);
    }

    ASSERT_EQ(store->history().size(), LibraryStore::HistoryLimit);
    EXPECT_EQ(store->history().first().playedAt, clock.now());
    EXPECT_EQ(historyRows(u"started"_s), 450);

    store->clearHistory();
    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_EQ(historyRows(u"started"_s), 0);
    EXPECT_EQ(store->banner()->text(), u"Historique effacé."_s);
    EXPECT_EQ(userDataChanges, 0);
}

// A delete the database refuses erases nothing: the user is told why, and the history shown
// stays the one stored.
TEST_F(LibraryStoreProgress, AHistoryTheDatabaseKeepsIsNeitherHiddenNorSaidErased)
{
    store->markPlaybackStart(itemOf(film), file);
    clock.advance(1s);
    store->markPlaybackStart(itemOf(film), file);
    exec(u"CREATE TRIGGER keep_history BEFORE DELETE ON history BEGIN SELECT RAISE(ABORT, 'lecture seule'); END;"_s);

    store->clearHistory();

    EXPECT_EQ(store->history().size(), 2);
    EXPECT_EQ(historyRows(u"started"_s), 2);
    ASSERT_TRUE(store->banner());
    EXPECT_EQ(store->banner()->kind(), BannerMessage::Kind::error);
    EXPECT_EQ(store->banner()->text(), u"L'historique n'a pas pu être effacé : lecture seule."_s);
    reload();
    EXPECT_EQ(store->history().size(), 2) << "what a reload reads, the list already showed";
}

class LibraryStoreEpisodes : public LibraryStoreFixture
{
protected:
    void SetUp() override
    {
        show = addMedia(u"Les Revenants"_s, MediaKind::series);
        // Added last to first, so the rows go in against the episode order, while prepending
        // leaves the list running from 1 to 4, with episode 1 at index 0.
        for (int episode = 4; episode >= 1; --episode)
            episodes.prepend(addFile(show, QStringLiteral("e%1.mkv").arg(episode), 1, episode));
        open();
    }

    Media show;
    QList<VideoFile> episodes;
};

// Episode 2 is seen a minute earlier and its record must come through whole, date and play count
// included. The banner still says 4, counting it with the three newly marked.
TEST_F(LibraryStoreEpisodes, WatchedUpToMarksTheEarlierUnwatchedEpisodes)
{
    store->setWatched(true, itemOf(show), episodes.at(1));
    const PlaybackProgress second = *storedProgress(episodes.at(1).id);
    clock.advance(1min);

    store->markWatchedUpTo(episodes.at(3), itemOf(show));

    for (const VideoFile& episode : episodes)
        EXPECT_TRUE(storedProgress(episode.id)->watched) << episode.filename.toStdString();
    EXPECT_EQ(*storedProgress(episodes.at(1).id), second);
    EXPECT_EQ(store->banner()->text(), u"4 épisodes marqués comme vus."_s);
}

TEST_F(LibraryStoreEpisodes, WatchedUpToAFileOfAnotherTitleDoesNothing)
{
    const Media other = addMedia(u"Autre"_s);
    const VideoFile stranger = addFile(other, u"x.mkv"_s);

    store->markWatchedUpTo(stranger, itemOf(show));

    EXPECT_FALSE(store->banner());
    EXPECT_TRUE(database->allProgress()->isEmpty());
}

// With no file there is no progress to write and so no change to announce, yet the user still gets
// the banner.
TEST_F(LibraryStoreEpisodes, WatchedAllOfATitleWithoutFilesOnlyTellsTheUser)
{
    const Media empty = addMedia(u"Vide"_s);
    reload();

    store->setWatchedAll(true, itemOf(empty));

    EXPECT_EQ(store->banner()->text(), u"« Vide » marqué comme vu."_s);
    EXPECT_EQ(userDataChanges, 0);
}

} // namespace
