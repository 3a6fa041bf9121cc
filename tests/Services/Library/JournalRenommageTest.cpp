#include "Services/Library/JournalRenommage.h"

#include "LogCapture.h"
#include "Models/FrenchText.h"
#include "NamedPipe.h"
#include "TestClock.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class JournalRenommageTest : public ::testing::Test
{
protected:
    JournalRenommageTest() { QDir().mkpath(library()); }

    QString library() const { return sandbox.path(u"Films"_s); }
    QString inLibrary(const QString& name) const { return library() + u'/' + name; }
    QString journalFile() const { return sandbox.path(u"support/renommages.json"_s); }

    std::unique_ptr<JournalRenommage> open()
    {
        return std::make_unique<JournalRenommage>(
            clock, [this] { return QStringList { library() }; }, journalFile());
    }

    static void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    /// Records "A.mkv" renamed "B.mkv" with its subtitles "A.srt" and "A.fr.srt"; their ids, video first.
    Result<QList<QUuid>, QString> renameWithTwoSubtitles(JournalRenommage& journal) const
    {
        auto ids = journal.prevoir({ { inLibrary(u"A.mkv"_s), inLibrary(u"B.mkv"_s), std::nullopt },
                                       { inLibrary(u"A.srt"_s), inLibrary(u"B.srt"_s), 0 },
                                       { inLibrary(u"A.fr.srt"_s), inLibrary(u"B.fr.srt"_s), 0 } },
            u"Titre"_s);
        if (ids)
            journal.conclure(*ids, {});
        return ids;
    }

    /// A journal holding as many entries as it keeps, each of its own title's rename: "0" to "999".
    void writeFullJournal() const
    {
        QJsonArray full;
        for (int index = 0; index < JournalRenommage::Capacity; ++index)
            full.append(JournalRenommage::Entree {
                QUuid::createUuid(), QString::number(index), u"after"_s, clock.now(), u"t"_s }
                            .toJson());
        writeJournal(QJsonDocument(full).toJson());
    }

    void writeJournal(const QByteArray& bytes) const
    {
        QFile file(journalFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TestSandbox sandbox;
    TestClock clock;
};

TEST_F(JournalRenommageTest, recordsAreSavedAndReadBackInTheirFileForm)
{
    auto journal = open();
    journal->noter(u"/a/old.mkv"_s, u"/a/New.mkv"_s, u"Alien"_s);
    const QList<JournalRenommage::Entree> recorded = journal->entrees();
    journal.reset(); // closed: whole in one file, as earlier versions read it

    QFile file(journalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_EQ(array.size(), 1);
    const QJsonObject entry = array[0].toObject();
    EXPECT_EQ(entry.keys(), (QStringList { u"apres"_s, u"avant"_s, u"id"_s, u"quand"_s, u"titre"_s }));
    EXPECT_EQ(entry[u"id"_s].toString(), entry[u"id"_s].toString().toUpper());
    EXPECT_EQ(entry[u"id"_s].toString().size(), 36);
    EXPECT_DOUBLE_EQ(entry[u"quand"_s].toDouble(), double(clock.now().toSecsSinceEpoch() - 978307200));

    EXPECT_EQ(open()->entrees(), recorded);
}

TEST_F(JournalRenommageTest, keepsTheNewestThousandEntries)
{
    writeFullJournal();

    open()->noter(u"newest"_s, u"after"_s, u"t"_s);

    const QList<JournalRenommage::Entree> kept = open()->entrees();
    ASSERT_EQ(kept.size(), JournalRenommage::Capacity);
    EXPECT_EQ(kept.first().avant, u"1"_s);
    EXPECT_EQ(kept.last().avant, u"newest"_s);
}

TEST_F(JournalRenommageTest, damagedFileGivesAnEmptyJournalThatTheNextRecordReplaces)
{
    const QByteArray damaged[] = {
        "not json",
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","avant":"/a","apres":"/b","quand":3}])",
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","avant":"/a","apres":"/b","quand":"hier","titre":"t"}])",
        R"([{"id":"pas un uuid","avant":"/a","apres":"/b","quand":3,"titre":"t"}])",
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","avant":"/a","apres":"/b","quand":3,"titre":"t",)"
        R"("compagnonDe":"pas un uuid"}])",
        R"({"entrees":[]})",
    };
    for (const QByteArray& bytes : damaged) {
        writeJournal(bytes);
        auto journal = open();
        EXPECT_TRUE(journal->entrees().isEmpty()) << bytes.constData();
        journal->noter(u"/a"_s, u"/b"_s, u"t"_s);
        EXPECT_EQ(open()->entrees().size(), 1) << bytes.constData();
    }
}

TEST_F(JournalRenommageTest, undoWalksBackAChainOfRenames)
{
    auto journal = open();
    touch(inLibrary(u"C.mkv"_s));
    journal->noter(inLibrary(u"A.mkv"_s), inLibrary(u"B.mkv"_s), u"t"_s);
    journal->noter(inLibrary(u"B.mkv"_s), inLibrary(u"C.mkv"_s), u"t"_s);

    QList<JournalRenommage::Entree> offered = journal->annulables();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].apres, inLibrary(u"C.mkv"_s));
    LogCapture log;
    EXPECT_TRUE(journal->annuler(offered[0]));
    EXPECT_TRUE(log.contains(u"Renommage annulé : C.mkv → B.mkv"_s));

    offered = journal->annulables();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(journal->annuler(offered[0]));
    EXPECT_TRUE(QFile::exists(inLibrary(u"A.mkv"_s)));
    EXPECT_TRUE(open()->entrees().isEmpty());
}

TEST_F(JournalRenommageTest, entryWhoseOldNameIsTakenAgainStaysButIsNotOffered)
{
    auto journal = open();
    touch(inLibrary(u"old.mkv"_s));
    touch(inLibrary(u"new.mkv"_s));
    journal->noter(inLibrary(u"old.mkv"_s), inLibrary(u"new.mkv"_s), u"t"_s);
    journal->noter(inLibrary(u"x.mkv"_s), inLibrary(u"gone.mkv"_s), u"t"_s);

    EXPECT_TRUE(journal->annulables().isEmpty());
    const auto refused = journal->annuler(journal->entrees()[0]);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), u"le nom « old.mkv » est déjà pris dans son dossier"_s);
    EXPECT_EQ(
        journal->annuler(journal->entrees()[1]).error(), u"« gone.mkv » a été déplacé, renommé ou supprimé depuis"_s);
    EXPECT_EQ(open()->entrees().size(), 2);
}

