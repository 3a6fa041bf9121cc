/*
 * Checks what the playback coordinator hands to the player and what it publishes about the file it
 * follows: start position, titles, settings, queue offers, final reports and subtitle results.
 * Small helpers build the library items, and the tests then call the coordinator directly, feeding
 * progress through nativeProgress because the files do not advance by themselves. Countdowns
 * follow a clock that the tests move by hand. Subtitle answers come from a fake service that can
 * hold them back, which lets a test change the playing film between a request and its answer.
 */
#include "Services/Playback/PlaybackCoordinator.h"

#include "LogCapture.h"
#include "Persistence/AppSettings.h"
#include "Platform/OneShot.h"
#include "Platform/UserDefaults.h"
#include "PlaybackFixtures.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Playback/PlaybackSubtitles.h"
#include "Services/Subtitles/SubtitleStore.h"
#include "TestClock.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace std::chrono_literals;

// The media id is the one film() gives its item, so several of these files can be listed under one
// title.
VideoFile fileAt(const QString& id, const QString& path)
{
    VideoFile file;
    file.id = id;
    file.mediaID = QStringLiteral("M1");
    file.path = path;
    file.filename = QFileInfo(path).fileName();
    return file;
}

// Files keep the order they are given in, which lets a test list a later episode or part first.
LibraryItem film(const QList<VideoFile>& files)
{
    LibraryItem item;
    item.media.id = QStringLiteral("M1");
    item.media.title = QStringLiteral("Le Film");
    item.media.year = 1999;
    item.files = files;
    return item;
}

// Replaces the whole entry of the file, so a watched mark has to be set after this call, not
// before.
void setProgress(LibraryItem& item, const VideoFile& file, double position, double duration)
{
    item.progress.insert(file.id, PlaybackProgress { .fileID = file.id, .position = position, .duration = duration });
}

// The folder is made first because QFile does not create missing ones. A short write counts as a
// failure, like a file that cannot be opened.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

/// A subtitle service that answers with what the test set: at once, or once `held` fires.
class FakeSubtitles final : public PlaybackSubtitles
{
public:
    [[nodiscard]] QString language() const override { return QStringLiteral("fr"); }
    // The item and file are taken by value: they are copied into the coroutine's frame and stay
    // valid while a held answer waits, even if the caller has moved on.
    QCoro::Task<SubtitleFetch> fetch(LibraryItem, VideoFile file, bool manual) override
    {
        fetched.append({ file.id, manual });
        // The answer is copied before the wait, so changing `found` during a held request does not
        // alter what that request returns.
        const SubtitleFetch answer = found;
        // Without a OneShot nothing suspends, and the answer is ready when the call returns. This
        // is why most tests can check the result on the next line.
        if (held) {
            auto released = held->wait();
            co_await released;
        }
        co_return answer;
    }
    QCoro::Task<SubtitleImport> adopt(QString path, VideoFile file) override
    {
        adopted.append({ path, file.id });
        // Copied before the wait for the same reason as in fetch: a later change of `kept` affects
        // only later imports.
        const SubtitleImport answer = kept;
        if (held) {
            auto released = held->wait();
            co_await released;
        }
        co_return answer;
    }

    SubtitleFetch found { SubtitleFetch::Outcome::notFound, {}, {} };
    // Looked at when a request arrives, so it has to be set before the request it should delay.
    // Firing it lets the waiting answer through.
    std::unique_ptr<OneShot> held;
    SubtitleImport kept;
    // File id and manual flag of each search, noted before any wait, so a held search is already
    // listed here.
    QList<std::pair<QString, bool>> fetched;
    // Picked path and file id of each import, in the order they were asked for.
    QList<std::pair<QString, QString>> adopted;
};

