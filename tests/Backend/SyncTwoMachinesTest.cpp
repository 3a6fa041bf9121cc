// Two computers of one account, each with its own library database, in step through the test peer.
#include "Persistence/SecretStore.h"
#include "PlaybackFixtures.h"
#include "Services/Account/SyncRows.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackConnections.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Playback/PlayFromLibrary.h"
#include "SyncTwoMachinesFixture.h"
#include "TestClock.h"
#include "TestWait.h"
#include "TitleFixtures.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class SyncTwoMachinesTest : public SyncTwoMachinesFixture
{
protected:
    [[nodiscard]] qint64 historyRows(SyncMachine& machine)
    {
        const auto rows = machine.database->history(5000);
        return rows ? rows->size() : -1;
    }
};

TEST_F(SyncTwoMachinesTest, ProgressMarksCollectionsAndHistoryTravelFromOneComputerToTheOther)
{
    LibraryItem amelie = film(u"Amélie"_s, 194);
    LibraryItem drive = film(u"Drive"_s, 64690);
    plantBoth(amelie);
    plantBoth(drive);
    LibraryItem here = a->item(u"Amélie"_s);
    a->store->recordProgress(here.files.first().id, 1234, 7200, false);
    a->store->markPlaybackStart(here, here.files.first());
    a->store->toggleFavorite(a->item(u"Drive"_s));
    const MediaCollection noel = a->store->createCollection(u"Noël"_s, u"En famille"_s);
    a->store->addToCollection({ here.media.id }, noel);

    a->syncNow();
    b->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    const LibraryItem there = b->item(u"Amélie"_s);
    const PlaybackProgress progress = there.progressFor(there.files.first());
    EXPECT_DOUBLE_EQ(progress.position, 1234);
    EXPECT_DOUBLE_EQ(progress.duration, 7200);
    EXPECT_TRUE(b->item(u"Drive"_s).userData.favorite);
    ASSERT_EQ(b->store->collections().size(), 1);
    EXPECT_EQ(b->store->collections().first().id, noel.id);
    EXPECT_EQ(b->store->collections().first().note, u"En famille"_s);
    EXPECT_EQ(b->store->collections().first().mediaIDs, QStringList { there.media.id });
    EXPECT_EQ(historyRows(*b), 1);
    EXPECT_TRUE(b->sync->lastSync().has_value());
}

TEST_F(SyncTwoMachinesTest, NoEventIsInsertedTwiceWhateverTheRunsRepeat)
{
    plantBoth(film(u"Amélie"_s, 194));
    const LibraryItem here = a->item(u"Amélie"_s);
    a->store->markPlaybackStart(here, here.files.first());
    a->syncNow();
    b->syncNow();
    a->syncNow();
    b->syncNow();
    EXPECT_EQ(historyRows(*a), 1);
    EXPECT_EQ(historyRows(*b), 1);
}

// Two files of one film marked as seen give two "finished" events a fraction of a second apart: the
// wire drops the fraction, and an upsert holding one key twice is refused whole, run after run.
TEST_F(SyncTwoMachinesTest, TwoEventsWithinOneSecondStillSyncTheHistory)
{
    plantBoth(film(u"Le Seigneur des anneaux"_s, 120, 2));
    const LibraryItem here = a->item(u"Le Seigneur des anneaux"_s);
    const double second = double(QDateTime::currentSecsSinceEpoch() - 60);
    for (int index = 0; index < 2; ++index) {
        ASSERT_TRUE(a->database->db().run(u"INSERT INTO history (media_id, file_id, played_at, position, duration, "
                                          u"event) VALUES (?,?,?,?,?,?);"_s,
            { SQLValue::text(here.media.id), SQLValue::text(here.files.at(index).id),
                SQLValue::real(second + 0.1 + 0.8 * index), SQLValue::real(5400), SQLValue::real(5400),
                SQLValue::text(u"finished"_s) }));
    }

    a->syncNow();
    b->syncNow();

    expectSynced(*a);
    EXPECT_EQ(historyRows(*b), 1);
}

