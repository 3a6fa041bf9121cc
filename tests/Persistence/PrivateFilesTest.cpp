/*
 * Creates the program's folders and files through the classes that own them, then reads their
 * permission bits from the file system. Folders must come out as 0700 and files as 0600 under a
 * umask that would leave ordinary ones readable by others. The fixture sets that umask and gives
 * each test a sandbox. The file test keeps a table of writers: each one produces its files and
 * returns their paths, and the loop checks those before it calls the next writer.
 */
#include "Persistence/VimboDatabase.h"
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/DaemonSetup.h"
#include "Services/Library/JournalRenommage.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Subtitles/SubtitleBudget.h"
#include "Services/Subtitles/SubtitleLedger.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The library, the viewing history, the settings and the engine's login are the user's alone: other
// local users must not read them, whatever the umask.

using namespace Qt::StringLiterals;

namespace {

// Returns the permission bits together with setuid, setgid and sticky, so a stray special bit also
// fails the comparison. A missing file gives -1, which equals no expected mode, so a file that was
// not written fails instead of being passed over.
int modeOf(const QString& path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

// The umask belongs to the whole process, so the earlier value is saved and put back for the tests
// that follow. With 022, a file created with the common 0666 ends up 0644 and a folder created
// with 0777 ends up 0755, and both would fail here.
class PrivateFiles : public ::testing::Test
{
protected:
    // The usual desktop umask: whatever is not made private on purpose is readable by everyone.
    void SetUp() override { m_umask = ::umask(022); }
    void TearDown() override { ::umask(m_umask); }

    TestSandbox sandbox;
    TestClock clock;

private:
    mode_t m_umask = 0;
};

TEST_F(PrivateFiles, TheProgramsFoldersAreTheirOwnersAlone)
{
    // A data folder that does not exist yet is made private from the XDG base down.
    const QString freshBase = sandbox.root() + u"/neuf/share"_s;
    // Set before `cases` is built, because its initialisers already ask for the program's folders.
    qputenv("XDG_DATA_HOME", QFile::encodeName(freshBase));
    // A folder an earlier version left open is closed.
    const QString oldCache = sandbox.cacheHome() + u"/Vimbo"_s;
    ASSERT_TRUE(QDir().mkpath(oldCache));
    // The bits add up to 0755, the open state that must have become 0700 by the time the mode is
    // read.
    ASSERT_TRUE(QFile::setPermissions(oldCache,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther));

    // Building the table calls the functions that supply the folders; the modes are read
    // afterwards in the loop. `freshBase` is listed itself because the base above the data folder
    // has to be private too.
    const struct
    {
        const char* name;
        QString folder;
    } cases[] = {
        { "support", AppPaths::supportDirectory() },
        { "caches", AppPaths::cachesDirectory() },
        { "config", AppPaths::configDirectory() },
        { "freshXdgBase", freshBase },
        { "engine", DaemonSetup::configFolder() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(modeOf(c.folder), 0700) << c.name << ' ' << c.folder.toStdString();
}

TEST_F(PrivateFiles, TheLibraryAndStateFilesAreTheirOwnersAlone)
{
    QTemporaryDir shared; // a folder other users can enter, like the temporary folder of a fallback
    // Declared outside the lambdas so that it outlives the call that fills it. A local would close
    // the database when the lambda returned, before the loop had looked at the side files.
    std::unique_ptr<VimboDatabase> open; // its -wal and -shm files exist while it is open
    std::unique_ptr<JournalRenommage> journal; // its changes are appended beside it while it is open
    const struct
    {
        const char* name;
        std::function<QStringList()> write;
    } cases[] = {
        { "database",
            [&open] {
                auto opened = VimboDatabase::open(VimboDatabase::defaultURL(), Clock::system());
                EXPECT_TRUE(opened);
                open = std::move(*opened);
                open->setValue(u"1"_s, u"lastScanDate"_s);
                const QString file = open->fileURL();
                return QStringList { file, file + u"-wal"_s, file + u"-shm"_s };
            } },
        { "fallbackDatabase",
            [&shared] {
                const QString file = shared.filePath(u"vimbo-fallback.sqlite"_s);
                // The result is a temporary, gone at the end of the statement, so this row checks
                // the main file alone.
                EXPECT_TRUE(VimboDatabase::open(file, Clock::system()));
                return QStringList { file };
            } },
        { "renameJournal",
            [this] {
                // The temporary journal is destroyed before the path is returned; the row after
                // this one keeps its journal alive to see the file of changes.
                JournalRenommage(clock, {}).noter(u"/a"_s, u"/b"_s, u"t"_s);
                return QStringList { JournalRenommage::defaultFilePath() };
            } },
        { "renameJournalChanges",
            [this, &journal] {
                journal = std::make_unique<JournalRenommage>(clock, JournalRenommage::LibraryFolders {});
                journal->noter(u"/c"_s, u"/d"_s, u"t"_s);
                return QStringList { JournalRenommage::defaultFilePath() + u".suite"_s };
            } },
        { "preferences",
            [] {
                UserDefaults defaults;
                defaults.setValue(u"app.essai"_s, 1);
                return QStringList { UserDefaults::defaultFilePath() };
            } },
        { "subtitleLedger",
            [this] {
                const QString file = AppPaths::supportDirectory() + u"/Sous-titres/etat.json"_s;
                SubtitleLedger ledger(file, std::chrono::milliseconds(0));
                ledger.record(SubtitleLedger::State::fetched, u"fichier"_s, clock.now());
                // Flushed before the path is returned, so that the file is on disk when its mode
                // is read.
                ledger.flush();
                return QStringList { file };
            } },
        { "subtitleQuota",
            [this] {
                const QString file = AppPaths::supportDirectory() + u"/Sous-titres/quota.json"_s;
                SubtitleBudgetKeeper(file).spend(clock.now());
                return QStringList { file };
            } },
        { "playerLog",
            [] {
                // The dummy outputs let libVLC start on a machine without sound or display.
                PlaybackLog log({ .extraLibraryOptions = { u"--aout=dummy"_s, u"--vout=dummy"_s } });
                (void)log.library();
                return QStringList { log.filePath() };
            } },
        { "engine",
            [] {
                const QString folder = DaemonSetup::configFolder();
                EXPECT_TRUE(DaemonSetup::prepareSettings(folder, DaemonSetup::credentials(folder)));
                return QStringList { folder + u"/rpc-credentials.json"_s, folder + u"/settings.json"_s,
                    folder + u"/daemon.log"_s };
            } },
    };
    // `write` runs inside the loop, so one row's files are checked before the next row acts. Both
    // journal rows rely on this, as they use the same default path.
    for (const auto& c : cases) {
        for (const QString& file : c.write())
            EXPECT_EQ(modeOf(file), 0600) << c.name << ' ' << file.toStdString();
    }
}

} // namespace
