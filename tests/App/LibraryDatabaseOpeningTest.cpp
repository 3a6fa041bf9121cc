/*
 * Opens the library database in a sandbox and checks the three ways this can end: the normal file,
 * a fallback file in a private folder with a French text saying why, or an error when that folder
 * cannot be used either. Each test first arranges the disk, then calls the fixture's open(), which
 * passes the same two paths each time, and looks at the file chosen, the message and what was left
 * on disk. A second open() in one test therefore meets what the first one wrote.
 */
#include "App/LibraryDatabaseOpening.h"

#include "Persistence/LibrarySchema.h"
#include "Persistence/SQLiteDatabase.h"
#include "Platform/Clock.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LibraryDatabaseOpening : public testing::Test
{
protected:
    Result<OpenedLibraryDatabase, QString> open()
    {
        return openLibraryDatabase(normalPath, privateFolder, Clock::system());
    }

    /// Puts a folder where the normal file should be: SQLite cannot open it.
    void blockNormalFile() { ASSERT_TRUE(QDir().mkpath(normalPath)); }

    // Must stay above the two paths: members are built in the order they are declared, and both
    // initialisers below call it.
    TestSandbox sandbox;
    QString normalPath = sandbox.path(u"data/vimbo.sqlite"_s);
    QString privateFolder = sandbox.path(u"tmp/vimbo-1000"_s);
};

TEST_F(LibraryDatabaseOpening, TheNormalFileOpensWithoutAFailureText)
{
    auto opened = open();

    ASSERT_TRUE(opened) << opened.error().toStdString();
    EXPECT_EQ(opened->database->fileURL(), normalPath);
    EXPECT_FALSE(opened->failure);
    // The private folder belongs to the fallback alone; a normal opening does not even create it.
    EXPECT_FALSE(QFileInfo::exists(privateFolder));
}

