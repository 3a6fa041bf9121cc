// A daily show is deleted once watched: the days after a deleted one take its number at the next
// scan. What was seen of each day stays with that day, here and on the account's other computers.
#include "Models/HistoryEntry.h"
#include "Persistence/SQLValue.h"
#include "Services/Account/SyncRows.h"
#include "Services/Library/SyncPlace.h"
#include "SyncTwoMachinesFixture.h"
#include "TestClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr double DayLength = 2400; // seconds
using Slot = std::pair<qint64, qint64>; ///< season, episode

/// A daily show's days as files on one computer's own disk, named as scene releases name them.
class DailyShowOnDisk
{
public:
    DailyShowOnDisk(std::initializer_list<int> days)
    {
        for (const int day : days)
            add(day);
    }
    void add(int day)
    {
        QDir().mkpath(QFileInfo(pathOf(day)).path());
        QFile file(pathOf(day));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(30 * 1024 * 1024));
    }
    void remove(int day) { ASSERT_TRUE(QFile::remove(pathOf(day))); }
    [[nodiscard]] QUrl folder() const { return QUrl::fromLocalFile(m_disk.filePath(u"Séries"_s)); }
    [[nodiscard]] static QString fileName(int day)
    {
        return u"Quotidien.2024.03.%1.mkv"_s.arg(day, 2, 10, QChar(u'0'));
    }

private:
    [[nodiscard]] QString pathOf(int day) const { return m_disk.filePath(u"Séries/Quotidien/"_s + fileName(day)); }

    QTemporaryDir m_disk;
};

class SyncRenumberedEpisodesTest : public SyncTwoMachinesFixture
{
protected:
    SyncRenumberedEpisodesTest() { m_machinesClock = &m_clock; }
    void SetUp() override
    {
        // Each computer scans when the test says, its own copy of the show.
        m_settings.setWatchForChanges(false);
        SyncTwoMachinesFixture::SetUp();
    }
    /// The computer's library scans its own copy of the show.
    void scan(SyncMachine& machine, const DailyShowOnDisk& disk)
    {
        m_settings.setSeriesFolder(disk.folder());
        QCoro::waitFor(machine.store->scan(LibraryStore::ScanReason::manual));
    }
    static VideoFile day(const SyncMachine& machine, int day)
    {
        for (const VideoFile& file : machine.item(u"Quotidien"_s).files) {
            if (file.filename == DailyShowOnDisk::fileName(day))
                return file;
        }
        ADD_FAILURE() << "pas de jour " << day;
        return {};
    }
    static Slot numberOf(const SyncMachine& machine, int dayOfMonth)
    {
        const VideoFile file = day(machine, dayOfMonth);
        return { file.season.value_or(0), file.episode.value_or(0) };
    }
    static PlaybackProgress progressOf(const SyncMachine& machine, int dayOfMonth)
    {
        return machine.item(u"Quotidien"_s).progressFor(day(machine, dayOfMonth));
    }
    /// The day played up to `position` at `at`, as the player leaves it: its record and its event.
    static void played(SyncMachine& machine, int dayOfMonth, double position, const QDateTime& at)
    {
        const VideoFile file = day(machine, dayOfMonth);
        const bool finished = position >= DayLength;
        ASSERT_TRUE(
            machine.database->save(PlaybackProgress { file.id, file.mediaID, position, DayLength, finished, 1, at }));
        ASSERT_TRUE(machine.database->db().run(
            u"INSERT INTO history (media_id, file_id, played_at, position, duration, event) VALUES (?,?,?,?,?,?);"_s,
            { SQLValue::text(file.mediaID), SQLValue::text(file.id), SQLValue::real(double(at.toSecsSinceEpoch())),
                SQLValue::real(position), SQLValue::real(DayLength),
                SQLValue::text(finished ? u"finished"_s : u"progress"_s) }));
        QCoro::waitFor(machine.store->reloadFromDatabase());
    }
    /// The events of the computer's history that are the day's.
    static qsizetype eventsOf(const SyncMachine& machine, int dayOfMonth)
    {
        const QString id = day(machine, dayOfMonth).id;
        const auto events = machine.database->history(5000);
        EXPECT_TRUE(events);
        return events ? std::count_if(
                   events->cbegin(), events->cend(), [&id](const HistoryEntry& event) { return event.fileID == id; })
                      : -1;
    }
    /// What a computer holds of one day once the runs are over.
    struct DayHeld
    {
        int day;
        double position;
        bool watched;
        qsizetype events;
    };
    static void expectHeld(const SyncMachine& machine, std::initializer_list<DayHeld> days)
    {
        for (const DayHeld& held : days) {
            SCOPED_TRACE(DailyShowOnDisk::fileName(held.day).toStdString());
            const PlaybackProgress progress = progressOf(machine, held.day);
            EXPECT_DOUBLE_EQ(progress.position, held.position);
            EXPECT_EQ(progress.watched, held.watched);
            EXPECT_EQ(eventsOf(machine, held.day), held.events);
        }
    }
    /// The show as it stands after 03.14 was seen and deleted, and 03.19 came.
    void renumber(SyncMachine& machine, DailyShowOnDisk& disk)
    {
        disk.remove(14);
        disk.add(19);
        scan(machine, disk);
        ASSERT_EQ(numberOf(machine, 15), Slot(1, 1));
        ASSERT_EQ(numberOf(machine, 18), Slot(1, 2));
        ASSERT_EQ(numberOf(machine, 19), Slot(1, 3));
    }