// The player is real but never gets a surface, so opened files load without playing.
class PlaybackCoordinatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The text is empty when the media files can be used; otherwise it is the reason shown
        // with the failure.
        ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
        // The coordinator is given a plain pointer while the fixture keeps ownership, so a test
        // can destroy the player under it.
        m_coordinator.setNative(m_player.get());
        QObject::connect(&m_coordinator, &PlaybackCoordinator::progressReported,
            [this](const QString& id, double position, double duration, bool finished) {
                m_reports.append({ id, position, duration, finished });
            });
    }

    [[nodiscard]] VideoFile fixture(const QString& id, const QString& name) const
    {
        return fileAt(id, PlaybackFixtures::path(name));
    }

    // Equality compares the doubles exactly. This works because the positions and durations
    // expected in reports are the same whole numbers the tests fed in.
    struct Report
    {
        QString fileID;
        double position = 0;
        double duration = 0;
        bool finished = false;
        bool operator==(const Report&) const = default;
    };

    // Members are built from top to bottom and destroyed in reverse, so this order matters. The
    // sandbox comes before the defaults and settings, and the log, keep-awake and clock come
    // before the player that is constructed with them. The coordinator follows the player and is
    // therefore destroyed before it.
    TestSandbox m_sandbox;
    UserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    QTemporaryDir m_dir;
    ImageCache m_images { m_dir.filePath("images") };
    TestClock m_clock;
    // The dummy audio output means no sound device is needed to run these tests.
    PlaybackLog m_log { { m_dir.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") }, 1 << 20 } };
    FakeKeepAwake m_keepAwake;
    // Held by pointer so that a test can destroy the player midway and see how the coordinator
    // copes.
    std::unique_ptr<NativePlayer> m_player = std::make_unique<NativePlayer>(m_log, m_keepAwake, m_clock);
    PlaybackCoordinator m_coordinator { m_settings, m_images, m_clock };
    FakeSubtitles m_subtitles;
    QList<Report> m_reports;
};

// One case of starting a file: whether resuming is asked for, the saved position in seconds and
// the position expected after play.
struct ResumeRow
{
    const char* name;
    bool resume;
    double saved;
    double expectedStart;
};

// GoogleTest finds this function by its name and argument type, and prints the row's name in
// failures instead of its raw bytes.
void PrintTo(const ResumeRow& row, std::ostream* out)
{
    *out << row.name;
}

class ResumeTest : public PlaybackCoordinatorTest, public ::testing::WithParamInterface<ResumeRow>
{
};

// The position is read right after play, so it is the start the coordinator computed and not one
// the player reported later.
TEST_P(ResumeTest, StartsFromTheSavedPositionLessTheRewind)
{
    const ResumeRow row = GetParam();
    const VideoFile file = fixture("F1", "Long.mkv");
    LibraryItem item = film({ file });
    setProgress(item, file, row.saved, 125);

    m_coordinator.play(item, file, row.resume);

    ASSERT_TRUE(m_coordinator.nowPlaying());
    EXPECT_DOUBLE_EQ(m_coordinator.nowPlaying()->position, row.expectedStart);
    EXPECT_EQ(m_player->fileID(), "F1");
}

// Resuming goes back 8 s: 100 gives 92, while 5 would give -3 and is held at 0. Without resume,
// the saved 100 is ignored and the file starts at 0.
const ResumeRow ResumeRows[] = {
    { "WithinTheRewind", true, 5, 0 },
    { "PastTheRewind", true, 100, 92 },
    { "NotResumed", false, 100, 0 },
};

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Coordinator, ResumeTest, ::testing::ValuesIn(ResumeRows),
    [](const ::testing::TestParamInfo<ResumeRow>& info) { return std::string(info.param.name); });

TEST_F(PlaybackCoordinatorTest, PublishesWhatPlaysWithTheDurationFromTheRuntimeWhenNoneIsSaved)
{
    VideoFile file = fixture("F1", "Film.mkv");
    LibraryItem item = film({ file });
    item.media.posterURL = QStringLiteral("http://127.0.0.1:9/affiche.jpg");

    struct Case
    {
        std::optional<qint64> fileRuntime;
        std::optional<qint64> mediaRuntime;
        double savedDuration;
        double expected;
    };
    // Runtimes are in minutes and the published duration is in seconds. The file's runtime wins
    // over the media's (42 × 60 = 2520, not 5400), and the media's 90 serves when the file has
    // none (90 × 60 = 5400). With neither, the duration is 0. A saved duration of 1234 wins over
    // both, whereas a saved 0 counts as none.
    for (const Case& c : { Case { 42, 90, 0, 2520 }, Case { std::nullopt, 90, 0, 5400 },
             Case { std::nullopt, std::nullopt, 0, 0 }, Case { 42, 90, 1234, 1234 } }) {
        file.runtime = c.fileRuntime;
        // The item holds its own copy of the file, so it has to be given the new runtime on every
        // pass.
        item.files = { file };
        item.media.runtime = c.mediaRuntime;
        setProgress(item, file, 0, c.savedDuration);
        m_coordinator.play(item, file, true);
        ASSERT_TRUE(m_coordinator.nowPlaying());
        EXPECT_EQ(m_coordinator.nowPlaying()->duration, c.expected);
    }
    const NowPlaying& record = *m_coordinator.nowPlaying();
    EXPECT_EQ(record.mediaID, "M1");
    EXPECT_EQ(record.fileID, "F1");
    EXPECT_EQ(record.title, "Le Film");
    EXPECT_EQ(record.subtitle, "1999");
    EXPECT_EQ(record.posterURL, "http://127.0.0.1:9/affiche.jpg");
    EXPECT_TRUE(record.isTracked);
    // The clock never moves in this test, so the start time can be compared exactly.
    EXPECT_EQ(record.startedAt, m_clock.now());
    EXPECT_EQ(m_player->title(), "Le Film");
    EXPECT_EQ(m_player->mediaID(), "M1");
}

// The media's kind decides which text is built. The same file, with its episode number still set,
// gives an episode label under a series and the year under a film.
TEST(NowPlayingSubtitle, NamesTheEpisodeOrTheYear)
{
    Media series;
    series.kind = MediaKind::series;
    VideoFile episode;
    episode.season = 2;
    episode.episode = 5;
    episode.episodeTitle = QStringLiteral("Pilote");
    EXPECT_EQ(PlaybackCoordinator::subtitleOf(series, episode), "S02E05 · Pilote");
    // The episode number 5 is still there, but without a season it is left out and only the
    // episode's title remains.
    episode.season.reset();
    EXPECT_EQ(PlaybackCoordinator::subtitleOf(series, episode), "Pilote");
    episode.episodeTitle.reset();
    // With neither season nor title, a series still gives a text, though an empty one. A film
    // without a year, below, gives no value at all, so callers have to tell the two apart.
    EXPECT_EQ(PlaybackCoordinator::subtitleOf(series, episode), QString(""));

    Media movie;
    movie.year = 1999;
    EXPECT_EQ(PlaybackCoordinator::subtitleOf(movie, episode), "1999");
    movie.year.reset();
    EXPECT_EQ(PlaybackCoordinator::subtitleOf(movie, episode), std::nullopt);
}