TEST_F(LibraryDatabaseOpening, ADirectoryInPlaceOfTheFileFallsBackToThePrivateFolder)
{
    blockNormalFile();

    auto opened = open();

    ASSERT_TRUE(opened) << opened.error().toStdString();
    // The fallback's name is fixed, which is what lets a later run find the same file again.
    EXPECT_EQ(opened->database->fileURL(), privateFolder + u"/vimbo-fallback.sqlite"_s);
    ASSERT_TRUE(opened->failure);
    EXPECT_TRUE(opened->failure->startsWith(u"Impossible d'ouvrir la base de données ("_s + normalPath + u") : "_s))
        << opened->failure->toStdString();
    // Rights for the owner alone, 0700 in octal. Qt reports them twice, as Owner and as User
    // (whoever runs the program), so both sets are listed; one more bit for the group or for
    // others would break the equality.
    EXPECT_EQ(QFileInfo(privateFolder).permissions(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // The fallback is a complete library with the current schema, not an empty file.
    EXPECT_EQ(opened->database->db().userVersion(), LibrarySchema::CurrentVersion);
}

// A library that cannot be brought up to date is neither emptied nor silently replaced: the user is
// told why in French, the program runs on a fallback, and the file keeps its version for a later try.
TEST_F(LibraryDatabaseOpening, ALibraryThatCannotBeUpdatedIsKeptAndTheUserIsTold)
{
    {
        // SQLite creates a missing file but not the folder it goes in.
        QDir().mkpath(QFileInfo(normalPath).path());
        auto raw = SQLiteDatabase::open(normalPath);
        ASSERT_TRUE(raw);
        // A version-2 file whose history table is missing: the step to version 3 cannot run.
        ASSERT_TRUE((*raw)->execute(u"CREATE TABLE kept (x INTEGER); INSERT INTO kept VALUES (7);"_s));
        (*raw)->setUserVersion(2);
    }

    auto opened = open();

    ASSERT_TRUE(opened) << opened.error().toStdString();
    EXPECT_NE(opened->database->fileURL(), normalPath);
    ASSERT_TRUE(opened->failure);
    EXPECT_TRUE(opened->failure->contains(u"n'a pas pu être mise à jour (version 3)"_s))
        << opened->failure->toStdString();
    EXPECT_TRUE(opened->failure->contains(u"Vos données sont intactes"_s));
    // Opened directly and not through open(), which would try the update again before the version
    // could be read.
    auto raw = SQLiteDatabase::open(normalPath);
    ASSERT_TRUE(raw);
    EXPECT_EQ((*raw)->userVersion(), 2);
    auto kept = (*raw)->query(u"SELECT x FROM kept;"_s);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 1);
}

// A library from a later version is not this program's to read: the user is told to update, the
// program runs on a fallback, and the file stays byte for byte as that version left it.
TEST_F(LibraryDatabaseOpening, ALibraryFromALaterVersionIsRefusedUntouched)
{
    {
        // The real opening writes the file first, so that it differs from a library of this
        // program only by the added table and a version one higher.
        auto written = open();
        ASSERT_TRUE(written);
        ASSERT_TRUE(written->database->db().execute(u"CREATE TABLE future (x); INSERT INTO future VALUES (1);"_s));
        written->database->db().setUserVersion(LibrarySchema::CurrentVersion + 1);
    }
    QFile file(normalPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read after the block has ended the writer's life, so that nothing it writes on closing can
    // be taken for a change made by the opening below.
    const QByteArray before = file.readAll();
    file.close();

    auto opened = open();

    ASSERT_TRUE(opened) << opened.error().toStdString();
    EXPECT_NE(opened->database->fileURL(), normalPath);
    ASSERT_TRUE(opened->failure);
    EXPECT_TRUE(opened->failure->contains(u"écrite par une version plus récente de Vimbo"_s))
        << opened->failure->toStdString();
    EXPECT_TRUE(opened->failure->contains(u"Vos données sont intactes"_s));
    // The database in use is closed before the comparison, so that a write put off until closing
    // would show too.
    opened->database.reset();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(LibraryDatabaseOpening, TheFixedFallbackKeepsWhatAnEarlierRunWrote)
{
    blockNormalFile();
    {
        auto first = open();
        ASSERT_TRUE(first);
        // The value comes first and the key second, as the reading below shows.
        first->database->setValue(u"conservé"_s, u"clé"_s);
    }

    auto second = open();

    ASSERT_TRUE(second);
    EXPECT_EQ(second->database->value(u"clé"_s), u"conservé"_s);
}

TEST_F(LibraryDatabaseOpening, ALinkInPlaceOfTheFixedFallbackIsNeverFollowed)
{
    blockNormalFile();
    QDir().mkpath(privateFolder);
    // Nothing exists at this path, so the link dangles: opening the fallback through it would
    // create the file there, which the last check would catch.
    const QString elsewhere = sandbox.path(u"ailleurs.sqlite"_s);
    ASSERT_TRUE(QFile::link(elsewhere, privateFolder + u"/vimbo-fallback.sqlite"_s));

    auto opened = open();

    ASSERT_TRUE(opened) << opened.error().toStdString();
    // The linked name is passed over for one with a UUID's shape in capitals: 8 hexadecimal
    // digits, three groups of 4, then 12.
    EXPECT_TRUE(QRegularExpression(u"/vimbo-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.sqlite$"_s)
                    .match(opened->database->fileURL())
                    .hasMatch())
        << opened->database->fileURL().toStdString();
    EXPECT_TRUE(opened->failure->startsWith(u"Impossible d'ouvrir la base de données ("_s));
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
}

TEST_F(LibraryDatabaseOpening, WithoutAPrivateFolderThereIsNoDatabaseAtAll)
{
    blockNormalFile();
    const QString someoneElses = sandbox.path(u"partagé"_s);
    QDir().mkpath(someoneElses);
    // Only the parent is made: the private folder's own name must stay free for the link.
    QDir().mkpath(QFileInfo(privateFolder).path());
    ASSERT_TRUE(QFile::link(someoneElses, privateFolder));

    auto opened = open();

    // With the normal file and the folder both refused, the error carries the text that otherwise
    // goes into failure, followed by the reason for the second refusal.
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().startsWith(u"Impossible d'ouvrir la base de données ("_s));
    EXPECT_TRUE(opened.error().contains(u"lien symbolique"_s)) << opened.error().toStdString();
    EXPECT_TRUE(QDir(someoneElses).isEmpty());
}

} // namespace
