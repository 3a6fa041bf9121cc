#include "Platform/VlcSubtitleReread.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

/// A player whose controls are only written down; its picture track is 1 unless a case says -1.
struct WrittenControls : VlcRereadControls
{
    int video = 1;
    QStringList sent;

    [[nodiscard]] int selectedVideoTrack() const override { return video; }
    void selectVideoTrack(int id) override
    {
        video = id;
        sent << QStringLiteral("images %1").arg(id);
    }
    void seekTo(milliseconds time) override { sent << QStringLiteral("saut %1").arg(time.count()); }
};

/// What happens, in order: the player asks (`read`, `userSeek`), the engine speaks (`taken`: a
/// picture track it has taken; `time`: a report of its own; `movedOn`: it read on into its buffer).
struct Happening
{
    enum Kind { read, taken, time, movedOn, userSeek } kind;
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
};

class SubtitleRereadOrder : public ::testing::TestWithParam<RereadCase>
{
};

TEST_P(SubtitleRereadOrder, EachControlWaitsForTheEnginesWordOnTheOneBefore)
{
    const RereadCase& rereadCase = GetParam();
    WrittenControls controls;
    controls.video = rereadCase.video;
    VlcSubtitleReread reread(controls);

    for (const Happening& happening : rereadCase.happenings) {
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
        case Happening::movedOn:
            reread.readingMovedOn();
            break;
        case Happening::userSeek:
            reread.cancel();
            break;
        }
    }

    EXPECT_EQ(controls.sent, rereadCase.sent) << controls.sent.join(", ").toStdString();
    EXPECT_EQ(reread.underWay(), rereadCase.underWay);
}

const Happening Off { Happening::taken, -1 };
const Happening Back { Happening::taken, 1 };
const Happening Time { Happening::time };
const Happening UserSeek { Happening::userSeek };
const Happening MovedOn { Happening::movedOn };

Happening read(int at)
{
    return { Happening::read, at };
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
        RereadCase { "ReadOnBeforeThePicturesCameBackReadsAgain", { read(12000), Off, MovedOn, Back, Off },
            { "images -1", "saut 12000", "images 1", "images -1", "saut 12000", "images 1" }, true },
        RereadCase { "ReadOnOnceThePicturesAreBackIsPlaybackGoingOn", { read(12000), Off, Back, MovedOn, Time },
            { "images -1", "saut 12000", "images 1" }, false },
        RereadCase { "ReadOnEachTimeIsGivenUpAfterTwoMoreTries",
            { read(12000), Off, MovedOn, Back, Off, MovedOn, Back, Off, MovedOn, Back, Time },
            { "images -1", "saut 12000", "images 1", "images -1", "saut 12000", "images 1", "images -1", "saut 12000",
                "images 1" },
            false },
        RereadCase { "AFilmWithoutPicturesOnlySeeks", { read(12000) }, { "saut 12000" }, true, -1 },
        RereadCase {
            "AFilmWithoutPicturesIsOverAtTheEnginesReport", { read(12000), Time }, { "saut 12000" }, false, -1 }),
    [](const ::testing::TestParamInfo<RereadCase>& info) { return std::string(info.param.name); });

} // namespace