// The player's title and its up-next card name the episode, not only its series.
TEST_F(PlaybackCoordinatorTest, ThePlayerAndItsUpNextCardNameTheEpisode)
{
    VideoFile first = fixture("E1", "Film.mkv");
    first.season = 1;
    first.episode = 1;
    first.episodeTitle = QStringLiteral("Bonjour, Mme Cobel");
    // This episode gets no title, so its up-next card is expected to stop after the S01E02 label
    // with no trailing separator.
    VideoFile second = fixture("E2", "Long.mkv");
    second.season = 1;
    second.episode = 2;
    LibraryItem series = film({ first, second });
    series.media.kind = MediaKind::series;
    series.media.title = QStringLiteral("Severance");

    m_coordinator.play(series, first, false);
    EXPECT_EQ(m_player->title(), "Severance — S01E01 · Bonjour, Mme Cobel");
    EXPECT_EQ(m_coordinator.nowPlaying()->title, "Severance") << "the bar keeps the episode on its second line";

    // An explicit file is queued here, so the choice does not depend on which episode is next to
    // watch.
    ASSERT_TRUE(m_coordinator.enqueue(series, second));
    m_coordinator.offerNextIfAny(false);
    EXPECT_EQ(m_player->upNext(), UpNext({ "Severance — S01E02", 0 }));
}

TEST(PlayerTitle, NamesTheEpisodeOfASeriesAndOnlyTheTitleOfAFilm)
{
    struct Case
    {
        MediaKind kind;
        std::optional<qint64> season;
        std::optional<QString> episodeTitle;
        QString expected;
    };
    // Every case has episode 5 and the year 2022. The number shows only when a season goes with
    // it, so the second row gives just the episode's title and the third just the series' name.
    // The film in the last row ignores its season and episode title, and the year appears in none
    // of them.
    for (const Case& c : {
             Case { MediaKind::series, 2, QStringLiteral("Pilote"), QStringLiteral("Severance — S02E05 · Pilote") },
             Case { MediaKind::series, std::nullopt, QStringLiteral("Pilote"), QStringLiteral("Severance — Pilote") },
             Case { MediaKind::series, std::nullopt, std::nullopt, QStringLiteral("Severance") },
             Case { MediaKind::movie, 2, QStringLiteral("Pilote"), QStringLiteral("Severance") },
         }) {
        Media media;
        media.kind = c.kind;
        media.title = QStringLiteral("Severance");
        media.year = 2022;
        VideoFile file;
        file.season = c.season;
        file.episode = 5;
        file.episodeTitle = c.episodeTitle;
        EXPECT_EQ(PlaybackCoordinator::playerTitleOf(media, file), c.expected);
    }
}

TEST_F(PlaybackCoordinatorTest, CopiesTheViewingSettingsIntoThePlayer)
{
    // The settings are changed before play because that is when they are copied into the player's
    // configuration.
    m_settings.setWatchedThreshold(0.92);
    m_settings.setPreferredAudioLanguage("en");
    m_settings.setPreferredSubtitleLanguage("fr");
    m_settings.setAutoSubtitles(false);
    // Only the language part reaches the player: "de-DE" is expected as the spoken language "de".
    m_settings.setMetadataLanguage("de-DE");
    const VideoFile file = fixture("F1", "Film.mkv");

    m_coordinator.play(film({ file }), file, false);

    EXPECT_EQ(m_player->configuration(),
        PlayerConfiguration({ .preferredAudioLanguage = "en",
            .preferredSubtitleLanguage = "fr",
            .autoSubtitles = false,
            .spokenLanguage = "de",
            .externalSubtitle = std::nullopt,
            .watchedThreshold = 0.92 }));
}

TEST_F(PlaybackCoordinatorTest, SendsTheSubtitleScaleWithinItsBounds)
{
    const VideoFile file = fixture("F1", "Film.mkv");
    struct Case
    {
        double setting;
        double expected;
    };
    // Values that make no sense as a scale (0, negative, NaN) become the normal size 1 and are not
    // pulled up to the lower bound. NaN needs its own care because every ordered comparison with
    // it is false. Usable values are held between 0.5 and 2.5: 0.3 becomes 0.5, 3 becomes 2.5, and
    // 1.25 passes unchanged.
    for (const Case c : { Case { 0, 1 }, Case { -1, 1 }, Case { std::numeric_limits<double>::quiet_NaN(), 1 },
             Case { 0.3, 0.5 }, Case { 3, 2.5 }, Case { 1.25, 1.25 } }) {
        m_settings.setSubtitleScale(c.setting);
        m_coordinator.play(film({ file }), file, false);
        EXPECT_EQ(m_player->subtitleScale(), c.expected) << c.setting;
    }
}

