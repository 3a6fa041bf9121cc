// When a finished transfer leaves the daemon's list, by the three clearing settings.
#include "Services/Download/ClearingRule.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// One row of the table, filled by position: a row stops at the last value it needs and the
// defaults cover the rest. A new field belongs at the end, or the later values of the existing
// rows shift into the wrong members.
struct ClearingCase
{
    // Ends up in the test's own name, so it must be unique in the table and hold no spaces or
    // punctuation.
    const char* name;
    ClearingRule::Settings settings;
    // Empty for a transfer not seen complete, which stays even from a public source.
    std::optional<std::chrono::seconds> sinceCompletion;
    bool isPublic = false;
    Torrent::Status status = Torrent::Status::Seeding;
    qint64 uploaded = 0; ///< of 1,000 bytes downloaded; the ratio limit is 2.0
    bool ratioAlert = false;
    // The expected answer: a row that leaves it out expects the transfer to stay.
    bool cleared = false;
    double percentDone = 1.0;
    bool withError = false;
    bool rescue = false;
    // Divides `uploaded`: 500 of 1,000 is a ratio of 0.5, 2,000 of 1,000 reaches the limit of 2.0,
    // and 0 leaves nothing to divide by.
    qint64 downloaded = 1000;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the struct.
void PrintTo(const ClearingCase& c, std::ostream* out)
{
    *out << c.name;
}

const ClearingRule::Settings Defaults;
// As the rows show, the flags are: clear finished transfers, let them seed first, clear those of
// public sources.
const ClearingRule::Settings NoSeeding { true, false, true };
const ClearingRule::Settings NothingCleared { false, true, false };
const ClearingRule::Settings OnlyPublic { false, true, true };

class ClearingRuleCases : public testing::TestWithParam<ClearingCase>
{
};

} // namespace

// The ages are given as durations, so no case waits or reads a clock.
TEST_P(ClearingRuleCases, Decide)
{
    const ClearingCase& c = GetParam();
    Torrent torrent;
    torrent.status = c.status;
    torrent.percentDone = c.percentDone;
    torrent.downloadedBytes = c.downloaded;
    torrent.uploadedBytes = c.uploaded;
    if (c.withError)
        torrent.errorMessage = "No data found! Ensure your drives are connected";
    // Filled by position, with three bools in a row: `rescue` comes before `ratioAlert` here but
    // after it in `ClearingCase`, and a swap would still compile.
    const ClearingRule::Facts facts { c.sinceCompletion, c.isPublic, c.rescue, c.ratioAlert, 2.0 };

    EXPECT_EQ(ClearingRule::shouldClear(torrent, facts, c.settings), c.cleared);
}

// Pairs of rows sit on both sides of a limit (47 h and 48 h, 19 s and 20 s, 9 s and 10 s), which
// shows that the limit itself already clears.
INSTANTIATE_TEST_SUITE_P(Table, ClearingRuleCases,
    testing::Values(
        // Seeding below the ratio: kept 48 hours, then cleared.
        ClearingCase { "SeedingBelowRatioKept", Defaults, 47h, false, Torrent::Status::Seeding, 500 },
        ClearingCase {
            "SeedingBelowRatioAfter48Hours", Defaults, 48h, false, Torrent::Status::Seeding, 500, false, true },
        ClearingCase {
            "RatioReachedAfter20Seconds", Defaults, 20s, false, Torrent::Status::Seeding, 2000, false, true },
        ClearingCase { "RatioReachedBefore20Seconds", Defaults, 19s, false, Torrent::Status::Seeding, 2000 },
        ClearingCase {
            "StoppedLowRatioAfter20Seconds", Defaults, 20s, false, Torrent::Status::Stopped, 0, false, true },
        ClearingCase { "WithoutSeedingFirst", NoSeeding, 20s, false, Torrent::Status::Seeding, 0, false, true },
        ClearingCase { "ClearingOff", NothingCleared, 72h, false, Torrent::Status::Stopped, 5000 },
        // Public sources: 10 s after completion, whatever the other settings and the ratio alert.
        ClearingCase { "PublicAfter10Seconds", OnlyPublic, 10s, true, Torrent::Status::Seeding, 0, true, true },
        ClearingCase { "PublicBefore10Seconds", Defaults, 9s, true },
        ClearingCase { "PublicWithPublicClearingOff", { true, false, false }, 20s, true, Torrent::Status::Seeding, 0,
            false, true },
        // A ratio alert keeps every finished transfer of another source.
        ClearingCase { "RatioAlertKeepsOthers", NoSeeding, 72h, false, Torrent::Status::Stopped, 5000, true },
        // Never cleared by this rule.
        ClearingCase { "Incomplete", NoSeeding, 72h, false, Torrent::Status::Seeding, 0, false, false, 0.6 },
        ClearingCase { "WithAnError", NoSeeding, 72h, false, Torrent::Status::Stopped, 0, false, false, 1.0, true },
        ClearingCase { "ARescue", NoSeeding, 72h, true, Torrent::Status::Seeding, 0, false, false, 1.0, false, true },
        ClearingCase { "NotSeenComplete", NoSeeding, std::nullopt, true, Torrent::Status::Stopped },
        // Adopted for seeding, nothing downloaded: the ratio counts as 0.
        ClearingCase { "NothingDownloadedCountsAsNoRatio", Defaults, 1h, false, Torrent::Status::Seeding, 5000, false,
            false, 1.0, false, false, 0 }),
    [](const auto& info) { return std::string(info.param.name); });
