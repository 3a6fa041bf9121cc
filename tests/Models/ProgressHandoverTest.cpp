#include "Models/ProgressHandover.h"

#include "Models/TitleIdentity.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace progress_handover {

const QDateTime Monday(QDate(2026, 3, 2), QTime(20, 0), Qt::UTC);
const QDateTime Tuesday(QDate(2026, 3, 3), QTime(21, 0), Qt::UTC);

/// A file of the film: "W" a whole encode, "P1", "P2"… its parts; the size stands for its length.
VideoFile fileOf(const QString& id, qint64 size)
{
    VideoFile file { .id = id, .mediaID = u"M"_s, .path = u"/films/"_s + id, .filename = id + u".mkv"_s, .size = size };
    if (id.contains(u'P'))
        file.part = id.back().digitValue();
    return file;
}

/// How far a file was seen; a position of -1 means no record.
struct Seen
{
    const char* file;
    double position = -1;
    double duration = 0;
    bool watched = false;
    qint64 playCount = 0;
};

ProgressHandover::Leaving leavingOf(const Seen& seen, const QDateTime& playedAt)
{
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
    QList<std::pair<const char*, qint64>> arriving; ///< file and size
    QList<Seen> expected; ///< in the order given back
};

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
        if (file.file.id == fileID)
            return file.progress->lastPlayedAt;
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
    for (const Seen& seen : c.leaving)
        leaving.append(leavingOf(seen, leaving.size() % 2 ? Tuesday : Monday));
    QList<VideoFile> arriving;
    for (const auto& [name, size] : c.arriving)
        arriving.append(fileOf(QString::fromUtf8(name), size));

    const QList<PlaybackProgress> records = ProgressHandover::handedOver(leaving, arriving);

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

INSTANTIATE_TEST_SUITE_P(Copies, ProgressHandoverTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<Handover>& info) { return "case" + std::to_string(info.index); });

} // namespace progress_handover

namespace progress_handover {

/// An episode's file: "E2a" is a copy of episode 2 of season 1; "X" a file without a number.
VideoFile episodeOf(const QString& id)
{
    VideoFile file { .id = id, .mediaID = u"S"_s, .path = u"/séries/"_s + id, .filename = id + u".mkv"_s };
    if (id.startsWith(u'E')) {
        file.season = 1;
        file.episode = id.at(1).digitValue();
    }
    return file;
}

ProgressHandover::Leaving leavingEpisode(const QString& id, std::optional<std::pair<double, bool>> seen)
{
    const VideoFile file = episodeOf(id);
    if (!seen)
        return { file, std::nullopt };
    return { file, PlaybackProgress { file.id, file.mediaID, seen->first, 2700, seen->second, 1, Monday } };
}

// Each episode's copy that takes another's place takes the record of its episode's copy seen
// furthest, as it is; a copy of another episode, or of none, takes nothing.
TEST(ProgressHandover, EachEpisodeGoesToACopyOfThatEpisode)
{
    const struct
    {
        const char* what;
        QList<ProgressHandover::Leaving> leaving;
        QStringList taking;
        QList<std::pair<QString, double>> taken; ///< the file and the position it takes
    } cases[] = {
        { "a watched episode replaced", { leavingEpisode(u"E1a"_s, std::pair(2700.0, true)) }, { u"E1b"_s },
            { { u"E1b"_s, 2700 } } },
        { "two copies leaving, the one seen further",
            { leavingEpisode(u"E1a"_s, std::pair(600.0, false)), leavingEpisode(u"E1b"_s, std::pair(1200.0, false)) },
            { u"E1c"_s }, { { u"E1c"_s, 1200 } } },
        { "another episode's copy", { leavingEpisode(u"E1a"_s, std::pair(2700.0, true)) }, { u"E2a"_s }, {} },
        { "nothing seen of it", { leavingEpisode(u"E1a"_s, std::nullopt) }, { u"E1b"_s }, {} },
        { "files without a number", { leavingEpisode(u"Xa"_s, std::pair(2700.0, true)) }, { u"Xb"_s }, {} },
        { "two episodes replaced at once",
            { leavingEpisode(u"E1a"_s, std::pair(2700.0, true)), leavingEpisode(u"E2a"_s, std::pair(300.0, false)) },
            { u"E2b"_s, u"E1b"_s }, { { u"E2b"_s, 300 }, { u"E1b"_s, 2700 } } },
    };
    for (const auto& c : cases) {
        QList<VideoFile> taking;
        for (const QString& id : c.taking)
            taking.append(episodeOf(id));

        const QList<PlaybackProgress> records = ProgressHandover::handedOverEpisodes(c.leaving, taking,
            [](const VideoFile& file) { return TitleIdentity::episodeKey(file.season, file.episode); });

        QList<std::pair<QString, double>> taken;
        for (const PlaybackProgress& record : records) {
            taken.append({ record.fileID, record.position });
            EXPECT_EQ(record.mediaID, u"S"_s) << c.what;
        }
        EXPECT_EQ(taken, c.taken) << c.what;
    }
}

} // namespace progress_handover