TEST_F(PlaybackCoordinatorTest, GivesThePlayerTheStoredSubtitleAndThePosterHeldInMemory)
{
    const VideoFile file = fixture("F1", "Film.mkv");
    LibraryItem item = film({ file });
    const QString poster = QStringLiteral("http://127.0.0.1:9/affiche.png");
    item.media.posterURL = poster;
    // The name is built with "fr", the language FakeSubtitles answers with; a file stored under
    // another language would not match what the service asks for.
    const QString stored = SubtitleStore::directory() + "/" + SubtitleStore::fileName("F1", "fr", "srt").value();
    ASSERT_TRUE(writeFile(stored, QByteArray(80, 'x')));

    // The first play happens with the subtitle already on disk but no service set, which shows
    // that the file alone is not enough.
    m_coordinator.play(item, file, false);
    EXPECT_EQ(m_player->configuration().externalSubtitle, std::nullopt) << "no subtitle service yet";
    EXPECT_EQ(m_player->artwork(), std::nullopt) << "the cache does not hold the poster";

    QImage image(1200, 1800, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("images")));
    // The poster is written under the name the cache uses for its URL, so the next line can load
    // it from disk without a network.
    ASSERT_TRUE(image.save(m_dir.filePath("images/") + ImageCache::fileKey(poster), "PNG"));
    // Brings the poster into memory at the size the player is given; the 1800-pixel image comes
    // out 900 high. Leaving this out would leave the artwork empty, because play does not wait for
    // a poster to load.
    ASSERT_TRUE(QCoro::waitFor(m_images.image(poster, 900)));
    m_coordinator.setSubtitles(&m_subtitles);
    m_coordinator.play(item, file, false);

    EXPECT_EQ(m_player->configuration().externalSubtitle, stored);
    ASSERT_TRUE(m_player->artwork());
    EXPECT_EQ(m_player->artwork()->height(), 900);
}

TEST_F(PlaybackCoordinatorTest, RefusesWhatCannotPlayInFrenchAndKeepsFollowingThePlayingFile)
{
    const VideoFile playing = fixture("F1", "Film.mkv");
    m_coordinator.play(film({ playing }), playing, false);
    // A copy taken before the refused plays, so that the later comparisons would catch a change in
    // any compared field, not only in the file id.
    const NowPlaying followed = *m_coordinator.nowPlaying();

    const VideoFile missing = fileAt("F2", m_dir.filePath("Absent.mkv"));
    m_coordinator.play(film({ missing }), missing, false);
    EXPECT_EQ(m_coordinator.lastError(), "Fichier introuvable : " + m_dir.filePath("Absent.mkv"));
    EXPECT_EQ(m_coordinator.nowPlaying(), followed);
    EXPECT_EQ(m_player->fileID(), "F1");

    // The file exists and has a size but holds nothing but zero bytes, which is how an unfinished
    // download is recognised. The season and episode numbers supply the "S01E03" used in the
    // message.
    VideoFile hollow = fileAt("F3", m_dir.filePath("Episode.mkv"));
    hollow.season = 1;
    hollow.episode = 3;
    ASSERT_TRUE(writeFile(hollow.path, QByteArray(4096, '\0')));
    m_coordinator.play(film({ hollow }), hollow, false);
    EXPECT_EQ(m_coordinator.lastError(),
        "« S01E03 » est un téléchargement inachevé : le fichier occupe sa place sur le disque mais ne contient "
        "aucune vidéo. Relancez‑le depuis Téléchargements.");
    EXPECT_EQ(m_coordinator.nowPlaying(), followed);

    m_coordinator.play(film({ playing }), playing, false);
    EXPECT_EQ(m_coordinator.lastError(), std::nullopt) << "a new play clears the last error";

    // The player is destroyed without telling the coordinator, which has to notice by itself that
    // its pointer no longer leads anywhere.
    m_player.reset();
    m_coordinator.play(film({ playing }), playing, false);
    EXPECT_EQ(m_coordinator.lastError(), "Le lecteur n'est pas disponible.");
}

TEST_F(PlaybackCoordinatorTest, QueuesEachFileOnce)
{
    VideoFile first = fixture("E1", "Film.mkv");
    first.season = 1;
    first.episode = 1;
    VideoFile second = fixture("E2", "Suite/Suite.mkv");
    second.season = 1;
    second.episode = 2;
    // The second episode is listed first and the first is marked watched, so E2 is the next one to
    // watch.
    LibraryItem series = film({ second, first });
    setProgress(series, first, 0, 0);
    series.progress[first.id].watched = true;

    // The order of these calls matters. The first picks E2 by itself, so asking for E2 again is
    // refused as a duplicate. E1 is accepted although watched, because it is named explicitly. A
    // title without files has nothing to add.
    EXPECT_TRUE(m_coordinator.enqueue(series)) << "the next file to watch";
    EXPECT_FALSE(m_coordinator.enqueue(series, second));
    EXPECT_TRUE(m_coordinator.enqueue(series, first));
    EXPECT_FALSE(m_coordinator.enqueue(film({})));
    ASSERT_EQ(m_coordinator.queue().size(), 2);
    // The queue keeps the order of the requests and does not sort by episode: E2 comes before E1.
    EXPECT_EQ(m_coordinator.queue()[0].id(), "E2");
    EXPECT_EQ(m_coordinator.queue()[1].id(), "E1");
}

