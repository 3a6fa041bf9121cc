// What a run writes, here and on the backend, when the library or the account changes under it.
#include "Models/MetadataCandidate.h"
#include "Persistence/VimboDatabase.h"
#include "SyncServiceFixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A request at which Anne's run is stopped while the account changes.
struct HeldStep
{
    const char* name;
    QByteArray method;
    QString table;
};

// GoogleTest finds this by argument lookup and prints the step's name in failures instead of the
// struct's bytes.
void PrintTo(const HeldStep& step, std::ostream* out)
{
    *out << step.name;
}

// One write and two reads, so the switch is met both while rows go up and while pulled rows are on
// their way.
const HeldStep HeldSteps[] = {
    { "firstPush", "POST", u"vimbo_progress"_s },
    { "pullOfMarks", "GET", u"vimbo_user_data"_s },
    { "lastPull", "GET", u"vimbo_history"_s },
};

class SyncAccountSwitchTest : public SyncServiceFixture, public ::testing::WithParamInterface<HeldStep>
{
};

// Anne's run waits on the backend; meanwhile she signs out and Bruno signs in on this computer.
TEST_P(SyncAccountSwitchTest, ARunEndsWithoutWritingOnceAnotherAccountSignsIn)
{
    SyncMachine& computer = machine();
    const LibraryItem drive = plantFilm(u"Drive"_s);
    const LibraryItem heat = plantFilm(u"Heat"_s);
    // Gives Anne's run progress to push. Without a POST to vimbo_progress the firstPush case would
    // wait for its held request for ever.
    computer.store->recordProgress(drive.files.first().id, 600, 6000, false);
    computer.store->markPlaybackStart(drive, drive.files.first());
    computer.store->toggleFavorite(computer.item(u"Drive"_s));
    // Bruno's own marks on this computer.
    ASSERT_TRUE(computer.database->saveUnlessNewer(
        UserData { .mediaID = heat.media.id, .favorite = true, .updatedAt = m_clock.now() }, OtherUser));
    // An hour newer than Bruno's own mark on Heat, so a merge that compared only dates would take
    // Anne's row and give him her rating of 3.
    const QDateTime later = m_clock.now().addSecs(3600);
    answerRows(u"vimbo_user_data"_s, { marksRow(heat, 3, later) });
    answerRows(u"vimbo_history"_s,
        { QJsonObject { { "user_id", session().userID }, { "media_key", keyOf(heat) }, { "season", 0 },
            { "episode", 0 }, { "played_at", BackendDate::text(later) }, { "position", 10 }, { "duration", 6000 },
            { "event", "started" } } });
    // Counted after the local playback start and before the run, so one pulled event stored by
    // mistake shows as a difference.
    const qsizetype events = computer.database->history(-1)->size();
    holdNext(GetParam().method, GetParam().table);
    bool ended = false;
    auto running = TestTasks::markDone(computer.sync->sync(), ended);
    waitForHold();

    QCoro::waitFor(computer.account->signOut());
    signInAs(OtherUser);
    // Taken after the sign-in's own requests and before release(), so that what follows this count
    // can only come from the run that should have stopped.
    const qsizetype sentBefore = m_server.requests().size();
    release();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    for (const RecordedRequest& request : m_server.requests().mid(sentBefore))
        ADD_FAILURE() << "sent after the switch: " << request.method.toStdString() << " " << request.path.toStdString();
    EXPECT_EQ(computer.sync->state(), SyncService::State::idle);
    // A run cut short by the switch must not leave a date, or Bruno would seem to have synced
    // already.
    EXPECT_FALSE(computer.sync->lastSync());
    EXPECT_EQ(computer.database->history(-1)->size(), events);
    const UserData bruno = computer.item(u"Heat"_s).userData;
    EXPECT_TRUE(bruno.favorite);
    EXPECT_EQ(bruno.rating, std::nullopt) << "Anne's rating stored under Bruno";
    // The one row is Bruno's favourite on Heat. Anne's favourite on Drive, set above, must not be
    // among the rows read for him.
    EXPECT_EQ(computer.database->allUserData()->size(), 1);
}

