// The rules of the player view, its timeline and its menus, without QML: the timeline's geometry
// and drag sequence, the view's texts and drag state, and the menus over a real player.
#include "Design/Format.h"
#include "LogCapture.h"
#include "Platform/Clock.h"
#include "Player/PlayerChrome.h"
#include "Player/PlayerMenus.h"
#include "Player/PlayerOverlay.h"
#include "Player/TimelineScrubber.h"
#include "RealPlayerTest.h"
#include "Services/Playback/FrameThumbnailer.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"
#include "TestClock.h"
#include "TestWait.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

/// The checked entries' titles of a menu.
QStringList checkedTitles(const QVariantList& entries)
{
    QStringList titles;
    for (const QVariant& entry : entries) {
        // An entry without a "checked" value reads as unchecked, since an invalid QVariant
        // converts to false.
        if (entry.toMap().value("checked").toBool())
            titles << entry.toMap().value("title").toString();
    }
    return titles;
}

QStringList titles(const QVariantList& entries)
{
    QStringList all;
    for (const QVariant& entry : entries)
        all << entry.toMap().value("title").toString();
    return all;
}

/// The subtitle menu's rows as the other menus' entries.
QVariantList entriesOf(const TrackMenuRows& rows)
{
    // The rows are turned into maps with the same keys as the other menus, so that the two title
    // helpers above serve for both.
    QVariantList entries;
    for (const TrackMenuEntry& row : rows.rows())
        entries.append(QVariantMap { { "title", row.title }, { "checked", row.checked }, { "id", row.id } });
    return entries;
}

} // namespace

/// A 400-point bar over 100 seconds, with its three reports recorded.
class TimelineDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four points a second: x = 100 stands for 25 s in the tests below.
        bar.setBarWidth(400);
        bar.setDuration(100);
    }

    TimelineScrubber bar;
    // The spies take the bar's address, so they are declared after it and go before it.
    QSignalSpy held { &bar, &TimelineScrubber::held };
    QSignalSpy scrubbed { &bar, &TimelineScrubber::scrubbed };
    QSignalSpy committed { &bar, &TimelineScrubber::committed };
};

TEST_F(TimelineDragTest, AClickIsADragOfOneStepThatHoldsScrubsAndCommitsOnce)
{
    // The first drag call both starts the drag, reported by held, and gives a time, reported by
    // scrubbed. The release only commits: at the same place it adds no second scrub.
    bar.drag(100);
    EXPECT_TRUE(bar.isDragging());
    bar.release(100);

    EXPECT_FALSE(bar.isDragging());
    EXPECT_EQ(held.count(), 1);
    ASSERT_EQ(scrubbed.count(), 1);
    EXPECT_DOUBLE_EQ(scrubbed[0][0].toDouble(), 25);
    ASSERT_EQ(committed.count(), 1);
    EXPECT_DOUBLE_EQ(committed[0][0].toDouble(), 25);
}

TEST_F(TimelineDragTest, ADragHoldsOnceAndReportsTimesWithinTheFile)
{
    // On 400 points for 100 s, 200 gives 50 s, 520 would give 130 s and is cut to 100, and -30 is
    // raised to 0. The release uses its own x, 900, and is cut in the same way.
    for (double x : { 200.0, 520.0, -30.0 })
        bar.drag(x);
    bar.release(900);

    EXPECT_EQ(held.count(), 1);
    ASSERT_EQ(scrubbed.count(), 3);
    EXPECT_DOUBLE_EQ(scrubbed[0][0].toDouble(), 50);
    EXPECT_DOUBLE_EQ(scrubbed[1][0].toDouble(), 100) << "past the right end";
    EXPECT_DOUBLE_EQ(scrubbed[2][0].toDouble(), 0) << "past the left end";
    EXPECT_DOUBLE_EQ(committed[0][0].toDouble(), 100);
    EXPECT_FALSE(bar.isHovering()) << "a drag leaves the hover alone";
}

