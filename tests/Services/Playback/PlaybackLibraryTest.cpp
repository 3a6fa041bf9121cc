#include "Persistence/VimboDatabase.h"
#include "PlayerTestFixture.h"
#include "Services/Playback/PlayFromLibrary.h"
#include "Services/Playback/PlaybackConnections.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Playback recorded by the real library store, on a real database and real media files.
class PlaybackLibraryTest : public CoordinatedPlayerTest
{
protected:
    void SetUp() override
    {
        CoordinatedPlayerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto opened = VimboDatabase::open(m_sandbox.path("data/vimbo.sqlite"), Clock::system());
        ASSERT_TRUE(opened) << opened.error().description().toStdString();
        m_database = std::move(*opened);
    }

    void TearDown() override { m_store.reset(); }

    /// A title with one fixture file, stored, then the store loaded over it.
    LibraryItem stored(const QString& title, const QString& fixture)
    {
        return storedAt(title, PlaybackFixtures::path(fixture));
    }

    /// A title whose one file is at `path`, stored, then the store loaded over it.
    LibraryItem storedAt(const QString& title, const QString& path)
    {
        Media media;
        media.id = QStringLiteral("M1");
        media.title = title;
        media.libraryKey = PlaybackFixtures::folder();
        media.sortTitle = Media::sortKey(title);
        media.addedAt = media.updatedAt = QDateTime::currentDateTimeUtc();
        EXPECT_TRUE(m_database->upsert(media));
        VideoFile file;
        file.id = QStringLiteral("F1");
        file.mediaID = media.id;
        file.path = path;
        file.filename = QFileInfo(file.path).fileName();
        file.addedAt = media.addedAt;
        EXPECT_TRUE(m_database->upsert(file));
        m_store = std::make_unique<LibraryStore>(*m_database, m_settings, Clock::system());
        connectPlayback(m_player, m_coordinator, m_settings, *m_store);
        QCoro::waitFor(m_store->waitForLoad());
        return m_store->item(media.id).value_or(LibraryItem {});
    }

    [[nodiscard]] qsizetype startsInDatabase()
    {
        const auto events = m_database->history(-1);
        return events ? std::count_if(events->cbegin(), events->cend(),
                            [](const HistoryEntry& event) { return event.event == HistoryEvent::started; })
                      : -1;
    }

    [[nodiscard]] std::optional<PlaybackProgress> progressInDatabase()
    {
        const auto all = m_database->allProgress();
        if (!all || all->isEmpty())
            return std::nullopt;
        return all->first();
    }

    std::unique_ptr<VimboDatabase> m_database;
    std::unique_ptr<LibraryStore> m_store;
};

TEST_F(PlaybackLibraryTest, AFilmPlayedToItsEndIsWatchedAndEntersTheHistory)
{
    const LibraryItem item = stored("Le Film", "Film.mkv");
    ASSERT_EQ(item.files.size(), 1);

    m_coordinator.play(item, item.files.first(), false);
    ASSERT_TRUE(waitFor([this] { return m_player.isPlaying(); }));
    ASSERT_TRUE(waitFor([this] { return m_player.fileID().isEmpty(); }));

    ASSERT_TRUE(waitFor([&] { return m_store->item("M1")->progressFor(item.files.first()).watched; }));
    const PlaybackProgress progress = m_store->item("M1")->progressFor(item.files.first());
    EXPECT_EQ(progress.playCount, 1);
    EXPECT_GT(progress.duration, 3.5);
    ASSERT_TRUE(waitFor([this] { return !m_store->history().isEmpty(); }));
    ASSERT_EQ(m_store->history().size(), 1);
    EXPECT_EQ(m_store->history().first().fileID, "F1");
    EXPECT_EQ(m_store->history().first().event, HistoryEvent::finished);
}

TEST_F(PlaybackLibraryTest, StoppingMidwayKeepsThePositionForLater)
{
    const LibraryItem item = stored("Le Long Film", "Long.mkv");
    m_coordinator.play(item, item.files.first(), false);
    ASSERT_TRUE(waitFor([this] { return m_coordinator.nowPlaying() && m_coordinator.nowPlaying()->position >= 1.5; }));

    m_coordinator.stopAndSave();

    const auto progress = progressInDatabase();
    ASSERT_TRUE(progress);
    EXPECT_GE(progress->position, 1.5);
    EXPECT_GT(progress->duration, 120);
    EXPECT_FALSE(progress->watched);
    EXPECT_TRUE(m_store->history().isEmpty());
}

