#include "Platform/VlcSubtitleReread.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

using std::chrono::milliseconds;

/// A player whose controls are only written down; its picture track is 1 unless a case says -1.
/// The engine takes the picture track asked with a seek as the seek's next step unless a case says
/// it cannot (`followsUp` false): it waits then.
struct WrittenControls : VlcRereadControls
{
    int video = 1;
    bool followsUp = true;
    QStringList sent;
    bool picturesHeld = false;
    int readOns = 0;
    std::optional<int> pending;

    [[nodiscard]] int selectedVideoTrack() const override { return video; }
    void selectVideoTrack(int id) override
    {
        video = id;
        sent << QStringLiteral("images %1").arg(id);
    }
    void seekTo(milliseconds time) override { sent << QStringLiteral("saut %1").arg(time.count()); }
    void seekThenSelectVideoTrack(milliseconds time, int id) override
    {
        seekTo(time);
        pending = id;
        if (followsUp)
            sendPendingVideoTrack();
    }
    void sendPendingVideoTrack() override
    {
        if (const std::optional<int> id = std::exchange(pending, std::nullopt))
            selectVideoTrack(*id);
    }
    void holdPictures(bool held) override { picturesHeld = held; }
    void standStill() override { }
    void readOn() override { ++readOns; }
};

/// What happens, in order: the player asks (`read`, `userSeek`), the engine speaks (`taken`: a
/// picture track it has taken; `time`: a report of its own; `buffer`: a report of its buffer, made
/// once as a seek empties it, then each time it reads on).
struct Happening
{
    enum Kind { read, taken, time, buffer, userSeek } kind;
    int value = 0;
};

// The engine's words come late, early or between two askings, in the orders a loaded machine gives
// them: each control waits for the word on the one before it, and a reading asked meanwhile waits
// for the one under way to be over.
struct RereadCase
{
    const char* name;
    QList<Happening> happenings;
    QStringList sent;
    bool underWay;
    int video = 1;
    bool followsUp = true;
};

class SubtitleRereadOrder : public ::testing::TestWithParam<RereadCase>
{
};

void play(VlcSubtitleReread& reread, const QList<Happening>& happenings)
{
    for (const Happening& happening : happenings) {
        switch (happening.kind) {
        case Happening::read:
            reread.start(milliseconds(happening.value));
            break;
        case Happening::taken:
            reread.videoTrackTaken(happening.value);
            break;
        case Happening::time:
            reread.timeReported();
            break;
        case Happening::buffer:
            reread.bufferReported();
            break;
        case Happening::userSeek:
            reread.cancel();
            break;
        }
    }
}

TEST_P(SubtitleRereadOrder, EachControlWaitsForTheEnginesWordOnTheOneBefore)
{
    const RereadCase& rereadCase = GetParam();
    WrittenControls controls;
    controls.video = rereadCase.video;
    controls.followsUp = rereadCase.followsUp;
    VlcSubtitleReread reread(controls);

    play(reread, rereadCase.happenings);

    EXPECT_EQ(controls.sent, rereadCase.sent) << controls.sent.join(", ").toStdString();
    EXPECT_EQ(reread.underWay(), rereadCase.underWay);
}

const Happening Off { Happening::taken, -1 };
const Happening Back { Happening::taken, 1 };
const Happening Time { Happening::time };
const Happening UserSeek { Happening::userSeek };
const Happening Buffer { Happening::buffer };

Happening read(int at)
{
    return { Happening::read, at };
}

QStringList sentEachTime(int tries)
{
    QStringList sent;
    for (int attempt = 0; attempt < tries; ++attempt)
        sent << "images -1"
             << "saut 12000"
             << "images 1";
    return sent;
}

QList<Happening> readOnEachTime(int tries)
{
    QList<Happening> happenings { read(12000) };
    for (int attempt = 0; attempt < tries; ++attempt)
        happenings << Off << Buffer << Buffer << Back;
    return happenings << Time;
}