TEST(TimelineScrubber, PlayedPartAndPreviewStayWithinTheBar)
{
    struct Case
    {
        double width, position, duration, hoverX;
        double played, previewCentre;
    };
    // The preview's centre keeps 84 points from either edge: hovering at 0 gives 84 and hovering
    // at 400 gives 400 - 84 = 316. On a bar of 100 the right bound is 100 - 84 = 16, below the
    // left one, and it is the one kept. The played part is position over duration: 50 / 40 is cut
    // to 1, 10 / 40 gives 0.25.
    const Case cases[] = {
        { 400, 50, 40, 0, 1.0, 84 }, // past the end: full; hover at the left edge
        { 400, 20, 40, 400, 0.5, 316 }, // hover at the right edge
        { 400, -5, 40, 200, 0.0, 200 }, { 400, 10, NAN, 200, 0.0, 200 }, // a ratio that is not a number counts as 0
        { 100, 10, 40, 50, 0.25, 16 }, // narrower than the picture: the right bound wins
    };
    for (const Case& c : cases) {
        TimelineScrubber bar;
        bar.setBarWidth(c.width);
        // The position comes before the duration here, so the bar must not cut it to a duration it
        // has not been given yet: 20 of 40 must still read 0.5.
        bar.setPosition(c.position);
        bar.setDuration(c.duration);
        bar.hover(c.hoverX);
        EXPECT_DOUBLE_EQ(bar.playedFraction(), c.played) << c.width << " " << c.position;
        EXPECT_DOUBLE_EQ(bar.previewCentre(), c.previewCentre) << c.width << " " << c.hoverX;
    }
}

TEST(TimelineScrubber, AnUnlaidBarStillGivesFiniteTimes)
{
    // The width is never set, as before a first layout. Over a width of zero, a hover at 10 would
    // divide into infinity and a drag at 0 into something that is not a number, hence the two
    // places tried.
    TimelineScrubber bar;
    bar.setDuration(100);
    QSignalSpy committed(&bar, &TimelineScrubber::committed);
    bar.hover(10);
    EXPECT_TRUE(std::isfinite(bar.hoverTime()));
    bar.drag(0);
    bar.release(0);
    ASSERT_EQ(committed.count(), 1);
    EXPECT_TRUE(std::isfinite(committed[0][0].toDouble()));
    bar.leave();
    EXPECT_FALSE(bar.isHovering());
}

TEST(TimelineScrubber, HoverAndDragAskTheThumbnailerForTheTimeUnderThePointer)
{
    TestClock clock;
    // Outlives the thumbnailer, whose factory writes into it by reference.
    std::vector<std::chrono::milliseconds> asked;
    // Stands in for the reading of frames: it notes the time asked for and returns no grab, so no
    // film is decoded and the path given below need not exist for it.
    FrameThumbnailer thumbnails(clock, { {}, [&](VlcInstance&, const VlcFrameRequest& request) {
                                            asked.push_back(request.at);
                                            return std::unique_ptr<VlcFrameGrab>();
                                        } });
    thumbnails.prepare(QStringLiteral("/films/Steps.mkv"));
    TimelineScrubber bar;
    bar.setThumbnails(&thumbnails);
    // Ten seconds a point: the hover at 150 asks for 1500 s and the drag at 30 for 300 s.
    bar.setBarWidth(300);
    bar.setDuration(3000);

    bar.hover(150);
    // Requests wait for the pointer to rest. A second on the test clock outlasts that wait, so the
    // hover's request leaves before the drag asks for another time.
    clock.advance(1s);
    bar.drag(30);
    clock.advance(1s);

    EXPECT_EQ(asked, (std::vector<std::chrono::milliseconds> { 1500s, 300s }));
}

TEST(PlayerOverlay, SpeakerFollowsTheVolumeAndTheMute)
{
    // The second wave starts at 45: 44 has one, 45 has two. Zero and mute show the same slash,
    // mute whatever the volume is.
    EXPECT_EQ(PlayerOverlay::speakerSymbolFor(44, false), "speaker.wave.1.fill");
    EXPECT_EQ(PlayerOverlay::speakerSymbolFor(1, false), "speaker.wave.1.fill");
    EXPECT_EQ(PlayerOverlay::speakerSymbolFor(45, false), "speaker.wave.2.fill");
    EXPECT_EQ(PlayerOverlay::speakerSymbolFor(100, false), "speaker.wave.2.fill");
    EXPECT_EQ(PlayerOverlay::speakerSymbolFor(0, false), "speaker.slash.fill");
    EXPECT_EQ(PlayerOverlay::speakerSymbolFor(80, true), "speaker.slash.fill");
}