TEST_F(SyncTwoMachinesTest, ADeletedCollectionStaysDeletedOnEveryComputer)
{
    const MediaCollection noel = a->store->createCollection(u"Noël"_s, std::nullopt);
    a->syncNow();
    b->syncNow();
    ASSERT_EQ(b->store->collections().size(), 1);

    a->store->deleteCollection(a->store->collections().first());
    a->syncNow();
    EXPECT_TRUE(a->store->collections().isEmpty()) << "the next pull brought it back";
    b->syncNow(); // B still held it and sends it again first
    a->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    EXPECT_TRUE(a->store->collections().isEmpty());
    EXPECT_TRUE(b->store->collections().isEmpty());
    EXPECT_FALSE(a->database->value(SyncService::DeletedCollectionsKey)) << "the tombstone waits no more";
    Q_UNUSED(noel);
}

TEST_F(SyncTwoMachinesTest, MarksClearedOnOneComputerAreClearedOnTheOther)
{
    plantBoth(film(u"Drive"_s, 64690));
    a->store->toggleFavorite(a->item(u"Drive"_s));
    a->syncNow();
    b->syncNow();
    ASSERT_TRUE(b->item(u"Drive"_s).userData.favorite);

    // Later than a second after the first mark, as any real second click is.
    UserData cleared = a->item(u"Drive"_s).userData;
    cleared.favorite = false;
    cleared.updatedAt = cleared.updatedAt->addSecs(5);
    ASSERT_TRUE(a->store->persist(cleared));
    a->syncNow();
    b->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    EXPECT_FALSE(b->item(u"Drive"_s).userData.favorite);
}

// An upsert sets only the columns its rows name: a cleared value must travel as null, or the backend
// keeps the old one under the newer date.
TEST_F(SyncTwoMachinesTest, ARatingReviewAndDislikeClearedOnOneComputerAreClearedOnTheOther)
{
    plantBoth(film(u"Drive"_s, 64690));
    UserData marks = a->item(u"Drive"_s).userData;
    marks.disliked = true;
    marks.rating = 8;
    marks.comment = u"Nerveux"_s;
    marks.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    ASSERT_TRUE(a->store->persist(marks));
    a->syncNow();
    b->syncNow();
    ASSERT_EQ(b->item(u"Drive"_s).userData.rating, 8);

    marks.disliked = false;
    marks.rating = std::nullopt;
    marks.comment = std::nullopt;
    marks.updatedAt = marks.updatedAt->addSecs(30);
    ASSERT_TRUE(a->store->persist(marks));
    a->syncNow();
    b->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    const UserData there = b->item(u"Drive"_s).userData;
    EXPECT_FALSE(there.disliked);
    EXPECT_EQ(there.rating, std::nullopt);
    EXPECT_EQ(there.comment, std::nullopt);
}

TEST_F(SyncTwoMachinesTest, ACollectionsClearedNoteIsClearedOnTheBackend)
{
    const MediaCollection noel = a->store->createCollection(u"Noël"_s, u"En famille"_s);
    a->syncNow();
    MediaCollection unnoted = noel;
    unnoted.note = std::nullopt;
    ASSERT_TRUE(a->database->save(unnoted));
    QCoro::waitFor(a->store->reloadFromDatabase());

    a->syncNow();

    expectSynced(*a);
    const auto rows = run(m_client->select<CollectionRow>(u"vimbo_collections"_s, {}, *a->account->session()));
    ASSERT_TRUE(rows.ok()) << rows.error().description().toStdString();
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().note, std::nullopt);
}