    /// Both computers scanned their days, 03.14 was seen here and both are in step, three hours ago.
    void seenOnBothThreeHoursAgo()
    {
        scanBoth();
        played(*a, 14, DayLength, later(60));
        a->syncNow();
        b->syncNow();
        ASSERT_TRUE(progressOf(*b, 14).watched);
        m_clock.advance(std::chrono::hours(3));
    }
    /// Each computer scans its own copy of the days.
    void scanBoth()
    {
        scan(*a, m_here);
        scan(*b, m_there);
    }
    /// `minutes` after the computers first scanned their days.
    [[nodiscard]] QDateTime later(int minutes) const { return m_start.addSecs(minutes * 60); }

    const QDateTime m_start = QDateTime::currentDateTimeUtc().addSecs(-4 * 3600);
    /// The days are scanned, then played, then some deleted and others added, in the computers' time.
    TestClock m_clock { m_start };
    DailyShowOnDisk m_here { 14, 15, 18 }; ///< this computer's
    DailyShowOnDisk m_there { 14, 15, 18 }; ///< the other's
};

// The rows this computer sent while 03.14 was episode 1 and 03.18 episode 3 come back at the next
// pull, once 03.15 and 03.19 hold those numbers.
TEST_F(SyncRenumberedEpisodesTest, ADeletedDaysMarkNeverLandsOnTheDayThatTookItsNumber)
{
    scan(*a, m_here);
    played(*a, 14, DayLength, later(60));
    played(*a, 18, 1200, later(90));
    a->syncNow();

    m_clock.advance(std::chrono::hours(3));
    renumber(*a, m_here);
    a->syncNow();

    expectSynced(*a);
    // 03.15 and 03.19 would hold 03.14's and 03.18's marks.
    expectHeld(*a, { { 15, 0, false, 0 }, { 18, 1200, false, 1 }, { 19, 0, false, 0 } });
}

