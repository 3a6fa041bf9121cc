#include "Platform/Trash.h"

#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// The working folder of the test while it lives: Qt's failure lands there.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QString& path)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString m_previous;
};

void write(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("film");
}

class TrashTest : public testing::Test
{
protected:
    TestSandbox sandbox;
    QTemporaryDir working;
    WorkingFolder inWorking { working.path() };
    QString film = sandbox.path(u"Films/Amélie.mkv"_s);
    QString folder = sandbox.path(u"Films/Dune (2021)/dune.mkv"_s).section(u'/', 0, -2);
};

} // namespace

TEST_F(TrashTest, AFileAndAFolderGoToTheUsersTrash)
{
    write(film);
    write(folder + u"/dune.mkv"_s);

    EXPECT_TRUE(Trash::moveToTrash(film));
    EXPECT_TRUE(Trash::moveToTrash(folder));

    EXPECT_FALSE(QFile::exists(film));
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_TRUE(QFile::exists(sandbox.dataHome() + u"/Trash/files/Amélie.mkv"_s));
    EXPECT_TRUE(QFile::exists(sandbox.dataHome() + u"/Trash/files/Dune (2021)/dune.mkv"_s));
}

// Where no Trash can be made, Qt moved the entry into the working folder and said it was done.
TEST_F(TrashTest, WithoutATrashAnEntryStaysWhereItWas)
{
    write(film);
    write(folder + u"/dune.mkv"_s);
    write(sandbox.dataHome() + u"/Trash"_s); // a file where the Trash folder should be

    EXPECT_FALSE(Trash::moveToTrash(film));
    EXPECT_FALSE(Trash::moveToTrash(folder));

    EXPECT_TRUE(QFile::exists(film));
    EXPECT_TRUE(QFile::exists(folder + u"/dune.mkv"_s));
    EXPECT_EQ(QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The user's own folders named as the Trash's keep what they hold.
TEST_F(TrashTest, AWorkingFolderOfTheSameNamesKeepsItsOwnFiles)
{
    write(film);
    write(sandbox.dataHome() + u"/Trash"_s);
    ASSERT_TRUE(QDir(working.path()).mkdir(u"files"_s));
    write(working.filePath(u"files/notes.txt"_s));

    EXPECT_FALSE(Trash::moveToTrash(film));

    EXPECT_TRUE(QFile::exists(film));
    EXPECT_TRUE(QFile::exists(working.filePath(u"files/notes.txt"_s)));
}
