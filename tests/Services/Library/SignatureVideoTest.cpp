#include "Services/Library/SignatureVideo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using SignatureVideo::Verdict;

namespace {

struct HeaderCase
{
    const char* label;
    QByteArray bytes;
    Verdict expected;
};

std::ostream& operator<<(std::ostream& out, const HeaderCase& c)
{
    return out << c.label << " (" << c.bytes.size() << " bytes)";
}

QByteArray padded(QByteArray start, qsizetype size = 32, char fill = '\x11')
{
    start.append(QByteArray(std::max<qsizetype>(size - start.size(), 0), fill));
    return start;
}

const HeaderCase HeaderCases[] = {
    { "Matroska", padded(QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81", 8)), Verdict::Video },
    { "Avi",
        padded(QByteArray("RIFF\x24\x00\x00\x00"
                          "AVI LIST",
            16)),
        Verdict::Video },
    { "Mp4",
        padded(QByteArray("\x00\x00\x00\x20"
                          "ftypisom",
            12)),
        Verdict::Video },
    { "QuickTime",
        padded(QByteArray("\x00\x00\x00\x14"
                          "ftypqt  ",
            12)),
        Verdict::Video },
    { "ThreeGp",
        padded(QByteArray("\x00\x00\x00\x18"
                          "ftyp3gp4",
            12)),
        Verdict::Video },
    { "MpegProgramStream", padded(QByteArray("\x00\x00\x01\xBA\x44", 5)), Verdict::Video },
    { "StartCodeAfterZeros", padded(QByteArray("\x00\x00\x01", 3), 12, '\0'), Verdict::Video },
    { "TransportStream", padded(QByteArray("\x47\x40\x00\x10", 4)), Verdict::Video },
    { "GifTakenForTransportStream", padded(QByteArray("GIF89a")), Verdict::Video },
    { "FlashVideo", padded(QByteArray("FLV\x01\x05", 5)), Verdict::Video },
    { "Asf", padded(QByteArray("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8)), Verdict::Video },
    { "Ogg", padded(QByteArray("OggS\x00\x02", 6)), Verdict::Video },
    { "ExactlyTwelveBytes", padded(QByteArray("OggS"), 12), Verdict::Video },
    // Near misses.
    { "EbmlOffByOneByte", padded(QByteArray("\x1A\x45\xDF\xA2", 4)), Verdict::Inconnu },
    { "FtypOneByteEarly",
        padded(QByteArray("\x00\x00\x00"
                          "ftypisom",
            11)),
        Verdict::Inconnu },
    { "RiffLowerCase", padded(QByteArray("riff")), Verdict::Inconnu },
    { "FlashVideoVersionTwo", padded(QByteArray("FLV\x02", 4)), Verdict::Inconnu },
    { "NotAStartCode", padded(QByteArray("\x00\x00\x02", 3)), Verdict::Inconnu },
    { "AsfThreeBytes", padded(QByteArray("\x30\x26\xB2\x76", 4)), Verdict::Inconnu },
    { "PlainText", QByteArray("Bonjour tout le monde"), Verdict::Inconnu },
    { "AllocatedNotWritten", QByteArray(4096, '\0'), Verdict::Vide },
    { "ElevenBytesOfMatroska", QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7", 11), Verdict::Vide },
    { "FiveBytes", QByteArray("OggS\x00", 5), Verdict::Vide },
    { "Empty", QByteArray(), Verdict::Vide },
};

class SignatureVideoHeaders : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(SignatureVideoHeaders, FileGetsItsVerdict)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fichier.mkv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    file.close();

    EXPECT_EQ(SignatureVideo::examiner(path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Headers, SignatureVideoHeaders, ::testing::ValuesIn(HeaderCases),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.label); });

TEST(SignatureVideo, VerdictNeedsTwelveBytes)
{
    EXPECT_EQ(SignatureVideo::verdict(QByteArrayView("\x1A\x45\xDF\xA3", 4)), Verdict::Vide);
    EXPECT_EQ(SignatureVideo::verdict(QByteArrayView("\x1A\x45\xDF\xA3\0\0\0\0\0\0\0\0", 12)), Verdict::Video);
    EXPECT_EQ(SignatureVideo::verdict(QByteArrayView("\0\0\0\0\0\0\0\0\0\0\0\0", 12)), Verdict::Vide);
}

TEST(SignatureVideo, PathsThatAreNotReadableFiles)
{
    QTemporaryDir dir;
    EXPECT_EQ(SignatureVideo::examiner(dir.filePath(QStringLiteral("absent.mkv"))), Verdict::Illisible);
    EXPECT_EQ(SignatureVideo::examiner(dir.path()), Verdict::Illisible);

    // A named pipe with no writer must not hold the caller.
    const QString pipe = dir.filePath(QStringLiteral("tube.mkv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(SignatureVideo::examiner(pipe), Verdict::Illisible);
}

TEST(SignatureVideo, FileWithoutReadPermission)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prive.mkv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7\x81", 12));
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::WriteOwner));

    EXPECT_EQ(SignatureVideo::examiner(path), Verdict::Illisible);
}

} // namespace
