/*
 * Feeds raw tracker announce messages to TrackerMessage and pins what comes back. A table of rows
 * drives the French text given by readable, one test per row. Two plain tests cover
 * ratioShortfall, which pulls a pair of ratios out of a message, and allUnreachable, which judges
 * a whole list of messages at once.
 */
#include "Services/Download/TrackerMessage.h"

#include <gtest/gtest.h>

struct ReadableCase
{
    const char* name;
    const char* announce;
    const char* expected;
};

// GoogleTest calls this overload to describe a parameter; without it a failing row would be shown
// as raw bytes.
void PrintTo(const ReadableCase& row, std::ostream* out)
{
    *out << row.name;
}

class TrackerMessageReadable : public testing::TestWithParam<ReadableCase>
{
};

TEST_P(TrackerMessageReadable, GivesTheFrenchText)
{
    EXPECT_EQ(TrackerMessage::readable(QString::fromUtf8(GetParam().announce)), QString::fromUtf8(GetParam().expected));
}

// Row names become test name suffixes, so each must be unique and hold only letters, digits or
// underscores. The mixed rows fix which clue wins: two numbers after the word ratio beat the 403
// in front, a single number leaves the 403 to decide, and a failed connection beats the 404 it
// cites.
INSTANTIATE_TEST_SUITE_P(Rows, TrackerMessageReadable,
    testing::Values(
        ReadableCase { "Ratio", "Your RATIO is 0.32, minimum is 1.00",
            "Ratio insuffisant : 0,32, le tracker en exige 1,00. Partagez avant de télécharger à nouveau." },
        ReadableCase { "RatioAfterAStatusCode", "403: ratio 0.5 below 0.8",
            "Ratio insuffisant : 0,50, le tracker en exige 0,80. Partagez avant de télécharger à nouveau." },
        ReadableCase { "RatioWithOneNumber", "ratio too low (403)",
            "Le tracker refuse l'annonce (403) — cette source demande sans doute un compte." },
        ReadableCase { "RatioSecondZero", "ratio 0.5 of 0", "Le tracker répond : ratio 0.5 of 0" },
        ReadableCase { "Forbidden", "FORBIDDEN",
            "Le tracker refuse l'annonce (403) — cette source demande sans doute un compte." },
        ReadableCase { "ConnectionBefore404", "Connection failed: 404",
            "Tracker injoignable — la source est peut‑être hors service." },
        ReadableCase { "CouldNotConnect", "Could not connect to tracker",
            "Tracker injoignable — la source est peut‑être hors service." },
        ReadableCase {
            "Unregistered", "Unregistered torrent", "Publication inconnue du tracker — elle a été retirée." },
        ReadableCase { "NotFound", "Tracker gave HTTP response code 404", "Tracker introuvable (404)." },
        ReadableCase { "Other", "Torrent Not Authorized", "Le tracker répond : Torrent Not Authorized" }),
    [](const testing::TestParamInfo<ReadableCase>& info) { return std::string(info.param.name); });

TEST(TrackerMessage, RatioShortfallReadsTheFirstTwoRatios)
{
    EXPECT_EQ(TrackerMessage::ratioShortfall("Ratio 0.32 / 1.00"), std::optional<RatioAlert>({ 0.32, 1.0 }));
    // The lone dot and 1.2.3 are no numbers and are passed over, which leaves 0.7 and 2.
    EXPECT_EQ(TrackerMessage::ratioShortfall("ratio . 1.2.3 0.7 2"), std::optional<RatioAlert>({ 0.7, 2.0 }));
    EXPECT_FALSE(TrackerMessage::ratioShortfall("share 0.32 / 1.00"));
    EXPECT_FALSE(TrackerMessage::ratioShortfall("ratio 0.5"));
    EXPECT_FALSE(TrackerMessage::ratioShortfall("ratio 0.5 0"));
}

TEST(TrackerMessage, AllUnreachableNeedsAFailureAndEveryFailureANetworkOne)
{
    EXPECT_FALSE(TrackerMessage::allUnreachable({}));
    EXPECT_FALSE(TrackerMessage::allUnreachable({ "", "" }));
    EXPECT_FALSE(TrackerMessage::allUnreachable({ "Success", "SUCCESS", "success" }));
    // The empty string and the success are passed over; the two messages left are both network
    // failures. One failure of another sort, as in the next line, turns the answer false.
    EXPECT_TRUE(TrackerMessage::allUnreachable({ "Connection refused", "", "success", "Tracker timed out" }));
    EXPECT_FALSE(TrackerMessage::allUnreachable({ "Connection refused", "Tracker timed out", "Unregistered torrent" }));
    EXPECT_TRUE(TrackerMessage::allUnreachable({ "bad DNSSEC answer" }));
    EXPECT_TRUE(TrackerMessage::isUnreachable("Could not connect to tracker"));
}