TEST_F(RealPlayerTest, TheViewShowsTheDragTimeAndSeeksOnceOnRelease)
{
    TestClock clock;
    PlayerChrome chrome(clock);
    chrome.setPlayer(&player);
    // Declared after the chrome, and so destroyed before it, since the view is given its address.
    PlayerOverlay overlay;
    overlay.setPlayer(&player);
    overlay.setChrome(&chrome);
    EXPECT_EQ(overlay.remainingText(), QStringLiteral("−0:00")) << "duration not yet known";
    // With no duration known the timeline takes 1 second, so a division by it stays finite.
    EXPECT_DOUBLE_EQ(overlay.timelineDuration(), 1);

    play("Long.mkv");
    overlay.holdTimeline();
    clock.advance(10s);
    ASSERT_TRUE(chrome.controlsVisible()) << "held while dragging";
    // 59.6 is rounded to the nearest second and reads 1:00; cutting off the decimals would give
    // 0:59.
    overlay.scrub(59.6);
    EXPECT_EQ(overlay.elapsedText(), "1:00");
    EXPECT_LT(player.position(), 30) << "no seek before release";
    overlay.scrub(100);
    EXPECT_EQ(overlay.elapsedText(), "1:40");
    // Worked out from the player's own duration, as a generated file need not last exactly two
    // minutes. The sign is a true minus, not a hyphen.
    EXPECT_EQ(overlay.remainingText(), QStringLiteral("−") + Format::duration(player.duration() - 100));

    overlay.commit(100);
    EXPECT_FALSE(overlay.isScrubbing());
    EXPECT_NEAR(player.position(), 100, 1.5);
    // Ten seconds already passed during the hold without hiding anything, so one plain delay from
    // the release is enough only if the commit started it anew.
    clock.advance(PlayerChrome::HideDelay);
    EXPECT_FALSE(chrome.controlsVisible()) << "the hiding delay restarted on release";
}

TEST_F(RealPlayerTest, TheViewsTextsFollowThePlayerAndTheChrome)
{
    TestClock clock;
    PlayerChrome chrome(clock);
    PlayerOverlay overlay;
    overlay.setPlayer(&player);
    overlay.setChrome(&chrome);
    play("Long.mkv");

    EXPECT_EQ(overlay.playSymbol(), "pause.fill");
    chrome.setFullScreen(true);
    EXPECT_EQ(overlay.fullScreenSymbol(), "arrow.down.right.and.arrow.up.left");

    // The volume is cut to a whole number, not rounded: 44.9 becomes 44 and keeps one wave, where
    // 45 would show two.
    overlay.setVolume(44.9);
    EXPECT_EQ(player.volume(), 44);
    EXPECT_EQ(overlay.speakerSymbol(), "speaker.wave.1.fill");

    player.offerNext(QStringLiteral("Épisode 5 — Le Caravage"), 8, [] {});
    EXPECT_TRUE(overlay.hasUpNext());
    EXPECT_EQ(overlay.upNextPlayText(), QStringLiteral("Lire · 8 s"));
    EXPECT_EQ(overlay.upNextHeading(), QStringLiteral("Épisode suivant"));
    // A new offer replaces the one shown, and its kind alone changes the heading; an offer without
    // a kind is for the next episode.
    player.offerNext(
        QStringLiteral("Le Caravage — partie 2"), 8, [] {}, UpNextKind::nextPart);
    EXPECT_EQ(overlay.upNextHeading(), QStringLiteral("Partie suivante"));
    // Without a countdown the button reads 0 s rather than losing its number.
    player.offerNext(QStringLiteral("Épisode 5 — Le Caravage"), std::nullopt, [] {});
    EXPECT_EQ(overlay.upNextPlayText(), QStringLiteral("Lire · 0 s"));
    // 3725 = 3600 + 2 × 60 + 5, with the minutes on two digits once there are hours. The text
    // follows the drag even past the end of this short film.
    overlay.scrub(3725);
    EXPECT_EQ(overlay.elapsedText(), "1:02:05");
}