// The other computer still holds 03.14 (episode 1), 03.15 (2) and 03.18 (3). Its marks made under
// those numbers land on no other day here, and what this computer saw under its former numbers is
// never sent again under its new ones.
TEST_F(SyncRenumberedEpisodesTest, AComputerStillNumberingTheOldWayAndThisOneKeepEachDaysMarks)
{
    scanBoth();
    played(*a, 14, DayLength, later(60));
    played(*b, 15, 600, later(90));
    played(*a, 18, 1200, later(120));
    a->syncNow();
    b->syncNow();
    a->syncNow();
    ASSERT_DOUBLE_EQ(progressOf(*a, 15).position, 600);
    ASSERT_TRUE(progressOf(*b, 14).watched);

    m_clock.advance(std::chrono::hours(3));
    renumber(*a, m_here);
    a->syncNow();
    b->syncNow();
    a->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    // Here, each day keeps what was seen of it wherever it moved; there, 03.14 and 03.15 would take
    // 03.15's and 03.18's, sent again under their new numbers.
    expectHeld(*a, { { 15, 600, false, 1 }, { 18, 1200, false, 1 }, { 19, 0, false, 0 } });
    expectHeld(*b, { { 14, DayLength, true, 1 }, { 15, 600, false, 1 }, { 18, 1200, false, 1 } });
}

// Both computers dropped 03.14 and got 03.19: a day played here since goes to the same day there,
// and the marks sent before the days moved stay where they were.
TEST_F(SyncRenumberedEpisodesTest, ADayPlayedSinceTheDaysMovedReachesAComputerNumberingThemAlike)
{
    seenOnBothThreeHoursAgo();
    renumber(*a, m_here);
    renumber(*b, m_there);
    // Later than the scans by more than the second that dates lose on the wire.
    played(*a, 15, 900, m_clock.now().addSecs(10));
    a->syncNow();
    b->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    expectHeld(*b, { { 15, 900, false, 1 }, { 18, 0, false, 0 }, { 19, 0, false, 0 } });
}

// A computer that first meets the show after its days were seen (a new one, or its copy found again)
// gives each day the number it has on the first: what was seen of each comes with it.
TEST_F(SyncRenumberedEpisodesTest, AComputerScanningTheDaysAfterTheyWereSeenTakesTheirMarks)
{
    scan(*a, m_here);
    played(*a, 14, DayLength, later(60));
    played(*a, 15, 600, later(90));
    a->syncNow();

    m_clock.advance(std::chrono::hours(3));
    scan(*b, m_there);
    b->syncNow();

    expectSynced(*b);
    expectHeld(*b, { { 14, DayLength, true, 1 }, { 15, 600, false, 1 }, { 18, 0, false, 0 } });
}

// This computer holds 03.14, 03.15 and 03.18, the other 03.15, 03.18 and 03.19: each plays its
// third day, 03.18 here and 03.19 there. Each mark lands on its own day on both.
TEST_F(SyncRenumberedEpisodesTest, ComputersHoldingDifferentDaysEachMarkOneAndEachStaysOnItsDay)
{
    m_there.remove(14);
    m_there.add(19);
    scanBoth();
    ASSERT_EQ(numberOf(*a, 18), Slot(1, 3));
    ASSERT_EQ(numberOf(*b, 19), Slot(1, 3));
    played(*a, 18, 1200, later(60));
    played(*b, 19, 600, later(90));

    a->syncNow();
    b->syncNow();
    a->syncNow();
    b->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    expectHeld(*a, { { 14, 0, false, 0 }, { 15, 0, false, 0 }, { 18, 1200, false, 1 } });
    expectHeld(*b, { { 15, 0, false, 0 }, { 18, 1200, false, 1 }, { 19, 600, false, 1 } });
}

// 03.14, seen, is deleted here; there, where it stays, the next day is seen afterwards: 03.15 is
// episode 1 here, 2 there. Each computer ends with each day's mark on that day.
TEST_F(SyncRenumberedEpisodesTest, ADayDeletedHereAndTheNextSeenThereStayOnTheirDays)
{
    seenOnBothThreeHoursAgo();
    m_here.remove(14);
    scan(*a, m_here);
    ASSERT_EQ(numberOf(*a, 15), Slot(1, 1));
    ASSERT_EQ(numberOf(*b, 15), Slot(1, 2));
    played(*b, 15, DayLength, m_clock.now().addSecs(10));
    b->syncNow();
    a->syncNow();
    b->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    expectHeld(*a, { { 15, DayLength, true, 1 }, { 18, 0, false, 0 } });
    expectHeld(*b, { { 14, DayLength, true, 1 }, { 15, DayLength, true, 1 }, { 18, 0, false, 0 } });
}