// Part 1 seen whole, then part 2 begun past part 1's length: each part's progress reaches the other
// computer on that part, and run after run nothing moves on part 1, here or there. The film's row
// that a program without parts reads is part 1's.
TEST_F(SyncTwoMachinesTest, EachPartOfAFilmInPartsKeepsItsOwnProgressOnEveryComputer)
{
    LibraryItem cite = film(u"La Cité de la peur"_s, 2602, 2);
    for (qint64 part : { 1, 2 })
        cite.files[part - 1].part = part;
    plantBoth(cite);
    const LibraryItem here = a->item(u"La Cité de la peur"_s);
    ASSERT_EQ(here.parts().size(), 2);
    a->store->recordProgress(here.parts().at(0).id, 3000, 3000, true, true);
    a->store->recordProgress(here.parts().at(1).id, 3100, 4000, false, true);

    for (int round = 0; round < 3; ++round) {
        a->syncNow();
        b->syncNow();
    }

    expectSynced(*a);
    expectSynced(*b);
    for (const SyncMachine* machine : { a.get(), b.get() }) {
        const LibraryItem title = machine->item(u"La Cité de la peur"_s);
        const PlaybackProgress first = title.progressFor(title.parts().at(0));
        const PlaybackProgress second = title.progressFor(title.parts().at(1));
        EXPECT_TRUE(first.watched);
        EXPECT_DOUBLE_EQ(first.position, 3000);
        EXPECT_DOUBLE_EQ(first.duration, 3000);
        EXPECT_FALSE(second.watched);
        EXPECT_DOUBLE_EQ(second.position, 3100);
        EXPECT_DOUBLE_EQ(second.duration, 4000);
        const auto stored = machine->database->allProgress();
        ASSERT_TRUE(stored);
        const auto firstStored = std::find_if(stored->begin(), stored->end(),
            [&](const PlaybackProgress& record) { return record.fileID == title.parts().at(0).id; });
        ASSERT_NE(firstStored, stored->end());
        EXPECT_TRUE(firstStored->watched) << "the database holds part 1 as seen";
        EXPECT_DOUBLE_EQ(firstStored->position, 3000);
    }
    const auto filmRows = run(m_client->select<ProgressRow>(u"vimbo_progress"_s, {}, *a->account->session()));
    ASSERT_TRUE(filmRows.ok()) << filmRows.error().description().toStdString();
    ASSERT_EQ(filmRows->size(), 1);
    EXPECT_TRUE(filmRows->first().watched);
    EXPECT_DOUBLE_EQ(filmRows->first().position, 3000);
    EXPECT_EQ(filmRows->first().part, std::nullopt);
}

/// A film's parts as files on one computer's disk, for its own scan.
struct FilmOnDisk
{
    const char* title;
    const char* folder;
    const char* stem;
    int parts;
};

// Once part 1's file is gone from one computer, what is left of the film is its later parts: their
// progress goes up as theirs, never as the film's, and the film's row from the other computer lands
// on no later part there. Two films at once: one left with parts 2 and 3, one with part 2 alone.
TEST_F(SyncTwoMachinesTest, WhatIsLeftOfAFilmOnceItsFirstPartIsGoneNeverPassesForTheFilm)
{
    const FilmOnDisk films[] = {
        { "La Cité de la peur", "La Cité de la peur (1994)", "La.Cite.de.la.peur.1994", 3 },
        { "Les Visiteurs", "Les Visiteurs (1993)", "Les.Visiteurs.1993", 2 },
    };
    QTemporaryDir disk;
    const auto pathOf = [&disk](const FilmOnDisk& film, int part) {
        return disk.filePath(
            u"Films/%1/%2.CD%3.avi"_s.arg(QString::fromUtf8(film.folder), QString::fromUtf8(film.stem)).arg(part));
    };
    for (const FilmOnDisk& film : films) {
        for (int part = 1; part <= film.parts; ++part) {
            QDir().mkpath(QFileInfo(pathOf(film, part)).path());
            QFile file(pathOf(film, part));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(30 * 1024 * 1024));
        }
    }
    m_settings.setMoviesFolder(QUrl::fromLocalFile(disk.filePath(u"Films"_s)));
    QCoro::waitFor(a->store->scan(LibraryStore::ScanReason::manual));
    const QDateTime evening = QDateTime::currentDateTimeUtc().addSecs(-4 * 3600);
    const auto seen
        = [](SyncMachine& machine, const VideoFile& file, double position, double duration, const QDateTime& at) {
              ASSERT_TRUE(machine.database->save(
                  PlaybackProgress { file.id, file.mediaID, position, duration, position >= duration, 1, at }));
          };
    for (const FilmOnDisk& film : films) {
        const LibraryItem here = a->item(QString::fromUtf8(film.title));
        ASSERT_EQ(here.parts().size(), film.parts);
        b->plant(elsewhere(here));
        seen(*a, here.parts().at(0), 3000, 3000, evening);
        seen(*a, here.parts().at(1), 1000, 4000, evening.addSecs(3600));
    }
    QCoro::waitFor(a->store->reloadFromDatabase());
    a->syncNow();
    b->syncNow();

    for (const FilmOnDisk& film : films)
        ASSERT_TRUE(QFile::remove(pathOf(film, 1)));
    QCoro::waitFor(a->store->scan(LibraryStore::ScanReason::manual));
    // Part 2 played further here, then part 1 seen again there, each later than the other side.
    for (const FilmOnDisk& film : films) {
        const LibraryItem here = a->item(QString::fromUtf8(film.title));
        ASSERT_EQ(here.files.size(), film.parts - 1);
        seen(*a, here.sortedFiles().at(0), 1500, 4000, evening.addSecs(2 * 3600));
    }
    QCoro::waitFor(a->store->reloadFromDatabase());
    a->syncNow();
    b->syncNow();
    expectSynced(*a);
    expectSynced(*b);
    for (const FilmOnDisk& film : films) {
        SCOPED_TRACE(film.title);
        const LibraryItem there = b->item(QString::fromUtf8(film.title));
        const PlaybackProgress first = there.progressFor(there.parts().at(0));
        EXPECT_TRUE(first.watched) << "part 2's progress landed on part 1";
        EXPECT_DOUBLE_EQ(first.position, 3000);
        const PlaybackProgress second = there.progressFor(there.parts().at(1));
        EXPECT_DOUBLE_EQ(second.position, 1500);
        EXPECT_FALSE(second.watched);
        seen(*b, there.parts().at(0), 3000, 3000, evening.addSecs(3 * 3600));
    }
    QCoro::waitFor(b->store->reloadFromDatabase());
    b->syncNow();
    a->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    for (const FilmOnDisk& film : films) {
        SCOPED_TRACE(film.title);
        const LibraryItem here = a->item(QString::fromUtf8(film.title));
        const PlaybackProgress left = here.progressFor(here.sortedFiles().at(0));
        EXPECT_DOUBLE_EQ(left.position, 1500) << "part 1's row landed on part 2";
        EXPECT_FALSE(left.watched);
    }
}