TEST_F(PlaybackCoordinatorTest, OffersTheHeadOfTheQueueAndPlaysItFromTheStart)
{
    const VideoFile playing = fixture("F1", "Film.mkv");
    const VideoFile next = fixture("F2", "Long.mkv");
    LibraryItem nextItem = film({ next });
    nextItem.media.id = "M2";
    nextItem.media.title = "La Suite";
    // A position is saved on purpose: a queued title must ignore it and start at 0, where a
    // resumed play would begin at 92.
    setProgress(nextItem, next, 100, 125);
    m_coordinator.play(film({ playing }), playing, false);
    ASSERT_TRUE(m_coordinator.enqueue(nextItem, next));

    // With true, the card carries a 10 s countdown. Making the offer takes the title off the
    // queue, so the card is then the only place that holds it.
    m_coordinator.offerNextIfAny(true);
    ASSERT_EQ(m_player->upNext(), UpNext({ "La Suite", 10 }));
    EXPECT_TRUE(m_coordinator.queue().isEmpty());

    // Something is queued again so that the second offer would have a title to show. It must
    // change neither the card nor the queue, or the title already offered would be lost.
    ASSERT_TRUE(m_coordinator.enqueue(film({ playing }), playing));
    m_coordinator.offerNextIfAny(false);
    EXPECT_EQ(m_player->upNext(), UpNext({ "La Suite", 10 })) << "a card already shown stays";
    EXPECT_EQ(m_coordinator.queue().size(), 1);

    // Reaching the end of the countdown plays the offered title at once, within this call.
    m_clock.advance(10s);
    EXPECT_EQ(m_player->upNext(), std::nullopt);
    ASSERT_TRUE(m_coordinator.nowPlaying());
    EXPECT_EQ(m_coordinator.nowPlaying()->fileID, "F2");
    EXPECT_EQ(m_coordinator.nowPlaying()->position, 0) << "a queued title starts from the beginning";
}

// At the end of a film's part, its next part is offered before anything queued, and resumes where
// it was left; the last part offers the queue.
TEST_F(PlaybackCoordinatorTest, TheEndOfAPartOffersTheNextPartBeforeTheQueue)
{
    VideoFile first = fixture("P1", "Film.mkv");
    VideoFile second = fixture("P2", "Long.mkv");
    first.part = 1;
    second.part = 2;
    // The parts are listed in reverse, and part 2 is still the one to follow part 1: the part
    // numbers decide, not the list order.
    LibraryItem parts = film({ second, first });
    // Leaves part 2 begun at 60 of 125 s, so the check further down can tell a resumed start from
    // one at 0.
    setProgress(parts, second, 60, 125);
    const VideoFile queued = fixture("F3", "Suite/Suite.mkv");
    ASSERT_TRUE(m_coordinator.enqueue(film({ queued }), queued));
    m_coordinator.play(parts, first, false);

    m_coordinator.offerNextIfAny(true);
    ASSERT_EQ(m_player->upNext(), UpNext({ "Le Film — partie 2", 10, UpNextKind::nextPart }));
    EXPECT_EQ(m_coordinator.queue().size(), 1) << "the queue waits for the film's end";
    m_clock.advance(10s);
    ASSERT_TRUE(m_coordinator.nowPlaying());
    EXPECT_EQ(m_coordinator.nowPlaying()->fileID, "P2");
    EXPECT_GT(m_coordinator.nowPlaying()->position, 0) << "a part begun resumes";

    // Part 2 now plays and no part comes after it, so the queued film gets its turn. Its file has
    // no part number, and the card shows the bare title.
    m_coordinator.offerNextIfAny(true);
    EXPECT_EQ(m_player->upNext(), UpNext({ "Le Film", 10, UpNextKind::following })) << "after the last part, the queue";
}

TEST_F(PlaybackCoordinatorTest, AnOfferWithoutCountdownWaitsForTheUser)
{
    const VideoFile next = fixture("F2", "Long.mkv");
    ASSERT_TRUE(m_coordinator.enqueue(film({ next }), next));

    m_coordinator.offerNextIfAny(false);

    EXPECT_EQ(m_player->upNext(), UpNext({ "Le Film", 0 }));
    // Three times the length of the usual countdown, to show that nothing starts unless the user
    // asks.
    m_clock.advance(30s);
    EXPECT_EQ(m_coordinator.nowPlaying(), std::nullopt);
}

