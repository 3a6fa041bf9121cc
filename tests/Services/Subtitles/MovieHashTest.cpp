/*
 * Checks that MovieHash adds the file size to the little-endian 64-bit words of the first and last
 * 65,536 bytes, modulo 2^64, and gives the sum as sixteen hex digits. The helpers word() and
 * built() make files that are zero except for chosen words, so each expected sum can be worked out
 * by hand. Other tests hand the two blocks over directly, or check that short files, folders,
 * devices and pipes have no hash.
 */
#include "Services/Subtitles/MovieHash.h"

#include "NamedPipe.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray word(quint64 value)
{
    // The byte order is fixed whatever the machine: word(0x10) is the byte 0x10 followed by seven
    // zeros.
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

/// A file of `size` zero bytes (sparse where the file system allows) with words written at offsets.
QString built(const QTemporaryDir& dir, const char* name, qint64 size, const QList<std::pair<qint64, quint64>>& words)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Sizing first fills the file with zeros. The words are then written inside it and leave the
    // size alone, as 199992 + 8 = 200000 does in the marked file.
    EXPECT_TRUE(file.resize(size));
    for (const auto& [offset, value] : words) {
        file.seek(offset);
        file.write(word(value));
    }
    return path;
}

TEST(MovieHash, ZeroFileOfTwoBlocksHashesToItsSize)
{
    QTemporaryDir dir;
    const auto fingerprint = MovieHash::compute(built(dir, "zeros.mkv", 131072, {}));
    ASSERT_TRUE(fingerprint);
    // The words are zero, so only the size remains: 131072 is 0x20000.
    EXPECT_EQ(fingerprint->hash, "0000000000020000");
    EXPECT_EQ(fingerprint->size, 131072);
}

TEST(MovieHash, FilesTooSmallOrMissingHaveNoHash)
{
    QTemporaryDir dir;
    // One byte short of two blocks of 65,536.
    EXPECT_EQ(MovieHash::compute(built(dir, "short.mkv", 131071, {})), std::nullopt);
    EXPECT_EQ(MovieHash::compute(built(dir, "empty.mkv", 0, {})), std::nullopt);
    EXPECT_EQ(MovieHash::compute(dir.filePath("absent.mkv")), std::nullopt);
    EXPECT_EQ(MovieHash::compute(dir.path()), std::nullopt) << "a folder";
    EXPECT_EQ(MovieHash::compute(QStringLiteral("/dev/zero")), std::nullopt) << "a device";
}

// A named pipe where the film was is not read: opening it in the usual way would wait for ever.
TEST(MovieHash, ANamedPipeAtTheFilmsPlaceIsNotWaitedFor)
{
    QTemporaryDir dir;
    const NamedPipe pipe(dir.filePath("tube.mkv"));
    ASSERT_TRUE(pipe.made());
    // Starts with a value, so that nullopt at the end proves compute() ran and returned.
    std::optional<MovieHash::Fingerprint> fingerprint = MovieHash::Fingerprint {};

    EXPECT_TRUE(pipe.endsWithoutAWriter([&] { fingerprint = MovieHash::compute(pipe.path()); }));
    EXPECT_EQ(fingerprint, std::nullopt);
}

TEST(MovieHash, AddsTheWordsOfTheFirstAndLastBlocksOnly)
{
    QTemporaryDir dir;
    // 200,000 bytes: the tail starts at 134,464; the word just before it is in neither block.
    const QString path = built(dir, "marked.mkv", 200000,
        { { 0, 0x0102030405060708 }, { 65528, 0x10 }, { 65536, 0xDEAD }, { 134456, 0xBEEF }, { 134464, 0x20 },
            { 199992, 0x3000 } });
    const auto fingerprint = MovieHash::compute(path);
    ASSERT_TRUE(fingerprint);
    // The word at 65528 ends the head block, since 65528 + 8 = 65536. 0xDEAD starts right after it
    // and, like 0xBEEF, stays out of the sum.
    const quint64 expected = 200000 + 0x0102030405060708 + 0x10 + 0x20 + 0x3000;
    EXPECT_EQ(fingerprint->hash, QStringLiteral("%1").arg(expected, 16, 16, QLatin1Char('0')));
}

TEST(MovieHash, SumsWrapAroundSixtyFourBits)
{
    const QByteArray head = word(0xFFFFFFFFFFFFFFFF) + QByteArray(65528, '\0');
    const QByteArray tail = word(2) + QByteArray(65528, '\0');
    // 0xFFFFFFFFFFFFFFFF + 2 wraps to 1, and adding 0x20000 for the size gives 0x20001.
    EXPECT_EQ(MovieHash::compute(head, tail, 131072), "0000000000020001");
    EXPECT_EQ(MovieHash::compute(QByteArray(7, '\xFF'), QByteArray(), 1), "0000000000000001")
        << "a block shorter than a word adds nothing";
}

TEST(MovieHash, SparseFileBeyondFourGibibytes)
{
    QTemporaryDir dir;
    // Above 32 bits, so a truncated size would show up as 12345. It is no multiple of 8 either:
    // the words of the tail count from size - 65536, and size - 16 falls on one of them.
    const qint64 size = (qint64(1) << 32) + 12345;
    // built() records a failure when it cannot resize, so a trial file decides beforehand whether
    // to skip.
    QFile probe(dir.filePath("probe"));
    if (!probe.open(QIODevice::WriteOnly) || !probe.resize(size))
        GTEST_SKIP() << "no sparse file of 4 GiB here";
    probe.remove();
    const QString path = built(dir, "large.mkv", size, { { 8, 0x77 }, { size - 16, 0x99 } });

    const auto fingerprint = MovieHash::compute(path);

    ASSERT_TRUE(fingerprint);
    EXPECT_EQ(fingerprint->size, size);
    EXPECT_EQ(fingerprint->hash, QStringLiteral("%1").arg(quint64(size) + 0x77 + 0x99, 16, 16, QLatin1Char('0')));
}

} // namespace