/// The program's player, drawing into an off-screen window, its reports going to one computer's
/// library as the program wires them.
struct PlayerOf
{
    PlayerOf(SyncMachine& computer, AppSettings& settings)
        : coordinator(settings, images, Clock::system())
    {
        surface.setParentItem(window.contentItem());
        surface.setSize({ 320, 180 });
        player.setSurface(&surface);
        connectPlayback(player, coordinator, settings, *computer.store);
    }

    QTemporaryDir folder;
    PlaybackLog log { { folder.filePath(u"lecteur.log"_s), { u"--aout=dummy"_s } } };
    FakeKeepAwake keepAwake;
    QQuickWindow window;
    QQuickItem surface;
    NativePlayer player { log, keepAwake, Clock::system() };
    ImageCache images { folder.filePath(u"images"_s) };
    PlaybackCoordinator coordinator;
};

// The player's reports while a film plays wait a long while for a run; the position where it
// closed is news for the other computer, due within the ordinary delay. The first computer's
// clock moves only when the test moves it, so that the delay is the one measured.
TEST_F(SyncTwoMachinesTest, WhereThePlayerClosedReachesTheOtherComputerWithinTheDebounce)
{
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    TestClock clock(QDateTime::currentDateTimeUtc());
    SyncMachine here(m_sandbox.path(u"c/vimbo.sqlite"_s), *m_client, clock, m_settings);
    QCoro::waitFor(here.account->signIn(u"anne@example.org"_s, u"motdepasse"_s));
    ASSERT_TRUE(here.account->isSignedIn());
    const LibraryItem planted = film(u"Le Long Film"_s, 157336);
    here.plant(planted);
    b->plant(elsewhere(planted));
    const LibraryItem item = here.item(u"Le Long Film"_s);
    PlayerOf watching(here, m_settings);
    watching.player.open(
        PlaybackFixtures::path(u"Long.mkv"_s), item.media.title, item.files.first().id, item.media.id, 0, true);
    ASSERT_TRUE(TestWait::until([&] { return watching.player.position() >= 2.5; }));

    watching.player.close();
    const double closedAt = here.item(u"Le Long Film"_s).progressFor(item.files.first()).position;
    ASSERT_GE(closedAt, 2.5);
    clock.advance(SyncService::Debounce);
    ASSERT_TRUE(TestWait::until([&] {
        return here.sync->lastSync().has_value() && here.sync->state() != SyncService::State::syncing;
    })) << "no run came";
    b->syncNow();

    expectSynced(here);
    expectSynced(*b);
    const LibraryItem there = b->item(u"Le Long Film"_s);
    EXPECT_DOUBLE_EQ(there.progressFor(there.files.first()).position, closedAt);
}