TEST_F(JournalRenommageTest, entryNoLongerListedIsStillUndone)
{
    auto journal = open();
    touch(inLibrary(u"new.mkv"_s));
    const JournalRenommage::Entree stray { QUuid::createUuid(), inLibrary(u"old.mkv"_s), inLibrary(u"new.mkv"_s),
        clock.now(), u"t"_s };

    EXPECT_TRUE(journal->annuler(stray));
    EXPECT_TRUE(QFile::exists(inLibrary(u"old.mkv"_s)));
}

// The journal file can be edited by anyone who can write the support folder: an entry only moves
// a regular file between plain paths of the library folders.
TEST_F(JournalRenommageTest, undoRefusesEntriesThatLeaveTheLibraryOrAreNotPlainFiles)
{
    const QString outside = sandbox.path(u"Ailleurs/secret.txt"_s);
    touch(outside);
    touch(inLibrary(u"new.mkv"_s));
    QDir().mkpath(inLibrary(u"folder"_s));
    ASSERT_TRUE(QFile::link(outside, inLibrary(u"link.mkv"_s)));
    // A folder of the library that leads out of it: its paths read as inside, lead outside.
    ASSERT_TRUE(QFile::link(sandbox.path(u"Ailleurs"_s), inLibrary(u"escape"_s)));
    const struct
    {
        const char* name;
        QString avant;
        QString apres;
    } cases[] = {
        { "relativeSource", u"Films/old.mkv"_s, inLibrary(u"new.mkv"_s) },
        { "climbingTarget", inLibrary(u"../Ailleurs/old.txt"_s), inLibrary(u"new.mkv"_s) },
        { "targetOutside", sandbox.path(u"Ailleurs/stolen.mkv"_s), inLibrary(u"new.mkv"_s) },
        { "sourceOutside", inLibrary(u"taken.txt"_s), outside },
        { "folderAtSource", inLibrary(u"old"_s), inLibrary(u"folder"_s) },
        { "symlinkAtSource", inLibrary(u"old.mkv"_s), inLibrary(u"link.mkv"_s) },
        { "targetThroughLinkedFolder", inLibrary(u"escape/planted.mkv"_s), inLibrary(u"new.mkv"_s) },
        { "sourceThroughLinkedFolder", inLibrary(u"taken.mkv"_s), inLibrary(u"escape/secret.txt"_s) },
    };
    auto journal = open();
    for (const auto& c : cases) {
        writeJournal(QJsonDocument(
            QJsonArray {
                JournalRenommage::Entree { QUuid::createUuid(), c.avant, c.apres, clock.now(), u"t"_s }.toJson() })
                         .toJson());
        journal = open();
        ASSERT_EQ(journal->entrees().size(), 1) << c.name;
        EXPECT_TRUE(journal->annulables().isEmpty()) << c.name;
        EXPECT_FALSE(journal->annuler(journal->entrees()[0])) << c.name;
    }
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(inLibrary(u"new.mkv"_s)));
    EXPECT_FALSE(QFile::exists(sandbox.path(u"Ailleurs/stolen.mkv"_s)));
    EXPECT_FALSE(QFile::exists(sandbox.path(u"Ailleurs/planted.mkv"_s)));
}

