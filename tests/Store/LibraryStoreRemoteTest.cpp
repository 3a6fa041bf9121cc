// What the store does with records from the account's other computers.
#include "LibraryStoreFixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class LibraryStoreRemote : public LibraryStoreFixture
{
protected:
    LibraryStoreRemote()
    {
        film = addMedia(u"Drive"_s);
        file = addFile(film, u"Drive.2011.mkv"_s);
        open();
    }

    Media film;
    VideoFile file;
};

// A merge made on another thread holds only while nothing changed since its basis was taken.
TEST_F(LibraryStoreRemote, ABasisStaysCurrentUntilTheListOrAHeldReportChanges)
{
    store->recordProgress(file.id, 100, 6000, false);
    LibraryStore::RemoteBasis basis = store->remoteBasis();
    EXPECT_TRUE(store->unchangedSince(basis));

    clock.advance(1s);
    store->recordProgress(file.id, 101, 6000, false); // held back from the list
    EXPECT_FALSE(store->unchangedSince(basis));

    basis = store->remoteBasis();
    store->toggleFavorite(itemOf(film));
    EXPECT_FALSE(store->unchangedSince(basis));
}

TEST_F(LibraryStoreRemote, ARecordFromElsewhereIsShownAtOnceReplacesTheHeldReportAndAsksForNoSync)
{
    store->recordProgress(file.id, 100, 6000, false);
    clock.advance(1s);
    store->recordProgress(file.id, 101, 6000, false);
    ASSERT_EQ(store->currentProgress(film.id, file.id)->position, 101) << "the held report counts";
    const int changes = userDataChanges;
    const PlaybackProgress remote { file.id, film.id, 900, 6000, false, 1, clock.now().addSecs(30) };

    run(store->applyRemoteProgress({ remote }));
    store->publishHeldProgress();

    EXPECT_EQ(itemOf(film).progress.value(file.id), remote);
    EXPECT_EQ(storedProgress(file.id), remote);
    EXPECT_EQ(userDataChanges, changes);
    EXPECT_EQ(store->currentProgress(u"inconnu"_s, file.id), std::nullopt);
}

} // namespace