/// A computer of the account whose clock moves only when the test says: the store holds the
/// player's and the phone's quiet reports back from its list until it does.
class SyncQuietChangesTest : public SyncTwoMachinesTest
{
protected:
    void SetUp() override
    {
        SyncTwoMachinesTest::SetUp();
        m_here = std::make_unique<SyncMachine>(m_sandbox.path(u"c/vimbo.sqlite"_s), *m_client, m_clock, m_settings);
        QCoro::waitFor(here().account->signIn(u"anne@example.org"_s, u"motdepasse"_s));
        ASSERT_TRUE(here().account->isSignedIn());
        const LibraryItem planted = film(u"Amélie"_s, 194);
        here().plant(planted);
        b->plant(elsewhere(planted));
        m_fileID = here().item(u"Amélie"_s).files.first().id;
        // The first report is shown at once; those within the next moment are held back.
        here().store->recordProgress(m_fileID, 600, 7200, false);
    }
    [[nodiscard]] double positionThere() const
    {
        const LibraryItem there = b->item(u"Amélie"_s);
        return there.progressFor(there.files.first()).position;
    }

    void TearDown() override
    {
        m_here.reset();
        SyncTwoMachinesTest::TearDown();
    }
    [[nodiscard]] SyncMachine& here() const { return *m_here; }

    TestClock m_clock { QDateTime::currentDateTimeUtc().addSecs(-3600) };
    std::unique_ptr<SyncMachine> m_here;
    QString m_fileID;
};

// A position the phone sets, or the player saves, while its list holds the last one back.
TEST_F(SyncQuietChangesTest, AQuietPositionGoesUpWithTheNextRun)
{
    here().store->recordProgress(m_fileID, 900, 7200, false);
    ASSERT_DOUBLE_EQ(here().item(u"Amélie"_s).progressFor(m_fileID).position, 600) << "held back from the list";

    here().syncNow();
    b->syncNow();

    expectSynced(here());
    EXPECT_DOUBLE_EQ(positionThere(), 900);
}

// The program quits with a quiet position not yet sent, long before the run it asked for: the quit
// sends it, and starts no run after.
TEST_F(SyncQuietChangesTest, AQuietPositionNotYetSentGoesUpAtTheQuit)
{
    here().syncNow();
    here().store->recordProgress(m_fileID, 1500, 7200, false);

    here().sync->sendBeforeQuit();
    b->syncNow();

    EXPECT_DOUBLE_EQ(positionThere(), 1500);
    const std::optional<QDateTime> sent = here().sync->lastSync();
    m_clock.advance(SyncService::PlaybackDebounce);
    EXPECT_EQ(here().sync->lastSync(), sent) << "no run after the quit";
}

/// How the user asks for the film, through the play rule every card, row, button and remote
/// shares, and how many plays that makes.
struct PlayAsked
{
    enum class Way {
        once, ///< a click on « Lire »
        twice, ///< a double click, or a second press while the player opens
        againWhilePlaying, ///< asked again once the film plays: it goes on
        refusedThenAgain, ///< refused (the file not there yet), asked again once it is
        overFromTheStart, ///< « Depuis le début » while it plays: a new play
    };
    const char* name;
    Way way;
    int starts;
};

void PrintTo(const PlayAsked& asked, std::ostream* out)
{
    *out << asked.name;
}

const PlayAsked PlaysAsked[] = {
    { "Once", PlayAsked::Way::once, 1 },
    { "Twice", PlayAsked::Way::twice, 1 },
    { "AgainWhilePlaying", PlayAsked::Way::againWhilePlaying, 1 },
    { "RefusedThenAgain", PlayAsked::Way::refusedThenAgain, 1 },
    { "OverFromTheStart", PlayAsked::Way::overFromTheStart, 2 },
};

