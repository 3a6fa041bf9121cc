/*
 * Drives whole passes of a subtitle service over small libraries of media fixtures, against a fake
 * server and a test clock. A pass puts the library's files in order, settles what it can from the
 * disk and the ledger, and searches and downloads for the rest. The outcome is read in four
 * places: the ledger's entries, the search paths the server received, the progress values recorded
 * from the signal, and the closing line in the log. The server's answers have to be set before the
 * pass that needs them starts.
 */
#include "LogCapture.h"
#include "SubtitleServiceFixture.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

using State = SubtitleLedger::State;
using Progress = SubtitleService::SweepProgress;
using Pair = SubtitleService::SweepPair;

// The log holds this phrase once a pass has reached its own end, an empty pass included. A pass
// called off, cancelled or refused is recognised by its absence, so the text has to match the
// service's message exactly, down to the non-breaking hyphen.
const QString Closing = QStringLiteral("Passe de sous‑titres terminée");

TEST(SubtitleSweepOrder, InProgressThenFavouritesThenNewestFirst)
{
    const QDateTime day(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    struct Case
    {
        const char* id;
        double position;
        double duration;
        bool watched;
        bool favourite;
        int addedDay;
    };
    // "started" stands at 20/1000 = 2 % and leads the group in progress by its later date.
    // "exactlyOnePercent" (10/1000) and "atNinetyFourPercent" (940/1000) are both outside that
    // group and fall back to their date, day 9, ahead of "new" on day 5. "watchedFavourite" is
    // half played, but being watched takes it out of the group in progress, so it ranks as a
    // favourite.
    const Case cases[] = {
        { "old", 0, 0, false, false, 1 }, { "new", 0, 0, false, false, 5 },
        { "exactlyOnePercent", 10, 1000, false, false, 9 }, // not in progress at the bound
        { "started", 20, 1000, false, false, 2 }, { "atNinetyFourPercent", 940, 1000, false, false, 9 },
        { "oneSecondLong", 61, 1, false, false, 1 }, // a duration of 1 s falls under the 60 s rule
        { "watchedFavourite", 500, 1000, true, true, 3 }, { "favourite", 0, 0, false, true, 1 },
        { "twin", 0, 0, false, false, 5 }, // same rank and date as "new": stays after it
    };
    QList<LibraryItem> items;
    for (const Case& c : cases) {
        LibraryItem item;
        VideoFile file;
        file.id = c.id;
        file.addedAt = day.addDays(c.addedDay);
        item.files = { file };
        item.userData.favorite = c.favourite;
        item.progress.insert(c.id,
            PlaybackProgress { .fileID = c.id, .position = c.position, .duration = c.duration, .watched = c.watched });
        items.append(item);
    }
    // The pairs point into `items`, so they are made only once that list is complete: a later
    // append could move its elements and leave the pointers dangling.
    QList<Pair> pairs;
    for (const LibraryItem& item : std::as_const(items))
        pairs.append({ &item, &item.files.first() });

    QStringList order;
    for (const Pair& pair : SubtitleService::order(pairs))
        order.append(pair.file->id);

    EXPECT_EQ(order,
        QStringList({ "started", "oneSecondLong", "watchedFavourite", "favourite", "exactlyOnePercent",
            "atNinetyFourPercent", "new", "twin", "old" }));
}

class SubtitleSweepTest : public SubtitleServiceTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so neither the connection below nor the test body runs
        // without the fixtures.
        if (SubtitleFixtures::mediaFolder().isEmpty())
            GTEST_SKIP() << "ffmpeg could not make the media fixtures";
        // Keeps the value read at each signal, including the empty one that follows the last count
        // of a pass.
        QObject::connect(&m_service, &SubtitleService::sweepProgressChanged, &m_service,
            [this] { m_progress.append(m_service.sweepProgress()); });
    }

    /// A film whose one file is the media fixture `media`.
    LibraryItem onDisk(const QString& fileID, const QString& media)
    {
        LibraryItem item;
        item.media.id = "M-" + fileID;
        item.media.title = fileID;
        VideoFile file;
        file.id = fileID;
        file.path = SubtitleFixtures::media(media);
        file.filename = media;
        // Files made at the same clock reading share their date, and equal ranks keep the order of
        // the list. That is what lets the tests speak of a first and a second file.
        file.addedAt = m_clock.now();
        item.files = { file };
        return item;
    }

    /// Every search finds one subtitle, downloaded from "/dl/<the searched title>".
    void offerEverywhere(const FakeResponse& file)
    {
        // The handler outlives this call, so it holds its own copy of `file`.
        m_server.fallback([this, file](const RecordedRequest& request) {
            if (request.path.startsWith(u"/dl/"))
                return file;
            // In a path whose second part is "query-english", the cut after the first hyphen gives
            // "english". The title offered is therefore the lower-case one from the search, not
            // the file's own id.
            const QString title = request.path.section(u'/', 2, 2).section(u'-', 1);
            return FakeResponse::json(QJsonDocument(QJsonArray { result(title) }).toJson());
        });
    }

    void sweep(const QList<LibraryItem>& items) { TestTasks::drive(m_service.runSweep(items), m_clock); }

    void runUntil(const std::function<bool()>& done) { TestTasks::turnUntil(done, m_clock); }

    QList<std::optional<Progress>> m_progress;
};