// The library folder itself may be a link (a disk mounted elsewhere): its files are still inside.
TEST_F(JournalRenommageTest, aLibraryReachedThroughALinkStillUndoes)
{
    const QString linked = sandbox.path(u"Raccourci"_s);
    ASSERT_TRUE(QFile::link(library(), linked));
    touch(inLibrary(u"new.mkv"_s));
    auto journal = std::make_unique<JournalRenommage>(
        clock, [linked] { return QStringList { linked }; }, journalFile());
    journal->noter(linked + u"/old.mkv"_s, linked + u"/new.mkv"_s, u"t"_s);

    ASSERT_EQ(journal->annulables().size(), 1);
    EXPECT_TRUE(journal->annuler(journal->entrees()[0]));
    EXPECT_TRUE(QFile::exists(inLibrary(u"old.mkv"_s)));
}

// A move is written down before it happens and concluded after; only concluded moves are offered.
TEST_F(JournalRenommageTest, movesAreWrittenDownBeforeAndConcludedAfter)
{
    auto journal = open();
    touch(inLibrary(u"a.mkv"_s));
    touch(inLibrary(u"b.mkv"_s));
    const auto ids = journal->prevoir(
        { { inLibrary(u"x.mkv"_s), inLibrary(u"a.mkv"_s) }, { inLibrary(u"y.mkv"_s), inLibrary(u"b.mkv"_s) } },
        u"Titre"_s);
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->size(), 2);
    // On disk before anything moves, and not yet something to undo.
    EXPECT_EQ(open()->enCours().size(), 2);
    EXPECT_TRUE(journal->annulables().isEmpty());

    journal->conclure({ ids->at(0) }, { ids->at(1) });

    const auto reread = open();
    EXPECT_TRUE(reread->enCours().isEmpty());
    ASSERT_EQ(reread->entrees().size(), 1);
    EXPECT_EQ(reread->entrees()[0].apres, inLibrary(u"a.mkv"_s));
    EXPECT_EQ(reread->annulables().size(), 1);
}