INSTANTIATE_TEST_SUITE_P(Engine, SubtitleRereadOrder,
    ::testing::Values(RereadCase { "TheSeekWaitsForThePicturesOff", { read(12000) }, { "images -1" }, true },
        RereadCase { "AReportFromBeforeThePicturesWentOffSeeksNothing", { read(12000), Time }, { "images -1" }, true },
        RereadCase { "OffThenTheSeekWithThePicturesBack", { read(12000), Off },
            { "images -1", "saut 12000", "images 1" }, true },
        RereadCase { "AReportBeforeThePicturesAreBackIsFromBeforeTheSeek", { read(12000), Off, Time },
            { "images -1", "saut 12000", "images 1" }, true },
        RereadCase { "OverOnceThePicturesAreBackAndTheEngineReports", { read(12000), Off, Back, Time },
            { "images -1", "saut 12000", "images 1" }, false },
        RereadCase { "ASecondAskedWhileThePicturesGoOffWaitsItsTurn", { read(12000), read(13000), Off, Back, Time },
            { "images -1", "saut 12000", "images 1", "images -1" }, true },
        RereadCase { "ASecondAskedDuringTheSeekReadsFromItsOwnMomentAfter",
            { read(12000), Off, read(13000), Time, Back, Time, Off },
            { "images -1", "saut 12000", "images 1", "images -1", "saut 13000", "images 1" }, true },
        RereadCase { "AUserSeekWhileThePicturesAreOffBringsThemBackFirst", { read(12000), UserSeek, Off },
            { "images -1", "images 1" }, false },
        RereadCase { "AUserSeekAfterTheSeekLeavesThePicturesAlone", { read(12000), Off, UserSeek, Back, Time },
            { "images -1", "saut 12000", "images 1" }, false },
        RereadCase { "AUserSeekDropsTheReadingWaitingItsTurn", { read(12000), read(13000), UserSeek, Off },
            { "images -1", "images 1" }, false },
        RereadCase { "TheSeeksOwnBufferReportIsNoReadingOn", { read(12000), Off, Buffer, Back, Buffer, Time },
            { "images -1", "saut 12000", "images 1" }, false },
        RereadCase { "BufferReportsBeforeTheSeekCountForNothing",
            { read(12000), Buffer, Buffer, Off, Buffer, Back, Time }, { "images -1", "saut 12000", "images 1" },
            false },
        RereadCase { "ReadOnBeforeThePicturesCameBackReadsAgain", { read(12000), Off, Buffer, Buffer, Back, Off },
            { "images -1", "saut 12000", "images 1", "images -1", "saut 12000", "images 1" }, true },
        RereadCase { "ReadOnOnceThePicturesAreBackIsPlaybackGoingOn",
            { read(12000), Off, Buffer, Back, Buffer, Buffer, Time }, { "images -1", "saut 12000", "images 1" },
            false },
        RereadCase { "AReadingAgainThatReadsOnInTimeIsOver",
            { read(12000), Off, Buffer, Buffer, Back, Off, Buffer, Back, Time },
            { "images -1", "saut 12000", "images 1", "images -1", "saut 12000", "images 1" }, false },
        RereadCase { "ReadOnEachTimeIsGivenUpAfterFourMoreTries", readOnEachTime(5), sentEachTime(5), false },
        RereadCase { "WithoutAFollowUpThePicturesComeBackAtTheSeeksReport", { read(12000), Off, Buffer },
            { "images -1", "saut 12000", "images 1" }, true, 1, false },
        RereadCase { "WithoutAFollowUpAReportFromBeforeTheSeekSendsNothing", { read(12000), Off, Time },
            { "images -1", "saut 12000" }, true, 1, false },
        RereadCase { "WithoutAFollowUpASecondReportSendsThePictures", { read(12000), Off, Time, Time, Back, Time },
            { "images -1", "saut 12000", "images 1" }, false, 1, false },
        RereadCase { "WithoutAFollowUpAUserSeekBringsThePicturesBack", { read(12000), Off, UserSeek },
            { "images -1", "saut 12000", "images 1" }, false, 1, false },
        RereadCase { "AFilmWithoutPicturesOnlySeeks", { read(12000) }, { "saut 12000" }, true, -1 },
        RereadCase {
            "AFilmWithoutPicturesIsOverAtTheEnginesReport", { read(12000), Time }, { "saut 12000" }, false, -1 }),
    [](const ::testing::TestParamInfo<RereadCase>& info) { return std::string(info.param.name); });

// Pictures drawn after the seek may come from no key frame only when the engine read on before the
// picture track came back: those are held until the reading again has them from their key frame.
TEST(SubtitleRereadPictures, AreHeldOnlyWhileTheyMayComeFromNoKeyFrame)
{
    const struct
    {
        const char* name;
        QList<Happening> happenings;
        bool held;
    } cases[] = {
        { "while the pictures are off", { read(12000) }, false },
        { "from the seek on", { read(12000), Off }, true },
        { "shown once back in turn", { read(12000), Off, Buffer, Back }, false },
        { "held while read again", { read(12000), Off, Buffer, Buffer, Back }, true },
        { "shown once read again in turn", { read(12000), Off, Buffer, Buffer, Back, Off, Buffer, Back }, false },
        { "shown once given up", readOnEachTime(5), false },
        { "shown at a user's seek", { read(12000), Off, Buffer, Buffer, Back, UserSeek }, false },
    };
    for (const auto& rereadCase : cases) {
        WrittenControls controls;
        VlcSubtitleReread reread(controls);
        play(reread, rereadCase.happenings);
        EXPECT_EQ(controls.picturesHeld, rereadCase.held) << rereadCase.name;
    }
}

// Paused, the engine reads nothing until told: it is told once the pictures are back from their
// key frame, at once for a film without pictures, and not while they are off or read again.
TEST(SubtitleRereadPictures, TheEngineIsToldToReadOnOnceThePicturesAreBack)
{
    const struct
    {
        const char* name;
        QList<Happening> happenings;
        int video;
        int readOns;
    } cases[] = {
        { "while the pictures are off", { read(12000) }, 1, 0 },
        { "during the seek", { read(12000), Off, Buffer }, 1, 0 },
        { "once back", { read(12000), Off, Buffer, Back }, 1, 1 },
        { "not while read again", { read(12000), Off, Buffer, Buffer, Back }, 1, 0 },
        { "once read again", { read(12000), Off, Buffer, Buffer, Back, Off, Buffer, Back }, 1, 1 },
        { "once given up", readOnEachTime(5), 1, 1 },
        { "at once without pictures", { read(12000) }, -1, 1 },
        { "not at a user's seek", { read(12000), Off, UserSeek }, 1, 0 },
    };
    for (const auto& rereadCase : cases) {
        WrittenControls controls;
        controls.video = rereadCase.video;
        VlcSubtitleReread reread(controls);
        play(reread, rereadCase.happenings);
        EXPECT_EQ(controls.readOns, rereadCase.readOns) << rereadCase.name;
    }
}

} // namespace