// The name becomes the end of the test's name, as in "/firstPush", so each must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, SyncAccountSwitchTest, ::testing::ValuesIn(HeldSteps),
    [](const auto& info) { return std::string(info.param.name); });

using SyncAccountRunTest = SyncServiceFixture;

// The account page asks for a run after each sign-in: Bruno's must not be Anne's ending one.
TEST_F(SyncAccountRunTest, ARunAskedForTheNewAccountComesOnceTheOldOnesHasEnded)
{
    SyncMachine& computer = machine();
    holdNext("GET", u"vimbo_user_data"_s);
    bool annesEnded = false;
    auto annes = TestTasks::markDone(computer.sync->sync(), annesEnded);
    waitForHold();
    QCoro::waitFor(computer.account->signOut());
    signInAs(OtherUser);

    bool brunosEnded = false;
    // Asked for while Anne's run is still held, so this call can neither join that run nor start
    // beside it: it has to wait for its end.
    auto brunos = TestTasks::markDone(computer.sync->sync(), brunosEnded);
    const qsizetype sentBefore = m_server.requests().size();
    release();
    // Only Bruno's end is waited for. That Anne's flag is set as well afterwards shows that her
    // run ended no later than his.
    while (!brunosEnded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    EXPECT_TRUE(annesEnded);
    const QList<RecordedRequest> sent = m_server.requests().mid(sentBefore);
    EXPECT_FALSE(sent.isEmpty()) << "no run for Bruno";
    // Each request sent after the release must carry the token signInAs() handed out,
    // "jeton-utilisateur-b". One with Anne's token would mean her run went on.
    for (const RecordedRequest& request : sent)
        EXPECT_EQ(request.header("authorization"), "Bearer jeton-" + OtherUser.toUtf8()) << request.path.toStdString();
    EXPECT_TRUE(computer.sync->lastSync());
}

class SyncMergeTest : public SyncServiceFixture
{
};

// The user rates the film while the run waits for the backend's older marks.
TEST_F(SyncMergeTest, MarksChangedDuringARunAreKeptWhenNewerThanThePulledOnes)
{
    SyncMachine& computer = machine();
    const LibraryItem drive = plantFilm(u"Drive"_s);
    // Dated 30 s after the start, while the user's change comes at 60 s. The pulled row is newer
    // than what the run found at its start but older than what is there when it arrives, so the
    // dates must be compared at the time of writing.
    answerRows(u"vimbo_user_data"_s, { marksRow(drive, 9, m_clock.now().addSecs(30)) });
    holdNext("GET", u"vimbo_user_data"_s);
    bool ended = false;
    auto running = TestTasks::markDone(computer.sync->sync(), ended);
    waitForHold();

    m_clock.advance(60s);
    computer.store->toggleDisliked(computer.item(u"Drive"_s));
    release();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const UserData kept = computer.item(u"Drive"_s).userData;
    EXPECT_TRUE(kept.disliked);
    // The pulled row has favorite set and a rating of 9. Neither may slip into the kept marks: the
    // newer row wins whole, not field by field.
    EXPECT_FALSE(kept.favorite);
    EXPECT_EQ(kept.rating, std::nullopt);
    ASSERT_EQ(computer.database->allUserData()->size(), 1);
    EXPECT_TRUE(computer.database->allUserData()->first().disliked);
}

// The player's reports reach the list every few seconds: the last one may wait outside it. The run
// fails after the pull, so that no reload from the database hides what the pull put in the list.
TEST_F(SyncMergeTest, ProgressPlayedDuringARunIsKeptWhenNewerThanThePulledRow)
{
    SyncMachine& computer = machine();
    const LibraryItem drive = plantFilm(u"Drive"_s);
    const QString file = drive.files.first().id;
    computer.store->recordProgress(file, 100, 6000, false);
    // Three dates are in play: position 100 at 0 s, the pulled 600 at 2 s and the player's 1200 at
    // 4 s. The pulled row beats the first but not the last, which the list does not show yet when
    // the row arrives.
    answerRows(u"vimbo_progress"_s, { progressRow(drive, 600, m_clock.now().addSecs(2)) });
    m_server.route("GET", u"/rest/v1/vimbo_user_data"_s, FakeResponse::json(R"({"message":"panne"})", 500));
    holdNext("GET", u"vimbo_progress"_s);
    bool ended = false;
    auto running = TestTasks::markDone(computer.sync->sync(), ended);
    waitForHold();

    m_clock.advance(4s);
    computer.store->recordProgress(file, 1200, 6000, false); // held back from the list
    release();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Brings the last report into the list before it is read. The list and the database are then
    // checked apart, as either alone could have kept 600.
    computer.store->publishHeldProgress();

    EXPECT_DOUBLE_EQ(computer.item(u"Drive"_s).progressFor(computer.item(u"Drive"_s).files.first()).position, 1200);
    ASSERT_EQ(computer.database->allProgress()->size(), 1);
    EXPECT_DOUBLE_EQ(computer.database->allProgress()->first().position, 1200);
}

// The run read the library while the film was taken for another; the user corrects it before the
// other film's progress arrives: that progress is not this film's.
TEST_F(SyncMergeTest, ProgressPulledForAFormerIdentificationDoesNotLandOnTheTitleIdentifiedAnew)
{
    SyncMachine& computer = machine();
    const LibraryItem film = plantFilm(u"Le Grand Bleu"_s);
    // The row's key is made from the film as it was before the correction. It is dated 60 s ahead
    // and the film has no progress here, so the date alone would let it in.
    answerRows(u"vimbo_progress"_s, { progressRow(film, 600, m_clock.now().addSecs(60)) });
    holdNext("GET", u"vimbo_progress"_s);
    bool ended = false;
    auto running = TestTasks::markDone(computer.sync->sync(), ended);
    waitForHold();

    drive(computer.store->rematch(film, MetadataCandidate { 5967, u"Le Grand Restaurant"_s }));
    // Checked before the release: the title is still found under its old name, but its changed
    // TMDB ID means the pulled key was made for another identification.
    ASSERT_EQ(computer.item(u"Le Grand Bleu"_s).media.tmdbID, 5967);
    release();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    EXPECT_TRUE(computer.item(u"Le Grand Bleu"_s).progress.isEmpty());
    EXPECT_TRUE(computer.database->allProgress()->isEmpty());
}

// Both progress rows bear the same date, so their order in the answer decides: 900 is taken first,
// then 600 replaces it.
TEST_F(SyncMergeTest, NewerPulledRowsAreMergedAndOfTwoForOneFileTheLastStays)
{
    SyncMachine& computer = machine();
    const LibraryItem film = plantFilm(u"Drive"_s);
    computer.store->recordProgress(film.files.first().id, 100, 6000, false);
    const QDateTime later = m_clock.now().addSecs(60);
    answerRows(u"vimbo_progress"_s, { progressRow(film, 900, later), progressRow(film, 600, later) });
    answerRows(u"vimbo_user_data"_s, { marksRow(film, 7, later) });

    drive(computer.sync->sync());

    const LibraryItem merged = computer.item(u"Drive"_s);
    EXPECT_DOUBLE_EQ(merged.progressFor(merged.files.first()).position, 600);
    // The merged progress keeps the date of the pulled row, not the time of the merge.
    EXPECT_EQ(merged.progressFor(merged.files.first()).lastPlayedAt, later);
    EXPECT_EQ(merged.userData.rating, 7);
    EXPECT_DOUBLE_EQ(computer.database->allProgress()->first().position, 600);
    EXPECT_EQ(computer.database->allUserData()->first().rating, 7);
}

} // namespace