// An undo is on disk before the file moves back; when what follows the file cannot, the file
// keeps its new name and the entry is offered again.
TEST_F(JournalRenommageTest, anUndoIsWrittenDownBeforeTheFileMovesAndRolledBackWhenItsRecordsCannotFollow)
{
    auto journal = open();
    touch(inLibrary(u"new.mkv"_s));
    journal->noter(inLibrary(u"old.mkv"_s), inLibrary(u"new.mkv"_s), u"t"_s);
    const JournalRenommage::Entree entree = journal->entrees().first();

    QList<JournalRenommage::Entree> seenOnDisk;
    EXPECT_FALSE(journal->annuler(entree, [&] {
        seenOnDisk = open()->retoursEnCours();
        EXPECT_TRUE(QFile::exists(inLibrary(u"old.mkv"_s)));
        return false;
    }));
    ASSERT_EQ(seenOnDisk.size(), 1);
    EXPECT_EQ(seenOnDisk.first().id, entree.id);
    EXPECT_TRUE(QFile::exists(inLibrary(u"new.mkv"_s)));
    EXPECT_FALSE(QFile::exists(inLibrary(u"old.mkv"_s)));
    EXPECT_TRUE(open()->retoursEnCours().isEmpty());
    EXPECT_EQ(journal->annulables().size(), 1);

    EXPECT_TRUE(journal->annuler(entree, [] { return true; }));
    EXPECT_TRUE(QFile::exists(inLibrary(u"old.mkv"_s)));
    EXPECT_TRUE(open()->entrees().isEmpty());
}

TEST_F(JournalRenommageTest, nothingIsWrittenDownWhenTheJournalCannotBeSaved)
{
    // The journal's places are taken by folders: no file can be written there.
    QDir().mkpath(journalFile());
    QDir().mkpath(journalFile() + u".suite"_s);
    auto journal = open();
    const auto ids = journal->prevoir({ { inLibrary(u"x.mkv"_s), inLibrary(u"a.mkv"_s) } }, u"Titre"_s);
    EXPECT_FALSE(ids);
    EXPECT_TRUE(journal->entrees().isEmpty());
}

// A video's subtitles are written down beside it and given back with it. While one cannot go back
// (its former name taken), the video does not either: the refusal names it, in the log too.
TEST_F(JournalRenommageTest, aVideosSubtitlesGoBackWithItOrNoneDoes)
{
    auto journal = open();
    for (const QString& name : { u"B.mkv"_s, u"B.srt"_s, u"B.fr.srt"_s })
        touch(inLibrary(name));
    const auto ids = renameWithTwoSubtitles(*journal);
    ASSERT_TRUE(ids);
    EXPECT_EQ(open()->entrees(), journal->entrees()) << "read back with their video";
    ASSERT_EQ(journal->annulables().size(), 1);
    EXPECT_EQ(journal->annulables().first().id, ids->at(0));
    touch(inLibrary(u"A.fr.srt"_s)); // the subtitle's former name, taken meanwhile

    LogCapture log;
    const auto refused = journal->annuler(journal->annulables().first());

    ASSERT_FALSE(refused);
    EXPECT_EQ(
        refused.error(), u"le nom « A.fr.srt », que doit reprendre son sous‑titre, est déjà pris dans son dossier"_s);
    EXPECT_TRUE(log.contains(u"A.fr.srt"_s)) << log.text();
    for (const QString& name : { u"B.mkv"_s, u"B.srt"_s, u"B.fr.srt"_s })
        EXPECT_TRUE(QFile::exists(inLibrary(name))) << name.toStdString();
    EXPECT_FALSE(QFile::exists(inLibrary(u"A.mkv"_s)));
    EXPECT_EQ(open()->entrees().size(), 3);
    EXPECT_TRUE(open()->retoursEnCours().isEmpty());

    ASSERT_TRUE(QFile::remove(inLibrary(u"A.fr.srt"_s)));
    ASSERT_EQ(journal->annulables().size(), 1);
    EXPECT_EQ(journal->annuler(journal->annulables().first()).value().compagnons, 2);
    for (const QString& name : { u"A.mkv"_s, u"A.srt"_s, u"A.fr.srt"_s })
        EXPECT_TRUE(QFile::exists(inLibrary(name))) << name.toStdString();
    EXPECT_TRUE(open()->entrees().isEmpty());
}

