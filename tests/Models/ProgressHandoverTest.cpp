/*
 * Checks how viewing records pass from files that leave to the files that take their place. For
 * films, each row of a table is turned into leaving files with their records and into arriving
 * files, and what handedOver returns is compared with the row field by field and in order. Play
 * dates are not in the table: the test gives them by position, and lastPlayOf works out which one
 * is due. Episodes have their own test, where a record passes only to a copy of the same episode.
 */
#include "Models/ProgressHandover.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace progress_handover {

// Two different days, so that a record carrying the wrong file's last play fails.
const QDateTime Monday(QDate(2026, 3, 2), QTime(20, 0), Qt::UTC);
const QDateTime Tuesday(QDate(2026, 3, 3), QTime(21, 0), Qt::UTC);

/// A file of the film: "W" a whole encode, "P1", "P2"… its parts; the size stands for its length.
VideoFile fileOf(const QString& id, qint64 size)
{
    VideoFile file { .id = id, .mediaID = u"M"_s, .path = u"/films/"_s + id, .filename = id + u".mkv"_s, .size = size };
    // Only the last character is read, so a part's number must be a single digit: "P2" gives part
    // 2. The "W" files keep no part.
    if (id.contains(u'P'))
        file.part = id.back().digitValue();
    return file;
}

/// How far a file was seen; a position of -1 means no record.
struct Seen
{
    const char* file;
    // Naming the file alone, as in { "P2" }, leaves this default. A position of 0 is still a
    // record, as for the part marked seen without a length.
    double position = -1;
    // 0 stands for a length that is not known.
    double duration = 0;
    bool watched = false;
    qint64 playCount = 0;
};

ProgressHandover::Leaving leavingOf(const Seen& seen, const QDateTime& playedAt)
{
    // All leaving files get the same size, so the lengths the cases expect can come only from the
    // records' durations and the arriving sizes.
    const VideoFile file = fileOf(QString::fromUtf8(seen.file), 1);
    if (seen.position < 0)
        return { file, std::nullopt };
    return { file,
        PlaybackProgress {
            file.id, file.mediaID, seen.position, seen.duration, seen.watched, seen.playCount, playedAt } };
}

struct Handover
{
    const char* what;
    QList<Seen> leaving;
    // Sizes share a whole encode's length out among its parts: with 3 and 4, a length of 7000
    // gives 3000 and 4000.
    QList<std::pair<const char*, qint64>> arriving; ///< file and size
    // A file that takes nothing over has no entry. Parts come back in part order, even when P2
    // arrives before P1.
    QList<Seen> expected; ///< in the order given back
};

// Parts add up in part order, whatever order they leave in: part 1 watched for 3000 and part 2 at
// 1000 of 4000 give 4000 of 7000. The lowest play count is kept, so 2 and 1 give 1, and a part
// never played gives 0. One unknown length leaves the whole's length at 0. The other way round,
// 4000 of 7000 is past part 1's 3000, so part 1 becomes watched and part 2 stands at 1000.
const Handover Cases[] = {
    { "a larger copy of a watched film", { { "W1", 6000, 6000, true, 2 } }, { { "W2", 9 } },
        { { "W2", 6000, 6000, true, 2 } } },
    { "a larger copy of a film half seen", { { "W1", 3000, 6000, false, 1 } }, { { "W2", 9 } },
        { { "W2", 3000, 6000, false, 1 } } },
    { "a copy of a film never played", { { "W1" } }, { { "W2", 9 } }, {} },
    { "a whole encode for two parts watched, one twice",
        { { "P1", 3000, 3000, true, 2 }, { "P2", 4000, 4000, true, 1 } }, { { "W", 9 } },
        { { "W", 7000, 7000, true, 1 } } },
    { "a whole encode for part 1 watched and part 2 begun",
        { { "P2", 1000, 4000, false, 1 }, { "P1", 3000, 3000, true, 1 } }, { { "W", 9 } },
        { { "W", 4000, 7000, false, 1 } } },
    { "a whole encode for part 1 half seen", { { "P1", 1500, 3000, false, 1 }, { "P2" } }, { { "W", 9 } },
        { { "W", 1500, 0, false, 0 } } },
    { "a whole encode for part 1 marked seen without a length and part 2 begun",
        { { "P1", 0, 0, true, 1 }, { "P2", 1000, 4000, false, 1 } }, { { "W", 9 } }, { { "W", 0, 0, false, 1 } } },
    { "parts for a whole encode watched three times", { { "W", 7000, 7000, true, 3 } }, { { "P1", 3 }, { "P2", 4 } },
        { { "P1", 3000, 3000, true, 3 }, { "P2", 4000, 4000, true, 3 } } },
    { "parts for a whole encode begun past part 1's share", { { "W", 4000, 7000, false, 1 } },
        { { "P2", 4 }, { "P1", 3 } }, { { "P1", 3000, 3000, true, 1 }, { "P2", 1000, 4000, false, 1 } } },
    { "parts for a whole encode begun within part 1's share", { { "W", 1000, 7000, false, 1 } },
        { { "P1", 3 }, { "P2", 4 } }, { { "P1", 1000, 3000, false, 1 } } },
    { "parts for a whole encode of unknown length", { { "W", 120, 0, false, 1 } }, { { "P1", 3 }, { "P2", 4 } },
        { { "P1", 0, 0, false, 1 } } },
    { "two copies leaving for one, the one seen second", { { "W1" }, { "W2", 6000, 6000, true, 1 } }, { { "W3", 9 } },
        { { "W3", 6000, 6000, true, 1 } } },
    { "a copy of part 2 alone", { { "P2", 1000, 4000, false, 1 } }, { { "P2", 9 } },
        { { "P2", 1000, 4000, false, 1 } } },
    { "the parts of another release, each on its part",
        { { "P1", 3000, 3000, true, 2 }, { "P2", 1000, 4000, false, 1 } }, { { "P1", 4 }, { "P2", 5 } },
        { { "P1", 3000, 3000, true, 2 }, { "P2", 1000, 4000, false, 1 } } },
};

