/*
 * Checks that ensure() leaves a folder with mode 0700, whether it was missing or too open, and
 * refuses a link or a plain file in its place. The fixture's tests share one path inside a fresh
 * temporary folder, and nothing stands there until the test or ensure() makes it.
 */
#include "Platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat status
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &status);
    // lstat describes a link itself rather than its target. The mask drops the file type but keeps
    // setuid, setgid and sticky, so a stray one also fails a comparison with 0700.
    return status.st_mode & 07777;
}

class PrivateFolderTest : public testing::Test
{
protected:
    QTemporaryDir root;
    // Built from root, so it must stay declared after it.
    QString folder = root.filePath(u"vimbo-1000"_s);
};

TEST_F(PrivateFolderTest, AMissingFolderIsMadeForItsOwnerOnly)
{
    ASSERT_TRUE(PrivateFolder::ensure(folder));

    EXPECT_EQ(modeOf(folder), mode_t(0700));
}

TEST_F(PrivateFolderTest, AnOwnFolderOpenToOthersIsNarrowed)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0777);

    ASSERT_TRUE(PrivateFolder::ensure(folder));

    EXPECT_EQ(modeOf(folder), mode_t(0700));
}

TEST_F(PrivateFolderTest, ALinkOrAFileInItsPlaceIsRefused)
{
    const QString target = root.filePath(u"ailleurs"_s);
    QDir().mkpath(target);
    ::chmod(QFile::encodeName(target).constData(), 0755);
    ASSERT_TRUE(QFile::link(target, folder));
    QFile file(root.filePath(u"fichier"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));

    EXPECT_FALSE(PrivateFolder::ensure(folder));
    EXPECT_FALSE(PrivateFolder::ensure(file.fileName()));
    EXPECT_EQ(modeOf(target), mode_t(0755)); // nothing done through the link
    EXPECT_TRUE(PrivateFolder::isSymbolicLink(folder));
}

TEST(PrivateFolder, TheTemporaryFolderIsNamedAfterTheUser)
{
    EXPECT_EQ(PrivateFolder::temporary(), QDir::tempPath() + u"/vimbo-"_s + QString::number(::geteuid()));
}

} // namespace
