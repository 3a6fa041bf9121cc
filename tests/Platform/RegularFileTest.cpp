#include "Platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class RegularFileTest : public ::testing::Test
{
protected:
    QString written(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_F(RegularFileTest, ReadsARegularFileUpToTheCapAndNoFurther)
{
    const QByteArray bytes(100, 'x');
    const QString path = written("cent.srt", bytes);

    EXPECT_EQ(RegularFile::readAtMost(path, 100), bytes);
    EXPECT_EQ(RegularFile::readAtMost(path, 99), RegularFile::Refusal::tooLarge);
    EXPECT_EQ(RegularFile::readAtMost(written("vide.srt", {}), 0), QByteArray());
}

TEST_F(RegularFileTest, RefusesWhatIsNotARegularFileWithoutWaitingOnIt)
{
    // A named pipe with no writer: opening it to read in the usual way would wait for one.
    const QString pipe = m_folder.filePath("tube.srt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    EXPECT_EQ(RegularFile::readAtMost(pipe, 1024), RegularFile::Refusal::notRegular);
    EXPECT_EQ(RegularFile::readAtMost("/dev/zero", 1024), RegularFile::Refusal::notRegular);
    EXPECT_EQ(RegularFile::readAtMost(m_folder.path(), 1024), RegularFile::Refusal::notRegular);
    EXPECT_EQ(RegularFile::readAtMost(m_folder.filePath("absent.srt"), 1024), RegularFile::Refusal::unreadable);
}

TEST_F(RegularFileTest, CountsTheBytesReadNotTheSizeMeasured)
{
    // A kernel's file says it is empty and holds more, as a file that grows after it was measured.
    const QString status = QStringLiteral("/proc/self/status");
    ASSERT_EQ(QFileInfo(status).size(), 0);

    EXPECT_EQ(RegularFile::readAtMost(status, 64), RegularFile::Refusal::tooLarge);
    const Result<QByteArray, RegularFile::Refusal> whole = RegularFile::readAtMost(status, 1 << 20);
    ASSERT_TRUE(whole.ok());
    EXPECT_TRUE(whole->startsWith("Name:"));
}

} // namespace