TEST_F(PlaybackCoordinatorTest, ADeletedFirstFileBlocksTheOfferAndKeepsTheQueue)
{
    // This file is never created on disk. Queuing it still succeeds, so its absence only comes to
    // light when the offer is made.
    const VideoFile gone = fileAt("F1", m_dir.filePath("Parti.mkv"));
    const VideoFile next = fixture("F2", "Long.mkv");
    ASSERT_TRUE(m_coordinator.enqueue(film({ gone }), gone));
    ASSERT_TRUE(m_coordinator.enqueue(film({ next }), next));

    // The offer looks at the head of the queue alone. It does not skip to the second title,
    // although that one could be played, and it removes neither.
    m_coordinator.offerNextIfAny(true);

    EXPECT_EQ(m_player->upNext(), std::nullopt);
    EXPECT_EQ(m_coordinator.queue().size(), 2);
}

TEST_F(PlaybackCoordinatorTest, StopAndSaveReportsTheLastPositionWithTheWatchedThreshold)
{
    m_settings.setWatchedThreshold(0.92);
    const VideoFile file = fixture("F1", "Film.mkv");
    LibraryItem item = film({ file });
    m_coordinator.stopAndSave();
    EXPECT_TRUE(m_reports.isEmpty()) << "nothing followed, nothing reported";

    m_coordinator.play(item, file, false);
    // 1130 / 1200 is about 0.942, above the threshold of 0.92, so the stop has to report the film
    // as finished.
    m_coordinator.nativeProgress(1130, 1200);
    m_coordinator.nativeProgress(1130, 0.5);
    EXPECT_EQ(m_coordinator.nowPlaying()->duration, 1200) << "a duration of 1 s or less is not taken";
    m_coordinator.stopAndSave();
    EXPECT_EQ(m_coordinator.nowPlaying(), std::nullopt);

    // Here the saved duration is 1 s and the position reaches it, a ratio of 1. The film is still
    // reported unfinished, because so short a duration is not enough to judge by.
    setProgress(item, file, 0, 1);
    m_coordinator.play(item, file, false);
    m_coordinator.nativeProgress(1, 1);
    m_coordinator.stopAndSave();

    // One report for each stop that had a file to follow. The nativeProgress calls add none here,
    // where the clock never moves.
    EXPECT_EQ(m_reports, QList<Report>({ { "F1", 1130, 1200, true }, { "F1", 1, 1, false } }));
}

TEST_F(PlaybackCoordinatorTest, ClosingThePlayerEndsTheFollowing)
{
    const VideoFile file = fixture("F1", "Film.mkv");
    // The fixture does not make this connection itself, and without it closing the player would
    // leave the film followed.
    QObject::connect(m_player.get(), &NativePlayer::closed, &m_coordinator, &PlaybackCoordinator::stopTracking);
    m_coordinator.play(film({ file }), file, false);

    m_player->close();

    EXPECT_EQ(m_coordinator.nowPlaying(), std::nullopt);
    // Progress may still arrive after the close. It must be dropped and not bring the record back.
    m_coordinator.nativeProgress(10, 100);
    EXPECT_EQ(m_coordinator.nowPlaying(), std::nullopt);
}

TEST_F(PlaybackCoordinatorTest, AFoundSubtitleIsAttachedAndSelected)
{
    // The capture starts before the search because the log line is how the test sees that the file
    // was attached.
    LogCapture log;
    const VideoFile file = fixture("F1", "Film.mkv");
    m_coordinator.setSubtitles(&m_subtitles);
    m_subtitles.found = SubtitleFetch::storedAt(PlaybackFixtures::path("Film.fr.srt"));
    m_coordinator.play(film({ file }), file, false);
    // Puts the player in its searching state, so the check after the fetch shows that the answer
    // ended it.
    m_player->requestSubtitleSearch();
    ASSERT_TRUE(m_player->isSearchingSubtitles());

    m_coordinator.fetchSubtitlesForCurrentFilm(true);

    EXPECT_EQ(m_subtitles.fetched, (QList<std::pair<QString, bool>> { { "F1", true } }));
    EXPECT_FALSE(m_player->isSearchingSubtitles());
    EXPECT_TRUE(log.contains("Sous‑titres rattachés : Film.fr.srt"));
    EXPECT_EQ(m_coordinator.lastMessage(), std::nullopt);
}

TEST_F(PlaybackCoordinatorTest, NoSearchWithoutServiceOrFile)
{
    // The two conditions are checked one after the other: first neither a service nor a film, then
    // a service but still no film. In both cases the request must stop before it reaches the
    // service.
    m_coordinator.fetchSubtitlesForCurrentFilm(false);
    EXPECT_TRUE(m_subtitles.fetched.isEmpty()) << "no service";

    m_coordinator.setSubtitles(&m_subtitles);
    m_coordinator.fetchSubtitlesForCurrentFilm(false);
    EXPECT_TRUE(m_subtitles.fetched.isEmpty()) << "nothing playing";
}