// A subtitle removed since its rename has nothing to give back: the video goes back without it.
TEST_F(JournalRenommageTest, aSubtitleRemovedSinceDoesNotHoldItsVideoBack)
{
    auto journal = open();
    touch(inLibrary(u"B.mkv"_s));
    const auto ids = journal->prevoir({ { inLibrary(u"A.mkv"_s), inLibrary(u"B.mkv"_s), std::nullopt },
                                          { inLibrary(u"A.srt"_s), inLibrary(u"B.srt"_s), 0 } },
        u"Titre"_s);
    ASSERT_TRUE(ids);
    journal->conclure(*ids, {});

    EXPECT_EQ(journal->annuler(journal->annulables().first()).value(),
        (JournalRenommage::Retour { 0, { FrenchText::quoted(u"B.srt"_s) + u" (introuvable)"_s } }));
    EXPECT_TRUE(QFile::exists(inLibrary(u"A.mkv"_s)));
}

// A named pipe put in a subtitle's place (or one an earlier version moved along) is no file to give
// back: the video and its other subtitles go back, and the undo says which one it left.
TEST_F(JournalRenommageTest, aPipeInASubtitlesPlaceIsLeftAndSaid)
{
    auto journal = open();
    touch(inLibrary(u"B.mkv"_s));
    touch(inLibrary(u"B.srt"_s));
    const NamedPipe pipe(inLibrary(u"B.fr.srt"_s));
    ASSERT_TRUE(pipe.made());
    const auto ids = renameWithTwoSubtitles(*journal);
    ASSERT_TRUE(ids);
    LogCapture log;

    const auto undone = journal->annuler(journal->annulables().first());

    EXPECT_EQ(undone.value(),
        (JournalRenommage::Retour {
            1, { FrenchText::quoted(u"B.fr.srt"_s) + u" (n'est plus un fichier ordinaire)"_s } }));
    EXPECT_TRUE(log.contains(u"B.fr.srt"_s)) << log.text();
    EXPECT_TRUE(QFile::exists(inLibrary(u"A.mkv"_s)) && QFile::exists(inLibrary(u"A.srt"_s)));
    EXPECT_TRUE(QFileInfo(inLibrary(u"B.fr.srt"_s)).exists()) << "the pipe is never moved";
    EXPECT_FALSE(QFileInfo(inLibrary(u"A.fr.srt"_s)).exists());
}