TEST_F(RealPlayerTest, MenusListTheTracksAndCheckTheChosenOnes)
{
    PlayerMenus menus;
    menus.setPlayer(&player);
    play("Film.mkv");
    // The tracks arrive one after the other while the film plays, so the lists are waited for
    // before they are counted.
    ASSERT_TRUE(TestWait::until([&] { return menus.showsAudio() && player.subtitleTracks().size() >= 2; }));

    EXPECT_EQ(titles(menus.audioEntries()).size(), 2);
    EXPECT_EQ(checkedTitles(menus.audioEntries()).size(), 1);
    // An empty id means no subtitles, which the menu shows as a checked "Aucun".
    menus.chooseSubtitle(QString());
    EXPECT_EQ(checkedTitles(entriesOf(*menus.subtitleEntries())), QStringList { "Aucun" });

    // The id is taken from the menu's own row and handed back to it, as a click on that row would
    // do.
    const QString second = entriesOf(*menus.subtitleEntries()).at(1).toMap().value("id").toString();
    menus.chooseSubtitle(second);
    // The choice goes through the player, and the menu's check mark is compared only once the
    // player reports the new track.
    ASSERT_TRUE(TestWait::until([&] { return player.currentSubtitleID() == second; }));
    EXPECT_EQ(checkedTitles(entriesOf(*menus.subtitleEntries())),
        QStringList { entriesOf(*menus.subtitleEntries()).at(1).toMap().value("title").toString() });

    const QString english = menus.audioEntries().at(0).toMap().value("id").toString();
    menus.chooseAudio(english);
    ASSERT_TRUE(TestWait::until([&] { return player.currentAudioID() == english; }));
    EXPECT_TRUE(menus.audioEntries().at(0).toMap().value("checked").toBool());
}

TEST_F(RealPlayerTest, OneAudioTrackHidesTheAudioMenuAndASearchDisablesItsEntry)
{
    PlayerMenus menus;
    menus.setPlayer(&player);
    EXPECT_FALSE(menus.showsAudio());
    play("Long.mkv");
    EXPECT_FALSE(menus.showsAudio());

    // The hyphen in this title is the non-breaking one; a plain hyphen would not compare equal.
    EXPECT_EQ(menus.searchTitle(), "Chercher des sous‑titres");
    EXPECT_TRUE(menus.canSearch());
    QSignalSpy needed(&player, &NativePlayer::subtitlesNeeded);
    menus.searchSubtitles();
    EXPECT_EQ(menus.searchTitle(), QStringLiteral("Recherche en cours…"));
    EXPECT_FALSE(menus.canSearch());
    // Asked again during a search, the menu does nothing: the signal stays at one.
    menus.searchSubtitles();
    EXPECT_EQ(needed.count(), 1);
    // Stands for the end of the search, which is told to the player from outside; the menu's entry
    // then comes back.
    player.setSearchingSubtitles(false);
    EXPECT_EQ(menus.searchTitle(), "Chercher des sous‑titres");
}

// The subtitle menu's rows follow the player's tracks in place: a track added or gone is its row
// inserted or removed, a choice the two rows it checks and unchecks; the menu is never made again.
TEST(PlayerMenus, TheSubtitleMenuChangesOnlyTheRowsATrackOrAChoiceTouches)
{
    TrackMenuRows rows;
    // Checks at each change that the model's signals agree with its rows, and stops the test run
    // at the first disagreement.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    const PlayerTrack own { "2", QStringLiteral("Français"), "fre" };
    // The next two share the id "3": one track whose title gets better. The menu must see a
    // changed row there, not one track gone and another come.
    const PlayerTrack forced { "3", QStringLiteral("Track 2 - [forced]"), "forced" };
    const PlayerTrack named { "3", QStringLiteral("Anglais (forcés)"), "forced" };
    const PlayerTrack english { "4", QStringLiteral("Anglais"), "en" };
    const struct
    {
        const char* what;
        QList<PlayerTrack> tracks;
        std::optional<QString> current;
        // Counts of signals, not of rows: two neighbouring rows inserted together make one signal.
        qsizetype inserted, removed, changed;
    } steps[] = {
        { "the film's own track", { own }, std::nullopt, 1, 0, 0 },
        { "two files joined", { own, forced, english }, std::nullopt, 1, 0, 0 },
        { "one chosen", { own, forced, english }, "4", 0, 0, 2 },
        { "a file's track named", { own, named, english }, "4", 0, 0, 1 },
        { "one gone", { own, english }, "4", 0, 1, 0 },
        { "another film", {}, std::nullopt, 0, 1, 1 },
    };
    // The rows are kept from step to step, each step being a change from the one before; only the
    // counts start again.
    for (const auto& step : steps) {
        for (QSignalSpy* spy : { &inserted, &removed, &changed })
            spy->clear();
        rows.show(step.tracks, step.current);
        QStringList shown;
        for (const TrackMenuEntry& row : rows.rows())
            shown << row.title + (row.checked ? QStringLiteral(" ✓") : QString());
        // One row more than the tracks, for "Aucun", which stays even when there is no track at
        // all.
        EXPECT_EQ(rows.rowCount(), step.tracks.size() + 1) << step.what << ": " << shown.join(", ").toStdString();
        EXPECT_EQ(inserted.count(), step.inserted) << step.what;
        EXPECT_EQ(removed.count(), step.removed) << step.what;
        EXPECT_EQ(changed.count(), step.changed) << step.what;
    }
    EXPECT_EQ(resets.count(), 0);
}