// The other computer first meets the show once 03.14 is gone from it and 03.19 came: it numbers
// 03.15 first where this computer had it second. What was seen of each day comes to that day.
TEST_F(SyncRenumberedEpisodesTest, AComputerMeetingTheShowLateWithOtherDaysTakesEachDaysMarks)
{
    scan(*a, m_here);
    played(*a, 14, DayLength, later(60));
    played(*a, 15, 600, later(90));
    a->syncNow();

    m_clock.advance(std::chrono::hours(3));
    m_there.remove(14);
    m_there.add(19);
    scan(*b, m_there);
    b->syncNow();

    expectSynced(*b);
    expectHeld(*b, { { 15, 600, false, 1 }, { 18, 0, false, 0 }, { 19, 0, false, 0 } });
}

// An earlier version of this program sent 03.14's mark and event under the number the day had
// here (episode 1), as the account still holds them. This computer, now on this version, sends
// them under the day; the other, which numbers 03.15 first, takes neither for 03.15, and holds
// the event once, without a day of its own to put it on.
TEST_F(SyncRenumberedEpisodesTest, RowsAnEarlierVersionSentUnderADaysNumberLandOnNoOtherDay)
{
    scan(*a, m_here);
    played(*a, 14, DayLength, later(60));
    const QString userID = a->account->session()->userID;
    const QString key = SyncKeys::keyOf(a->item(u"Quotidien"_s).media);
    ASSERT_TRUE(run(m_client->upsert(QList { ProgressRow {
                                         userID, key, 1, 1, DayLength, DayLength, true, 1, later(60), later(60) } },
                        u"vimbo_progress"_s, *a->account->session()))
                    .ok());
    ASSERT_TRUE(run(m_client->upsert(
                        QList { HistoryEventRow { userID, key, 1, 1, later(60), DayLength, DayLength, u"finished"_s } },
                        u"vimbo_history"_s, *a->account->session()))
                    .ok());
    a->syncNow();

    m_there.remove(14);
    m_there.add(19);
    scan(*b, m_there);
    b->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    expectHeld(*b, { { 15, 0, false, 0 }, { 18, 0, false, 0 }, { 19, 0, false, 0 } });
    const auto events = b->database->history(-1);
    ASSERT_TRUE(events);
    EXPECT_EQ(events->size(), 1) << "03.14's event, once";
}

// A day seen, then deleted: its events went up under its day while it was here, and never go up
// again under another place (season 0, episode 0, the place of no file).
TEST_F(SyncRenumberedEpisodesTest, ADeletedDaysEventsNeverGoUpAgainUnderAnotherPlace)
{
    scan(*a, m_here);
    const LibraryItem show = a->item(u"Quotidien"_s);
    a->store->markPlaybackStart(show, day(*a, 14));
    played(*a, 14, DayLength, later(60));
    a->syncNow();

    m_here.remove(14);
    scan(*a, m_here);
    a->syncNow();

    expectSynced(*a);
    const auto rows = run(m_client->select<HistoryEventRow>(u"vimbo_history"_s, {}, *a->account->session()));
    ASSERT_TRUE(rows.ok()) << rows.error().description().toStdString();
    EXPECT_EQ(rows->size(), 2);
    for (const HistoryEventRow& row : *rows)
        EXPECT_EQ(SyncPlace::Place(row.season, row.episode), SyncPlace::ofDay(QDate(2024, 3, 14)))
            << row.event.toStdString();
}

} // namespace