// Changes go to the end of a file beside the list, each on disk before anything it announces moves.
// What a crash leaves (a last line cut short included) reads back, later changes are read after it,
// and once closed the journal is one list again, as earlier versions read it.
TEST_F(JournalRenommageTest, changesAppendedBeforeACrashReadBackAndFoldIntoTheList)
{
    writeJournal(QJsonDocument(QJsonArray { JournalRenommage::Entree { QUuid::createUuid(), inLibrary(u"a.mkv"_s),
                                   inLibrary(u"A (2000).mkv"_s), clock.now(), u"A"_s }
                                                .toJson() })
                     .toJson()); // as the earlier version wrote it
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto journal = open();
        const auto ids = journal->prevoir({ { inLibrary(u"b.mkv"_s), inLibrary(u"B (2001).mkv"_s) },
                                              { inLibrary(u"c.mkv"_s), inLibrary(u"C (2002).mkv"_s) } },
            u"B"_s);
        journal->conclure({ ids->at(0) }, { ids->at(1) });
        (void)journal->prevoir({ { inLibrary(u"d.mkv"_s), inLibrary(u"D (2003).mkv"_s) } }, u"D"_s);
        ::_exit(0); // no orderly close: as a crash leaves it
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QFile suite(journalFile() + u".suite"_s);
    ASSERT_TRUE(suite.open(QIODevice::Append));
    suite.write(R"({"entrees":[{"id":"E621E1F8-C36C)");
    suite.close();

    auto journal = open();
    QStringList read;
    for (const JournalRenommage::Entree& entree : journal->entrees())
        read.append(QFileInfo(entree.avant).fileName() + (entree.enCours ? u" en cours"_s : QString()));
    EXPECT_EQ(read, (QStringList { u"a.mkv"_s, u"b.mkv"_s, u"d.mkv en cours"_s }));
    journal->noter(inLibrary(u"e.mkv"_s), inLibrary(u"E (2004).mkv"_s), u"E"_s);
    EXPECT_EQ(open()->entrees(), journal->entrees());
    const QList<JournalRenommage::Entree> all = journal->entrees();
    journal.reset();

    EXPECT_FALSE(QFile::exists(journalFile() + u".suite"_s));
    QFile whole(journalFile());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(whole.readAll()).array().size(), all.size());
}

// The oldest video leaves a full journal with its subtitles: alone, they would be offered back
// without it.
TEST_F(JournalRenommageTest, aVideoDroppedFromAFullJournalTakesItsSubtitlesWithIt)
{
    const JournalRenommage::Entree video { QUuid::createUuid(), u"/a/A.mkv"_s, u"/a/B.mkv"_s, clock.now(), u"t"_s };
    JournalRenommage::Entree subtitle { QUuid::createUuid(), u"/a/A.srt"_s, u"/a/B.srt"_s, clock.now(), u"t"_s };
    subtitle.compagnonDe = video.id;
    QJsonArray full { video.toJson(), subtitle.toJson() };
    for (qsizetype index = full.size(); index < JournalRenommage::Capacity; ++index)
        full.append(
            JournalRenommage::Entree { QUuid::createUuid(), QString::number(index), u"after"_s, clock.now(), u"t"_s }
                .toJson());
    writeJournal(QJsonDocument(full).toJson());
    ASSERT_EQ(open()->entrees().size(), JournalRenommage::Capacity);

    open()->noter(u"newest"_s, u"after"_s, u"t"_s);

    const QList<JournalRenommage::Entree> kept = open()->entrees();
    EXPECT_EQ(kept.size(), JournalRenommage::Capacity - 1);
    EXPECT_EQ(kept.first().avant, u"2"_s);
    EXPECT_EQ(kept.last().avant, u"newest"_s);
}