TEST(PlayerMenus, SizeAndSpeedCheckTheNearestStepAndTheExactRate)
{
    QTemporaryDir logDir;
    PlaybackLog log({ logDir.filePath("lecteur.log"), {} });
    FakeKeepAwake keepAwake;
    NativePlayer player(log, keepAwake, Clock::system());
    PlayerMenus menus;
    menus.setPlayer(&player);

    // A scale between two steps checks the nearest: 1.1 and 1.125 are both still "Normale". One
    // entry is checked whatever the scale, unlike the speeds below.
    const std::pair<double, QString> sizes[] = { { 1.1, "Normale" }, { 1.125, "Normale" }, { 3.0, "Maximale" },
        { 0.6, "Minuscule" }, { 1.5, QStringLiteral("Très grande") } };
    for (const auto& [scale, name] : sizes) {
        menus.chooseSize(scale);
        EXPECT_EQ(checkedTitles(menus.sizeEntries()), QStringList { name }) << scale;
        EXPECT_EQ(menus.sizeTitle(), QStringLiteral("Taille — ") + name);
    }

    EXPECT_EQ(titles(menus.speedEntries()),
        (QStringList { QStringLiteral("× 0,75"), "Normale", QStringLiteral("× 1,25"), QStringLiteral("× 1,5"),
            QStringLiteral("× 2") }));
    EXPECT_EQ(menus.speedTitle(), "Vitesse");
    EXPECT_EQ(checkedTitles(menus.speedEntries()), QStringList { "Normale" });
    // 1.1 is none of the speeds listed: the title tells it, and no entry is checked, since a speed
    // is matched exactly.
    menus.chooseRate(1.1);
    EXPECT_EQ(menus.speedTitle(), QStringLiteral("× 1,1"));
    EXPECT_TRUE(checkedTitles(menus.speedEntries()).isEmpty());
    menus.chooseRate(1.5);
    EXPECT_EQ(checkedTitles(menus.speedEntries()), QStringList { QStringLiteral("× 1,5") });
}

// The menus hand the picked file to the import alone: the player is given the copy it keeps, and
// never a file it refuses (a pipe would hold the player's reading; a file far too large would be
// loaded whole).
TEST_F(RealPlayerTest, AnImportedFileGoesToTheImportAloneWhileAFilePlays)
{
    PlayerMenus menus;
    menus.setPlayer(&player);
    QSignalSpy imported(&player, &NativePlayer::subtitleImported);
    // Subtitles under a .txt name: the path must be passed on as picked, without the menu judging
    // its extension.
    const QString notes = logDir.filePath("notes.txt");
    QFile::copy(PlaybackFixtures::path("Film.fr.srt"), notes);
    const QString pipe = logDir.filePath("tube.srt");
    // Opening a named pipe for reading blocks until someone writes to it, and nobody does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    menus.importSubtitles(QUrl::fromLocalFile(notes));
    EXPECT_EQ(imported.count(), 0) << "no file loaded";

    play("Long.mkv");
    // Captured only from here, so the log holds what the two imports write and not the start of
    // the film.
    LogCapture log;
    for (const QString& picked : { notes, pipe }) {
        menus.importSubtitles(QUrl::fromLocalFile(picked));
        // Without a signal the comparison is with an empty string, so a failure is reported
        // instead of reading the last item of an empty list.
        ASSERT_EQ(imported.count() == 0 ? QString() : imported.last()[0].toString(), picked);
    }
    EXPECT_EQ(imported.count(), 2);
    EXPECT_FALSE(log.contains("Sous‑titres rattachés")) << "the picked file went to the player";
    EXPECT_TRUE(menus.importFilters().first().contains("*.srt"));
}