TEST_F(SubtitleSweepTest, SettlesEachFileTheCheapestWayAndFetchesTheRest)
{
    offerEverywhere(FakeResponse::text(SubtitleFixtures::srt(3)));
    // A subtitle already in the store under the file's id is enough to record "Stored" as fetched
    // without a search.
    writeFile(storePath("Stored.fr.srt"), SubtitleFixtures::srt(3));
    LibraryItem gone = onDisk("Gone", "Anglais.mkv");
    // The path leads nowhere, so this file gets no ledger entry and stays out of the total, which
    // is 4 for the five items.
    gone.files.first().path = m_sandbox.path("nulle-part.mkv");
    LogCapture log;
    const auto started = m_clock.monotonic();

    sweep({ onDisk("English", "Anglais.mkv"), onDisk("French", "Francais.mkv"), onDisk("Stored", "Anglais.mkv"), gone,
        onDisk("WithTrack", "AnglaisSousTitre.mkv") });

    EXPECT_EQ(m_service.ledger().entry("English")->state, State::fetched);
    EXPECT_TRUE(QFile::exists(storePath("English.fr.srt")));
    EXPECT_EQ(m_service.ledger().entry("French")->state, State::selfSufficient);
    EXPECT_EQ(m_service.ledger().entry("Stored")->state, State::fetched);
    EXPECT_EQ(m_service.ledger().entry("WithTrack")->state, State::selfSufficient);
    EXPECT_EQ(m_service.ledger().entry("Gone"), std::nullopt);
    // One search for five items: "French" and "WithTrack" end as self-sufficient, and "Stored" is
    // settled by the store.
    EXPECT_EQ(searchPaths(), QStringList { "query-english/sublanguageid-fre" });
    const auto elapsed = m_clock.monotonic() - started;
    EXPECT_GE(elapsed, SubtitleService::SweepPause) << "a pause after the fetch";
    EXPECT_LT(elapsed, 2 * SubtitleService::SweepPause) << "and after nothing else";
    EXPECT_EQ(m_progress.first(), (Progress { 0, 4 })) << "a file that is gone is not counted";
    // The full count comes just before the empty value that marks the end, hence the last but one.
    EXPECT_EQ(m_progress[m_progress.size() - 2], (Progress { 4, 4 }));
    EXPECT_EQ(m_progress.last(), std::nullopt);
    EXPECT_TRUE(log.contains(Closing + " : 1 fichier rapporté"));
}