// Reports within the publication interval reach only the database; the close must not leave the
// title's record behind it, or the next start resumes seconds early.
TEST_F(PlaybackLibraryTest, ClosingThePlayerPublishesItsLastPosition)
{
    const LibraryItem item = stored("Le Long Film", "Long.mkv");
    m_coordinator.play(item, item.files.first(), false);
    ASSERT_TRUE(waitFor([this] { return m_player.position() >= 2.5; }));

    m_player.close();

    const auto saved = progressInDatabase();
    ASSERT_TRUE(saved);
    ASSERT_GE(saved->position, 2.5);
    EXPECT_DOUBLE_EQ(m_store->item("M1")->progressFor(item.files.first()).position, saved->position);
}

// A play the coordinator refuses (the file gone from the disk, empty, or a download that holds
// only zeros) is no play: the history keeps no start of it, and the same request once the film is
// back is the play's one start.
TEST_F(PlaybackLibraryTest, ARefusedPlayRecordsNoStartAndTheRequestMadeAgainIsTheOneStart)
{
    const struct
    {
        const char* name;
        std::optional<QByteArray> bytes;
    } refused[] = {
        { "gone from the disk", std::nullopt },
        { "empty", QByteArray() },
        { "a download holding only zeros", QByteArray(64 * 1024, '\0') },
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        const QString path = m_dir.filePath(QString::fromLatin1(row.name) + QStringLiteral(".mkv"));
        if (row.bytes) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(*row.bytes), row.bytes->size());
        }
        const LibraryItem item = storedAt("Le Long Film", path);
        const qsizetype before = startsInDatabase();
        const qsizetype shown = m_store->history().size();

        playFromLibrary(*m_store, m_coordinator, item);
        ASSERT_TRUE(m_coordinator.lastError());
        EXPECT_EQ(startsInDatabase(), before);
        EXPECT_EQ(m_store->history().size(), shown);

        ASSERT_TRUE(!QFile::exists(path) || QFile::remove(path));
        ASSERT_TRUE(QFile::copy(PlaybackFixtures::path("Long.mkv"), path));
        playFromLibrary(*m_store, m_coordinator, *m_store->item("M1"));
        ASSERT_TRUE(waitFor([this] { return m_player.isPlaying(); }));
        EXPECT_EQ(startsInDatabase(), before + 1);
        m_player.close();
        ASSERT_TRUE(waitFor([this] { return m_player.fileID().isEmpty(); }));
    }
}

// Asked again for the film it plays (a second press, from a card, a row or the TV screen), the
// player comes forward and goes on where it is: one play, one start. « Depuis le début » is a new
// play, from its start; a film closed since plays anew.
TEST_F(PlaybackLibraryTest, AskedAgainForWhatItPlaysThePlayerGoesOnAndOnlyARestartStartsAnew)
{
    const LibraryItem item = stored("Le Long Film", "Long.mkv");
    QSignalSpy forward(&m_player, &NativePlayer::presentationRequested);
    playFromLibrary(*m_store, m_coordinator, item);
    ASSERT_TRUE(waitFor([this] { return m_player.position() >= 2; }));

    playFromLibrary(*m_store, m_coordinator, *m_store->item("M1"));
    EXPECT_EQ(forward.count(), 1);
    EXPECT_GE(m_player.position(), 2) << "the film went back to its start";
    EXPECT_EQ(startsInDatabase(), 1);

    double lowest = m_player.position();
    const QMetaObject::Connection following = QObject::connect(
        &m_player, &NativePlayer::positionChanged, [&] { lowest = std::min(lowest, m_player.position()); });
    playFromLibrary(*m_store, m_coordinator, *m_store->item("M1"), std::nullopt, true);
    QObject::disconnect(following);
    EXPECT_EQ(startsInDatabase(), 2);
    EXPECT_LT(lowest, 2) << "started over";

    m_player.close();
    ASSERT_TRUE(waitFor([this] { return m_player.fileID().isEmpty(); }));
    playFromLibrary(*m_store, m_coordinator, *m_store->item("M1"));
    EXPECT_EQ(startsInDatabase(), 3);
    EXPECT_EQ(forward.count(), 1);
}

} // namespace