// A search that could not run is not a search that found nothing.
TEST_F(PlaybackCoordinatorTest, WhatASearchCameToIsToldToTheUser)
{
    using Outcome = SubtitleFetch::Outcome;
    // The same outcome can call for different treatment: a skipped search is explained when the
    // user asked for it and passed over in silence when it was automatic. The silent case comes
    // last, after four that left a message, so it also shows that the earlier message is gone.
    const struct
    {
        const char* name;
        SubtitleFetch answer;
        bool manual;
        std::optional<QString> message;
    } cases[] = {
        { "nothing suitable", { Outcome::notFound, {}, {} }, false, "Aucun sous‑titre trouvé pour ce film." },
        { "no network", SubtitleFetch::failure("Réseau indisponible : serveur introuvable."), false,
            "La recherche de sous‑titres a échoué. Réseau indisponible : serveur introuvable." },
        { "quota spent", { Outcome::limitReached, {}, {} }, true,
            "Limite de sous‑titres du jour atteinte : nouvelle recherche possible demain." },
        { "asked while the sweep searches it", { Outcome::skipped, {}, {} }, true,
            "Une recherche de sous‑titres est déjà en cours pour ce film." },
        { "automatic search turned off", { Outcome::skipped, {}, {} }, false, std::nullopt },
    };
    const VideoFile file = fixture("F1", "Film.mkv");
    m_coordinator.setSubtitles(&m_subtitles);
    for (const auto& c : cases) {
        m_coordinator.play(film({ file }), file, false);
        m_subtitles.found = c.answer;

        m_coordinator.fetchSubtitlesForCurrentFilm(c.manual);

        EXPECT_EQ(m_coordinator.lastMessage(), c.message) << c.name;
        // The player has no "no value" for its line: where the coordinator's message is absent,
        // the player's text is empty.
        EXPECT_EQ(m_player->lastError(), c.message.value_or(QString())) << c.name;
    }
}

// The line a search left under one film does not follow the user to the next, nor does the late
// answer of a search started for the previous film.
TEST_F(PlaybackCoordinatorTest, ANewFileStartsWithACleanSubtitleStatus)
{
    // Both files lead to the same media on disk and differ only by id, so it is the id that has to
    // tell one film's answer from the other's.
    const VideoFile first = fixture("F1", "Film.mkv");
    const VideoFile second = fixture("F2", "Film.mkv");
    m_coordinator.setSubtitles(&m_subtitles);
    m_coordinator.play(film({ first }), first, false);
    m_coordinator.fetchSubtitlesForCurrentFilm(false);
    ASSERT_EQ(m_player->lastError(), "Aucun sous‑titre trouvé pour ce film.");

    // Set only now, so the first search was answered at once and the second stays pending while
    // the film changes.
    m_subtitles.held = std::make_unique<OneShot>();
    m_coordinator.fetchSubtitlesForCurrentFilm(false);
    m_coordinator.play(film({ second }), second, false);
    EXPECT_EQ(m_player->lastError(), QString()) << "the next file opens clean";
    // Releases the answer to the first film's search, which found nothing. With the second film
    // playing it must be dropped, or its message would show under the wrong film.
    m_subtitles.held->fire();

    EXPECT_EQ(m_coordinator.lastMessage(), std::nullopt);
    EXPECT_EQ(m_player->lastError(), QString()) << "the first film's answer is not the second's";
}

TEST_F(PlaybackCoordinatorTest, AnImportedSubtitleIsKeptForThePlayingFile)
{
    const VideoFile file = fixture("F1", "Film.mkv");
    m_coordinator.setSubtitles(&m_subtitles);
    m_coordinator.rememberImportedSubtitle("choisi.srt");
    EXPECT_TRUE(m_subtitles.adopted.isEmpty()) << "nothing playing";

    m_coordinator.play(film({ file }), file, false);
    // `kept` is still in its default state here, neither a stored copy nor a refusal, and such an
    // answer produces no message.
    m_coordinator.rememberImportedSubtitle("choisi.srt");
    EXPECT_EQ(m_coordinator.lastMessage(), std::nullopt) << "the service had nothing to say";

    const QString refusal
        = QStringLiteral("« choisi.srt » n'est pas un fichier ordinaire : il ne peut pas servir de sous‑titres.");
    m_subtitles.kept = SubtitleImport::refused(refusal);
    m_coordinator.rememberImportedSubtitle("choisi.srt");
    EXPECT_EQ(m_coordinator.lastMessage(), refusal);
    EXPECT_EQ(m_player->lastError(), refusal) << "told in the player, where the file was picked";

    m_subtitles.kept = SubtitleImport::storedAt(QStringLiteral("F1.fr.srt"));
    m_coordinator.rememberImportedSubtitle("choisi.srt");

    EXPECT_EQ(m_coordinator.lastMessage(), "Sous‑titres enregistrés pour ce film.");
    EXPECT_EQ(m_player->lastError(), QString()) << "the refusal no longer holds";
    // Three imports were made while the film played. The one tried before it started was never
    // passed on.
    EXPECT_EQ(m_subtitles.adopted.size(), 3);
    EXPECT_EQ(m_subtitles.adopted.last(), std::pair(QString("choisi.srt"), QString("F1")));

    // A refusal is followed by an error from the player itself, and then by an import that
    // succeeds. The success may take back the import's own line but not a newer one, so the
    // player's error has to stay.
    m_subtitles.kept = SubtitleImport::refused(refusal);
    m_coordinator.rememberImportedSubtitle("choisi.srt");
    m_player->setLastError(QStringLiteral("La lecture a échoué."));
    m_subtitles.kept = SubtitleImport::storedAt(QStringLiteral("F1.fr.srt"));
    m_coordinator.rememberImportedSubtitle("choisi.srt");
    EXPECT_EQ(m_player->lastError(), "La lecture a échoué.") << "what the player said since is not the import's";
}

