#include "Services/Playback/MatroskaCues.h"

#include "GeneratedFiles.h"
#include "MatroskaBytes.h"
#include "NamedPipe.h"
#include "Platform/OutsideReading.h"
#include "PlaybackFixtures.h"
#include "Services/Playback/MatroskaIds.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Span = MatroskaCues::Span;
using Kind = MatroskaCues::Kind;
using MatroskaBytes::First;

/// Bytes the calling thread has read from files so far, as the kernel counts them.
qint64 bytesReadHere()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

/// `count` copies of `link`.
QList<int> links(int count, int link)
{
    return QList<int>(count, link);
}

class MatroskaCuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const std::string missing = PlaybackFixtures::unavailable(); !missing.empty())
            FAIL() << missing;
    }
};

// Tracks numbered as libVLC numbers them: by track number from 0, pictures and sound included. The
// sound's encoder delay moves the whole film a fraction of a second later.
TEST_F(MatroskaCuesTest, ListsEachSubtitleCueWithItsEndAtItsTracksPlace)
{
    const MatroskaCues gaps = MatroskaCues::read(PlaybackFixtures::path("Gaps.mkv"));
    EXPECT_EQ(gaps.spans().keys(), QList<int> { 2 });
    const QList<Span> cues = gaps.spans().value(2);
    ASSERT_EQ(cues.size(), 2);
    EXPECT_GE(cues[0].start, 1.0);
    EXPECT_LT(cues[0].start, 1.2);
    EXPECT_NEAR(cues[0].end - cues[0].start, 3, 0.001);
    EXPECT_NEAR(cues[1].start - cues[0].start, 13, 0.001);
    EXPECT_NEAR(cues[1].end - cues[1].start, 12, 0.001);
    EXPECT_EQ(gaps.kinds(), (QList<Kind> { Kind::Video, Kind::Audio, Kind::Subtitle }));

    // Pictures, two sounds, then the subtitle.
    const MatroskaCues film = MatroskaCues::read(PlaybackFixtures::path("Film.mkv"));
    EXPECT_EQ(film.spans().keys(), QList<int> { 3 });
    EXPECT_EQ(film.kinds(), (QList<Kind> { Kind::Video, Kind::Audio, Kind::Audio, Kind::Subtitle }));
}

TEST_F(MatroskaCuesTest, SaysWhetherACueIsUnderWayAtAMomentAndWhenTheNextStarts)
{
    const MatroskaCues gaps = MatroskaCues::read(PlaybackFixtures::path("Gaps.mkv"));
    const QList<Span> cues = gaps.spans().value(2);
    ASSERT_EQ(cues.size(), 2);
    struct Moment
    {
        double seconds;
        bool underWay;
        std::optional<double> last;
        std::optional<double> next;
    };
    const Moment moments[] = { { cues[0].start - 0.5, false, std::nullopt, cues[0].start },
        { cues[0].start, true, cues[0].start, cues[1].start },
        { cues[0].end - 0.1, true, cues[0].start, cues[1].start }, { cues[0].end, false, cues[0].start, cues[1].start },
        { (cues[0].end + cues[1].start) / 2, false, cues[0].start, cues[1].start },
        { cues[1].start + 3, true, cues[1].start, std::nullopt }, { cues[1].end, false, cues[1].start, std::nullopt },
        { cues[1].end + 2, false, cues[1].start, std::nullopt } };
    for (const Moment moment : moments) {
        EXPECT_EQ(gaps.underWay(2, moment.seconds), moment.underWay) << moment.seconds;
        EXPECT_EQ(gaps.lastStart(2, moment.seconds), moment.last) << moment.seconds;
        EXPECT_EQ(gaps.nextStart(2, moment.seconds), moment.next) << moment.seconds;
    }
    for (const int place : { 0, 3 }) { // the pictures' track; a subtitle file added later
        EXPECT_EQ(gaps.underWay(place, 17), std::nullopt) << place;
        EXPECT_EQ(gaps.lastStart(place, 17), std::nullopt) << place;
        EXPECT_EQ(gaps.nextStart(place, 2), std::nullopt) << place;
    }
}