// A launch finds the journal whole: it reads it and writes nothing, creating no file beside it.
TEST_F(JournalRenommageTest, aLaunchWithNothingToFoldWritesNothing)
{
    open()->noter(u"/a/old.mkv"_s, u"/a/New.mkv"_s, u"Alien"_s);
    ASSERT_FALSE(QFile::exists(journalFile() + u".suite"_s)) << "folded as it closed";
    const QDateTime written = clock.now().addSecs(-3600);
    {
        QFile file(journalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(journalFile()).constData(), &before), 0);

    EXPECT_EQ(open()->entrees().size(), 1);

    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(journalFile()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(QFileInfo(journalFile()).lastModified(), written);
    EXPECT_FALSE(QFile::exists(journalFile() + u".suite"_s));
}

// Changes an earlier run left beside the list (in a file others could read) are folded into it
// after the load, off the interface thread; every file of the journal is the user's alone.
TEST_F(JournalRenommageTest, changesLeftBesideAreFoldedAndEveryFileIsPrivate)
{
    const JournalRenommage::Entree left { QUuid::createUuid(), inLibrary(u"a.mkv"_s), inLibrary(u"A (2000).mkv"_s),
        clock.now(), u"A"_s };
    {
        QFile suite(journalFile() + u".suite"_s);
        ASSERT_TRUE(suite.open(QIODevice::WriteOnly));
        suite.write(QJsonDocument(
                        QJsonObject { { u"entrees"_s, QJsonArray { left.toJson() } }, { u"retires"_s, QJsonArray {} } })
                        .toJson(QJsonDocument::Compact)
            + '\n');
        ASSERT_TRUE(suite.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    }
    const auto mode = [](const QString& path) {
        struct stat status = {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
    };

    auto journal = open();

    EXPECT_EQ(journal->entrees(), QList<JournalRenommage::Entree> { left });
    EXPECT_TRUE(TestWait::until([&] { return !QFile::exists(journalFile() + u".suite"_s); }));
    EXPECT_EQ(mode(journalFile()), 0600u);
    journal->noter(inLibrary(u"b.mkv"_s), inLibrary(u"B (2001).mkv"_s), u"B"_s);
    EXPECT_EQ(mode(journalFile() + u".suite"_s), 0600u);
    EXPECT_EQ(open()->entrees(), journal->entrees());
}

// An entry this build cannot read (another version's) is kept as it was, apart from the others:
// they stay offered, and it is written back with them.
TEST_F(JournalRenommageTest, anEntryThisBuildCannotReadIsKeptAside)
{
    touch(inLibrary(u"A (2000).mkv"_s));
    const JournalRenommage::Entree readable { QUuid::createUuid(), inLibrary(u"a.mkv"_s), inLibrary(u"A (2000).mkv"_s),
        clock.now(), u"A"_s };
    const QJsonObject unreadable { { u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() },
        { u"avant"_s, inLibrary(u"c.mkv"_s) }, { u"apres"_s, inLibrary(u"C.mkv"_s) }, { u"quand"_s, u"hier"_s },
        { u"titre"_s, u"C"_s } };
    writeJournal(QJsonDocument(QJsonArray { readable.toJson(), unreadable }).toJson());

    auto journal = open();
    EXPECT_EQ(journal->entrees(), QList<JournalRenommage::Entree> { readable });
    EXPECT_EQ(journal->annulables().size(), 1);
    journal->noter(inLibrary(u"b.mkv"_s), inLibrary(u"B (2001).mkv"_s), u"B"_s);
    const QList<JournalRenommage::Entree> kept = journal->entrees();
    journal.reset();

    QFile file(journalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(file.readAll()).array().contains(unreadable));
    EXPECT_EQ(open()->entrees(), kept);
}

// The newest title's rename is kept whole, however many files it moved: trimmed, it would leave
// the files it just renamed without their undo. Older titles go whole, oldest first.
TEST_F(JournalRenommageTest, theNewestTitlesRenameIsNeverTrimmed)
{
    writeFullJournal();
    QList<JournalRenommage::Deplacement> moves { { u"/a/A.mkv"_s, u"/a/B.mkv"_s, std::nullopt } };
    for (int index = 0; index < JournalRenommage::Capacity; ++index)
        moves.append({ u"/a/A.%1.srt"_s.arg(index), u"/a/B.%1.srt"_s.arg(index), 0 });
    auto journal = open();

    const auto ids = journal->prevoir(moves, u"Grand"_s);
    ASSERT_TRUE(ids);
    journal->conclure(*ids, {});

    QList<JournalRenommage::Entree> kept = open()->entrees();
    ASSERT_EQ(kept.size(), moves.size());
    EXPECT_EQ(kept.first().id, ids->first());
    EXPECT_EQ(kept.last().id, ids->last());
    EXPECT_EQ(journal->annulables().size(), 0) << "nothing of it lies on the disk";

    journal->noter(u"/a/C.mkv"_s, u"/a/D.mkv"_s, u"Suivant"_s);

    kept = open()->entrees();
    ASSERT_EQ(kept.size(), 1) << "the former newest title went whole, its subtitles with its video";
    EXPECT_EQ(kept.first().titre, u"Suivant"_s);
}

} // namespace