// The player is given the copy the import kept, read and bounded, and never the file picked: one
// the import refuses (far too large, a pipe) would be loaded whole. A copy kept once another film
// plays is not that film's.
TEST_F(PlaybackCoordinatorTest, OnlyTheCopyAnImportKeptReachesThePlayerOfItsFilm)
{
    const VideoFile first = fixture("F1", "Film.mkv");
    const VideoFile second = fixture("F2", "Film.mkv");
    // A subtitle file that really exists, named differently from the picked one, so the log shows
    // which of the two was attached.
    const QString kept = PlaybackFixtures::path("Film.fr.srt");
    m_coordinator.setSubtitles(&m_subtitles);
    m_coordinator.play(film({ first }), first, false);
    LogCapture log;

    m_subtitles.kept
        = SubtitleImport::refused(QStringLiteral("« gros.srt » est bien trop volumineux pour des sous‑titres."));
    // The picked files are never created: the fake service only notes their paths, and the player
    // must not open them.
    m_coordinator.rememberImportedSubtitle(m_dir.filePath("gros.srt"));
    EXPECT_FALSE(log.contains("Sous‑titres rattachés")) << "a refused file reached the player";
    m_subtitles.kept = SubtitleImport::storedAt(kept);
    m_coordinator.rememberImportedSubtitle(m_dir.filePath("choisi.srt"));
    EXPECT_TRUE(log.contains("Sous‑titres rattachés : Film.fr.srt"));
    EXPECT_FALSE(log.contains("choisi.srt")) << "the picked file reached the player";

    m_subtitles.held = std::make_unique<OneShot>();
    m_coordinator.rememberImportedSubtitle(m_dir.filePath("choisi.srt"));
    m_coordinator.play(film({ second }), second, false);
    // A fresh capture, started after the second film opened and before the release, so that it
    // holds only what the late answer causes.
    LogCapture later;
    m_subtitles.held->fire();

    // The import is still confirmed to the user although its film no longer plays. Waiting for
    // that message also makes sure the late answer has been handled, without which the next check
    // would prove nothing.
    EXPECT_TRUE(TestWait::until([this] { return m_coordinator.lastMessage().has_value(); }));
    EXPECT_FALSE(later.contains("Sous‑titres rattachés")) << "the first film's copy went to the second";
}

// A subtitle kept, by a search or by an import, takes back the line an earlier failure of either
// left in the player and in the banner.
TEST_F(PlaybackCoordinatorTest, ASubtitleKeptEitherWayTakesBackTheEarlierFailureOfEither)
{
    const QString notFound = QStringLiteral("Aucun sous‑titre trouvé pour ce film.");
    const QString refusal = QStringLiteral("« choisi.srt » n'a pas pu être lu comme des sous‑titres.");
    // `told` is the failure line expected in both places after the first attempt, and `message` is
    // what the coordinator should say after the second. A successful search leaves no message,
    // while a successful import leaves its confirmation. The remaining pairing, an import refused
    // and then one kept, is covered by AnImportedSubtitleIsKeptForThePlayingFile.
    const struct
    {
        const char* name;
        bool failedBySearch;
        bool keptBySearch;
        QString told;
        std::optional<QString> message;
    } cases[] = {
        { "a search found nothing, then a search found one", true, true, notFound, std::nullopt },
        { "a search found nothing, then an import was kept", true, false, notFound,
            "Sous‑titres enregistrés pour ce film." },
        { "an import was refused, then a search found one", false, true, refusal, std::nullopt },
    };
    const VideoFile file = fixture("F1", "Film.mkv");
    m_coordinator.setSubtitles(&m_subtitles);
    for (const auto& c : cases) {
        const auto attempt = [this](bool bySearch) {
            if (bySearch)
                m_coordinator.fetchSubtitlesForCurrentFilm(true);
            else
                m_coordinator.rememberImportedSubtitle("choisi.srt");
        };
        m_coordinator.play(film({ file }), file, false);
        // Search and import are both set to fail here and both to succeed further down, so the
        // flags alone decide which path is taken.
        m_subtitles.found = SubtitleFetch::only(SubtitleFetch::Outcome::notFound);
        m_subtitles.kept = SubtitleImport::refused(refusal);
        attempt(c.failedBySearch);
        // Asserted, not just expected: if the failure line never appeared, finding it gone
        // afterwards would mean nothing.
        ASSERT_EQ(m_player->lastError(), c.told) << c.name;
        ASSERT_EQ(m_coordinator.lastMessage(), c.told) << c.name;

        m_subtitles.found = SubtitleFetch::storedAt(PlaybackFixtures::path("Film.fr.srt"));
        m_subtitles.kept = SubtitleImport::storedAt(QStringLiteral("F1.fr.srt"));
        attempt(c.keptBySearch);

        EXPECT_EQ(m_player->lastError(), QString()) << c.name;
        EXPECT_EQ(m_coordinator.lastMessage(), c.message) << c.name;
    }
}

} // namespace