/// The last play a record takes over: its own part's when it replaces one, else the film's latest.
std::optional<QDateTime> lastPlayOf(const QList<ProgressHandover::Leaving>& leaving, const QString& fileID)
{
    std::optional<QDateTime> latest;
    for (const ProgressHandover::Leaving& file : leaving) {
        if (!file.progress)
            continue;
        // Returning at once lets a part's own date win over a later one: with P1 played on Monday
        // and P2 on Tuesday, the new P1 keeps Monday. A "W" that replaces parts matches no id here
        // and goes on to the latest date.
        if (file.file.id == fileID)
            return file.progress->lastPlayedAt;
        // An empty optional orders before any date, so the first record found replaces it.
        latest = std::max(latest, file.progress->lastPlayedAt);
    }
    return latest;
}

class ProgressHandoverTest : public ::testing::TestWithParam<Handover>
{
};

void PrintTo(const Handover& c, std::ostream* out)
{
    *out << c.what;
}

TEST_P(ProgressHandoverTest, WhatWasSeenGoesWithTheFilm)
{
    const Handover& c = GetParam();
    QList<ProgressHandover::Leaving> leaving;
    // The size is read before the append, so the first file listed was played on Monday and the
    // second on Tuesday.
    for (const Seen& seen : c.leaving)
        leaving.append(leavingOf(seen, leaving.size() % 2 ? Tuesday : Monday));
    QList<VideoFile> arriving;
    for (const auto& [name, size] : c.arriving)
        arriving.append(fileOf(QString::fromUtf8(name), size));

    const QList<PlaybackProgress> records = ProgressHandover::handedOver(leaving, arriving);

    // This must stop the test on a mismatch, because the loop uses the records' index to read the
    // expected list.
    ASSERT_EQ(records.size(), c.expected.size()) << c.what;
    for (qsizetype index = 0; index < records.size(); ++index) {
        const PlaybackProgress& record = records.at(index);
        const Seen& expected = c.expected.at(index);
        SCOPED_TRACE(expected.file);
        EXPECT_EQ(record.fileID, QString::fromUtf8(expected.file));
        EXPECT_EQ(record.mediaID, u"M"_s);
        EXPECT_DOUBLE_EQ(record.position, expected.position);
        EXPECT_DOUBLE_EQ(record.duration, expected.duration);
        EXPECT_EQ(record.watched, expected.watched);
        EXPECT_EQ(record.playCount, expected.playCount);
        EXPECT_EQ(record.lastPlayedAt, lastPlayOf(leaving, record.fileID)) << "the last play of what was left";
    }
}

// The descriptions hold spaces, which a test name cannot, so the index names the test and PrintTo
// shows the description.
INSTANTIATE_TEST_SUITE_P(Copies, ProgressHandoverTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<Handover>& info) { return "case" + std::to_string(info.index); });

/// A show's file on its episode: "E1a" and "E1b" are two copies of episode 1.
VideoFile episodeOf(const QString& id, int episode)
{
    return { .id = id,
        .mediaID = u"S"_s,
        .path = u"/series/"_s + id,
        .filename = id + u".mkv"_s,
        .size = 1,
        .season = 1,
        .episode = episode };
}

// An episode's copy takes what was seen of the episode it replaces, as it is, and nothing of the
// others: a new episode arriving as a watched one leaves is not watched.
TEST(ProgressHandoverEpisodes, WhatWasSeenGoesWithTheEpisodeToItsCopy)
{
    const PlaybackProgress watched { u"E1a"_s, u"S"_s, 2600, 2600, true, 2, Monday };
    const PlaybackProgress begun { u"E2a"_s, u"S"_s, 600, 2600, false, 0, Tuesday };
    const QList<ProgressHandover::Leaving> leaving { { episodeOf(u"E1a"_s, 1), watched },
        { episodeOf(u"E2a"_s, 2), begun }, { episodeOf(u"E4a"_s, 4), std::nullopt } };

    // E3 has no leaving counterpart, and E4a leaves with neither a record nor a copy, so neither
    // adds a record to the result.
    const QList<PlaybackProgress> records = ProgressHandover::episodesHandedOver(
        leaving, { episodeOf(u"E1b"_s, 1), episodeOf(u"E3"_s, 3), episodeOf(u"E2b"_s, 2) });

    // The expected records differ from the old ones in the file id alone; position, length, play
    // count and date stay as they were.
    PlaybackProgress firstCopy = watched;
    firstCopy.fileID = u"E1b"_s;
    PlaybackProgress secondCopy = begun;
    secondCopy.fileID = u"E2b"_s;
    EXPECT_EQ(records, (QList<PlaybackProgress> { firstCopy, secondCopy }));
}

} // namespace progress_handover