// A key frame every ten seconds, which the index lists as the muxer wrote them.
TEST_F(MatroskaCuesTest, SaysWhereThePicturesLastKeyFrameIsBeforeAMoment)
{
    const MatroskaCues gaps = MatroskaCues::read(PlaybackFixtures::path("Gaps.mkv"));
    const QList<double> keys = gaps.keyFrames();
    ASSERT_EQ(keys.size(), 3);
    for (int index = 0; index < keys.size(); ++index)
        EXPECT_NEAR(keys[index], 10.0 * index, 0.2) << index;

    const struct
    {
        double seconds;
        std::optional<double> last;
    } moments[] = { { keys[0], keys[0] }, { 9.9, keys[0] }, { keys[1], keys[1] }, { 17, keys[1] }, { 29, keys[2] } };
    for (const auto& moment : moments)
        EXPECT_EQ(gaps.lastKeyFrame(moment.seconds), moment.last) << moment.seconds;
    EXPECT_EQ(gaps.lastKeyFrame(keys[0] - 0.01), std::nullopt);
}

// A film still downloading has no index yet; a damaged file or another format says nothing.
TEST_F(MatroskaCuesTest, KnowsNothingWhereTheFileDoesNotSay)
{
    QTemporaryDir dir;
    QFile whole(PlaybackFixtures::path("Gaps.mkv"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile half(dir.filePath("Partiel.mkv"));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(whole.read(whole.size() / 2));
    half.close();

    for (const QString& path : { half.fileName(), PlaybackFixtures::path("Corrupt.mkv"),
             PlaybackFixtures::path("Film.fr.srt"), dir.filePath("absent.mkv") }) {
        const MatroskaCues cues = MatroskaCues::read(path);
        EXPECT_TRUE(cues.spans().isEmpty()) << path.toStdString();
        EXPECT_TRUE(cues.kinds().isEmpty()) << path.toStdString();
        EXPECT_EQ(cues.underWay(2, 17), std::nullopt) << path.toStdString();
    }
}

// A film is outside data: however its seek heads point at one another, its reading reads each
// place once, and one seek head besides the first.
TEST_F(MatroskaCuesTest, ReadsEachPlaceOnceAndOneSeekHeadBesidesTheFirst)
{
    QList<int> others;
    for (int index = 0; index < 2000; ++index)
        others.append(index);
    using MatroskaBytes::SeekHead;
    const struct
    {
        const char* name;
        MatroskaBytes::SeekHead first;
        QList<SeekHead> tails;
        bool cuesKnown;
    } cases[] = {
        { "une table qui se désigne 2 000 fois", { links(2000, First), true }, {}, true },
        { "une table qui en désigne 2 000 autres", { others, true }, QList<SeekHead>(2000), true },
        { "deux tables qui se désignent l'une l'autre", { { 0 }, false }, { { links(2000, First), true } }, true },
        { "la table de la fin désigne l'index", { { 0 }, false }, { { {}, true } }, true },
        { "une troisième table désigne l'index", { { 0 }, false }, { { { 1 }, false }, { {}, true } }, false },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        MatroskaBytes::Film film;
        film.cues = MatroskaBytes::regularCues(3);
        film.first = c.first;
        film.tails = c.tails;
        const QByteArray bytes = film.bytes();
        const QString path = dir.filePath(QStringLiteral("%1.mkv").arg(c.name));
        ASSERT_TRUE(GeneratedFiles::write(path, bytes));

        const qint64 before = bytesReadHere();
        const MatroskaCues cues = MatroskaCues::read(path);
        const qint64 read = bytesReadHere() - before;

        ASSERT_GE(before, 0) << "the kernel counts no thread's reads here";
        EXPECT_LE(read, 2 * bytes.size() + 4096) << c.name;
        EXPECT_EQ(cues.spans().value(1).size(), c.cuesKnown ? 3 : 0) << c.name;
    }
}

/// The index read from `film`'s bytes in memory.
MatroskaCues readFrom(const MatroskaBytes::Film& film)
{
    const QByteArray bytes = film.bytes();
    return MatroskaCues::read(MatroskaCues::Source { bytes.size(), MatroskaBytes::reader(bytes) });
}

// The seek head's entries are capped too: a muxer lists its handful of places first.
TEST_F(MatroskaCuesTest, ReadsNoSeekEntryPastTheCap)
{
    MatroskaBytes::Film film;
    film.cues = MatroskaBytes::regularCues(3);
    film.tails = { { {}, true } };
    // The first lists the film's information and tracks, then `entries` naming itself, then the
    // seek head at the end, which lists the index.
    for (const int entries : { MatroskaCues::MostSeekEntries - 3, MatroskaCues::MostSeekEntries - 2 }) {
        film.first = { links(entries, First) + QList<int> { 0 }, false };

        const bool known = !readFrom(film).spans().isEmpty();

        EXPECT_EQ(known, entries + 3 <= MatroskaCues::MostSeekEntries) << entries;
    }
}

// One past the cap on what the index lists, the pictures' key frames counted with the cues: the
// cues of thirty tracks fit, an index past them is not a film's.
TEST_F(MatroskaCuesTest, KnowsNothingOfAnIndexOfMoreEntriesThanAFilms)
{
    const struct
    {
        qsizetype cues;
        qsizetype keyFrames;
    } counts[] = { { MatroskaCues::MostCues, 0 }, { MatroskaCues::MostCues + 1, 0 }, { MatroskaCues::MostCues - 2, 2 },
        { MatroskaCues::MostCues - 2, 3 } };
    for (const auto& count : counts) {
        MatroskaBytes::Film film;
        film.cues = MatroskaBytes::regularCues(int(count.cues), 3, 2);
        for (qsizetype key = 0; key < count.keyFrames; ++key)
            film.cues.append({ 1, quint64(key) * 1000, std::nullopt });

        const MatroskaCues cues = readFrom(film);

        const bool known = count.cues + count.keyFrames <= MatroskaCues::MostCues;
        EXPECT_EQ(cues.underWay(1, 1.0).has_value(), known) << count.cues << " + " << count.keyFrames;
        EXPECT_EQ(cues.keyFrames().size(), known ? count.keyFrames : 0);
    }
}

// Each element the reading meets is a step of its budget: an index of millions of empty elements,
// within the size cap, is given up within the allowance of an outside reading, where a real index
// is read.
TEST_F(MatroskaCuesTest, AnIndexOfMillionsOfEmptyElementsRunsOutOfItsAllowance)
{
    MatroskaBytes::Film real;
    real.cues = MatroskaBytes::regularCues(3);
    MatroskaBytes::Film hostile = real;
    hostile.index = MatroskaBytes::element(MatroskaIds::Void, {}).repeated(4'500'000);
    ASSERT_LT(hostile.index->size(), MatroskaCues::MostIndexBytes);

    for (const MatroskaBytes::Film* film : { &real, &hostile }) {
        QFuture<std::optional<MatroskaCues>> reading
            = OutsideReading::run([film] { return readFrom(*film); }, OutsideReading::Lane::shared);

        EXPECT_EQ(reading.result().has_value(), film == &real);
    }
}

// Cues that overlap show as one span: the moment inside a long cue after a short one ended within
// it is under way, which a search by start alone would miss.
TEST_F(MatroskaCuesTest, CuesThatOverlapAreJoinedInOrderOfTime)
{
    MatroskaBytes::Film film;
    film.cues = { { 2, 20000, 1000 }, { 2, 1000, 10000 }, { 2, 2000, 1000 }, { 2, 30000, 0 } };

    const MatroskaCues cues = readFrom(film);

    EXPECT_EQ(cues.spans().value(1), (QList<Span> { { 1, 11 }, { 20, 21 } }));
    const struct
    {
        double seconds;
        bool underWay;
    } moments[] = { { 0.5, false }, { 1, true }, { 2.5, true }, { 5, true }, { 11, false }, { 20.5, true },
        { 21, false }, { 30, false } };
    for (const auto& moment : moments)
        EXPECT_EQ(cues.underWay(1, moment.seconds), moment.underWay) << moment.seconds;
}

// A named pipe where the film was is not read: opening it in the usual way would wait for ever.
TEST_F(MatroskaCuesTest, ANamedPipeAtTheFilmsPlaceIsNotWaitedFor)
{
    QTemporaryDir dir;
    const NamedPipe pipe(dir.filePath(QStringLiteral("Tube.mkv")));
    ASSERT_TRUE(pipe.made());
    MatroskaCues cues;

    EXPECT_TRUE(pipe.endsWithoutAWriter([&] { cues = MatroskaCues::read(pipe.path()); }));
    EXPECT_TRUE(cues.spans().isEmpty());
}

} // namespace