TEST_F(SubtitleSweepTest, TheLedgerSettlesFilesForTwoWeeks)
{
    // The ledger's dates are seconds counted from the start of 2001 in UTC, so the ages below have
    // to be computed from that same origin.
    const double now = double(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).secsTo(m_clock.now()));
    // 1209600 s is 14 × 86400, exactly two weeks. "Tried" is that old and still settled, while
    // "TriedLonger" is one second older and is searched again. "Enough" has date 0 and stays
    // settled all the same: the two weeks do not apply to a self-sufficient file. The dates are
    // written without decimals or exponent.
    const QByteArray book = QStringLiteral(R"({"rule":3,"entries":{"Tried":{"state":"notFound","date":%1},)"
                                           R"("TriedLonger":{"state":"notFound","date":%2},)"
                                           R"("Enough":{"state":"selfSufficient","date":0}}})")
                                .arg(now - 1209600, 0, 'f', 0)
                                .arg(now - 1209601, 0, 'f', 0)
                                .toUtf8();
    writeFile(storePath("etat.json"), book);
    // Built after the book is written, so that this service finds the entries in place.
    SubtitleService service(m_settings, m_http, m_player, m_clock, options());

    TestTasks::drive(service.runSweep({ onDisk("Tried", "Anglais.mkv"), onDisk("TriedLonger", "Anglais.mkv"),
                         onDisk("Enough", "Anglais.mkv") }),
        m_clock);

    EXPECT_EQ(searchPaths(), QStringList { "query-triedlonger/sublanguageid-fre" });
}

TEST_F(SubtitleSweepTest, AnEmptyLibraryStillEndsItsPass)
{
    LogCapture log;
    sweep({});
    // Even with nothing to count, the pass reports 0 of 0 and then the empty value, so a listener
    // that waits for the end still gets it.
    EXPECT_EQ(m_progress, (QList<std::optional<Progress>> { Progress { 0, 0 }, std::nullopt }));
    EXPECT_TRUE(log.contains(Closing));
}

TEST_F(SubtitleSweepTest, AFileThatDoesNotParseIsLeftForTheNextPass)
{
    sweep({ onDisk("Broken", "Texte.mkv") });
    // Without an entry nothing settles the file, so a later pass takes it up afresh.
    EXPECT_EQ(m_service.ledger().entry("Broken"), std::nullopt);
    EXPECT_TRUE(searchPaths().isEmpty());
}

TEST_F(SubtitleSweepTest, TheLaunchSweepWaitsItsDelayAndCanBeCalledOff)
{
    m_settings.setAutoSubtitles(false);
    // The setting is read when the sweep is asked for: with it off, nothing is scheduled.
    m_service.startSweep({ onDisk("English", "Anglais.mkv") });
    EXPECT_FALSE(m_service.isSweepScheduled()) << "automatic subtitles off";
    m_settings.setAutoSubtitles(true);

    LogCapture log;
    m_service.startSweep({ onDisk("English", "Anglais.mkv") });
    m_service.startSweep({ onDisk("Other", "Anglais.mkv") });
    EXPECT_TRUE(m_service.isSweepScheduled());
    m_clock.advance(89s);
    EXPECT_TRUE(m_progress.isEmpty());
    // Forgetting also calls off a sweep that is still waiting for its delay.
    m_service.forgetEverything();
    // Lets the sleeping task wake and finish first. Checked earlier, the missing log line would
    // prove nothing.
    runUntil([this] { return m_clock.pendingSleepers() == 0; });
    EXPECT_FALSE(log.contains(Closing)) << "called off during its delay";

    offerEverywhere(FakeResponse::text(SubtitleFixtures::srt(3)));
    m_service.startSweep({ onDisk("English", "Anglais.mkv") }, 90s);
    // The sweep counts as scheduled until its pass is over, not just until the delay ends, which
    // is why the ledger can be read right after this.
    runUntil([this] { return !m_service.isSweepScheduled(); });
    EXPECT_EQ(m_service.ledger().entry("English")->state, State::fetched);
    EXPECT_EQ(searchPaths(), QStringList { "query-english/sublanguageid-fre" }) << "only the second schedule ran";
}