class OnePlayTest : public SyncTwoMachinesTest, public ::testing::WithParamInterface<PlayAsked>
{
};

// However the film was asked for, it played a moment and closed: as many « started » events as
// plays here, at the account and on the other computer, run after run.
TEST_P(OnePlayTest, IsOneStartedEventEverywhere)
{
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    using Way = PlayAsked::Way;
    const Way way = GetParam().way;
    const LibraryItem planted = film(u"Le Long Film"_s, 157336);
    plantBoth(planted);
    const auto placeAt = [this](const QString& path) {
        VideoFile onDisk = a->item(u"Le Long Film"_s).files.first();
        onDisk.path = path;
        ASSERT_TRUE(a->database->upsert(onDisk));
        QCoro::waitFor(a->store->reloadFromDatabase());
    };
    placeAt(PlaybackFixtures::path(u"Long.mkv"_s));
    PlayerOf watching(*a, m_settings);
    const auto play = [&](bool fromStart = false) {
        playFromLibrary(*a->store, watching.coordinator, a->item(u"Le Long Film"_s), std::nullopt, fromStart);
    };
    const auto playedTo = [&](double seconds) {
        return TestWait::until([&] { return watching.player.position() >= seconds; });
    };

    if (way == Way::refusedThenAgain) {
        placeAt(m_sandbox.path(u"pas-encore-la.mkv"_s));
        play();
        ASSERT_TRUE(watching.coordinator.lastError());
        placeAt(PlaybackFixtures::path(u"Long.mkv"_s));
    }
    play();
    if (way == Way::twice)
        play();
    if (way == Way::againWhilePlaying || way == Way::overFromTheStart) {
        ASSERT_TRUE(playedTo(1.5));
        const double before = watching.player.position();
        play(way == Way::overFromTheStart);
        if (way == Way::againWhilePlaying) {
            EXPECT_GE(watching.player.position(), before) << "asked again, the film went back";
        }
    }
    ASSERT_TRUE(playedTo(2.5));
    watching.player.close();
    for (int round = 0; round < 2; ++round) {
        a->syncNow();
        b->syncNow();
    }

    expectSynced(*a);
    expectSynced(*b);
    const auto starts = [](const QList<HistoryEntry>& events) {
        return std::count_if(events.cbegin(), events.cend(),
            [](const HistoryEntry& event) { return event.event == HistoryEvent::started; });
    };
    EXPECT_EQ(starts(*a->database->history(-1)), GetParam().starts) << "here";
    EXPECT_EQ(starts(*b->database->history(-1)), GetParam().starts) << "on the other computer";
    const auto rows = run(m_client->select<HistoryEventRow>(u"vimbo_history"_s, {}, *a->account->session()));
    ASSERT_TRUE(rows.ok()) << rows.error().description().toStdString();
    EXPECT_EQ(std::count_if(rows->cbegin(), rows->cend(),
                  [](const HistoryEventRow& row) { return row.event == u"started"_s; }),
        GetParam().starts)
        << "at the account";
}

INSTANTIATE_TEST_SUITE_P(Asked, OnePlayTest, ::testing::ValuesIn(PlaysAsked),
    [](const ::testing::TestParamInfo<PlayAsked>& info) { return std::string(info.param.name); });

TEST_F(SyncTwoMachinesTest, SigningOutLeavesTheLibraryAndStopsTheRuns)
{
    plantBoth(film(u"Amélie"_s, 194));
    const LibraryItem here = a->item(u"Amélie"_s);
    a->store->recordProgress(here.files.first().id, 600, 7200, false);
    QCoro::waitFor(a->account->signOut());

    EXPECT_FALSE(SecretStore::get(AccountService::SessionSecret));
    EXPECT_DOUBLE_EQ(a->item(u"Amélie"_s).progressFor(here.files.first()).position, 600);
    a->syncNow();
    EXPECT_EQ(a->sync->state(), SyncService::State::idle);
    EXPECT_FALSE(a->sync->lastSync());
}

} // namespace
