#include "Persistence/AppSettings.h"
#include "Persistence/ImageCache.h"
#include "Persistence/LibraryStore.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "PlaybackFixtures.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackConnections.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Services/Playback/PlaybackLog.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Playback recorded by the real library store, on a real database and real media files.
class PlaybackLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (PlaybackFixtures::folder().isEmpty())
            GTEST_SKIP() << "ffmpeg could not make the media fixtures";
        auto opened = VimboDatabase::open(m_sandbox.path("data/vimbo.sqlite"), Clock::system());
        ASSERT_TRUE(opened) << opened.error().description().toStdString();
        m_database = std::move(*opened);
        m_surface.setParentItem(m_window.contentItem());
        m_surface.setSize({ 320, 180 });
        m_player.setSurface(&m_surface);
    }

    void TearDown() override { m_store.reset(); }

    /// A title with one fixture file, stored, then the store loaded over it.
    LibraryItem stored(const QString& title, const QString& fixture)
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
        file.path = PlaybackFixtures::path(fixture);
        file.filename = QFileInfo(file.path).fileName();
        file.addedAt = media.addedAt;
        EXPECT_TRUE(m_database->upsert(file));
        m_store = std::make_unique<LibraryStore>(*m_database, m_settings, Clock::system());
        connectPlayback(m_player, m_coordinator, m_settings, *m_store);
        QCoro::waitFor(m_store->waitForLoad());
        return m_store->item(media.id).value_or(LibraryItem {});
    }

    [[nodiscard]] std::optional<PlaybackProgress> progressInDatabase()
    {
        const auto all = m_database->allProgress();
        if (!all || all->isEmpty())
            return std::nullopt;
        return all->first();
    }

    [[nodiscard]] bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 15000); }

    TestSandbox m_sandbox;
    UserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    QTemporaryDir m_dir;
    ImageCache m_images { m_dir.filePath("images") };
    std::unique_ptr<VimboDatabase> m_database;
    PlaybackLog m_log { { m_dir.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") }, 1 << 20 } };
    FakeKeepAwake m_keepAwake;
    QQuickWindow m_window;
    QQuickItem m_surface;
    NativePlayer m_player { m_log, m_keepAwake, Clock::system() };
    PlaybackCoordinator m_coordinator { m_settings, m_images, Clock::system() };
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

} // namespace