TEST_F(SubtitleSweepTest, OnePassAtATimeAndACancelReachesIt)
{
    FakeResponse slow = FakeResponse::text(SubtitleFixtures::srt(3));
    // Long enough for the first fetch to be still under way while the test asks for a second pass
    // and cancels.
    slow.delay = 300ms;
    offerEverywhere(slow);
    const QList<LibraryItem> items = { onDisk("First", "Anglais.mkv"), onDisk("Second", "Anglais.mkv") };
    // The task is kept and driven to its end further down. Until then the pass moves only as the
    // test turns the loop.
    auto settingsPass = m_service.runSweep(items);
    runUntil([this] { return m_service.isWorking(); }); // the first file's fetch is under way

    // Returns without a pass of its own: "First" is searched once in the final list.
    TestTasks::drive(m_service.runSweep(items), m_clock); // the pass under way covers the library
    EXPECT_TRUE(m_service.isSweeping());

    LogCapture log;
    // The flag drops at once, but the pass itself stops only between two files, after the fetch
    // under way has been stored.
    m_service.cancelSweep();
    EXPECT_FALSE(m_service.isSweeping()) << "at once";
    // Asked for while the stopped pass is still finishing. It has to wait and not be taken for a
    // duplicate, and its search comes after that of "First".
    auto next = m_service.runSweep({ onDisk("Third", "Anglais.mkv") }); // waits for the stopped pass
    TestTasks::drive(std::move(settingsPass), m_clock);

    EXPECT_EQ(m_service.ledger().entry("First")->state, State::fetched) << "the fetch under way ends";
    EXPECT_EQ(m_service.ledger().entry("Second"), std::nullopt) << "stopped before its next file";
    EXPECT_FALSE(log.contains(Closing));
    TestTasks::drive(std::move(next), m_clock);
    EXPECT_EQ(m_service.ledger().entry("Third")->state, State::fetched);
    EXPECT_EQ(searchPaths(), QStringList({ "query-first/sublanguageid-fre", "query-third/sublanguageid-fre" }));
}

TEST_F(SubtitleSweepTest, ForgettingEverythingStopsThePassAndEmptiesTheStore)
{
    offerEverywhere(FakeResponse::text(SubtitleFixtures::srt(3)));
    sweep({ onDisk("First", "Anglais.mkv") });
    ASSERT_EQ(m_service.fetchedCount(), 1);
    ASSERT_TRUE(QFile::exists(storePath("First.fr.srt")));

    // Clears the store's directory, the ledger and the count together. An entry left behind would
    // keep "First" settled, and the second sweep would fetch nothing.
    m_service.forgetEverything();

    EXPECT_FALSE(QDir(SubtitleStore::directory()).exists());
    EXPECT_TRUE(m_service.ledger().entries().isEmpty());
    EXPECT_EQ(m_service.fetchedCount(), 0);
    sweep({ onDisk("First", "Anglais.mkv") });
    EXPECT_EQ(m_service.fetchedCount(), 1) << "eligible again";
}

TEST_F(SubtitleSweepTest, ARefusalEndsThePassBeforeItsNextFile)
{
    // The refusal arrives as the body of the download, where a subtitle is expected. The service
    // has to recognise the text, block its budget and leave "Second" unsearched.
    offerEverywhere(FakeResponse::text("Download limit reached"));
    LogCapture log;
    sweep({ onDisk("First", "Anglais.mkv"), onDisk("Second", "Anglais.mkv") });
    EXPECT_EQ(searchPaths(), QStringList { "query-first/sublanguageid-fre" });
    EXPECT_TRUE(m_service.budget().blocked);
    EXPECT_FALSE(log.contains(Closing));
    EXPECT_FALSE(m_service.isSweeping());
}

} // namespace
