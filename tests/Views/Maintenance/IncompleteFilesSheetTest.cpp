// The sheet of unfinished downloads over a real store whose files lie in the sandbox.
#include "Maintenance/IncompleteFilesSheet.h"

#include "DiskLibraryFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the sheet through examination, choice and trashing, against files whose bytes decide
// whether they count as unfinished. Each test records its titles and files first, then opens the
// library, gives the store to a sheet and examines before it looks at what was found. Choices are
// held as a set of paths, from which files in use are kept out. Trashing goes through the store,
// which applies its own list of held files, and a new examination follows in the background, so
// those tests wait for its signal before they end.
class IncompleteFilesSheetTest : public DiskLibraryFixture<>
{
protected:
    void examine(IncompleteFilesSheet& sheet) { run(sheet.examine()); }

    // Keeps the order of the files, so comparing the result with a list checks their order as well
    // as their names.
    [[nodiscard]] static QStringList names(const QList<VideoFile>& files)
    {
        QStringList names;
        for (const VideoFile& file : files)
            names.append(file.filename);
        return names;
    }
};

TEST_F(IncompleteFilesSheetTest, ListsFilesThatHoldNoVideoAndNothingElse)
{
    const Media film = addMedia(u"Dune"_s);
    struct Case
    {
        const char* name;
        QByteArray content;
        bool listed;
    };
    // The byte strings that hold zeros give their length, since a plain C string would end at the
    // first one. The mp4 header is built in two pieces because the "f" of "ftypisom" is a
    // hexadecimal digit and would be read as part of the \x20 escape.
    const QList<Case> cases {
        { "vide.mkv", {}, true }, { "court.mkv", "abcde", true },
        { "zeros.mkv", zeros() + QByteArray("\x1A\x45\xDF\xA3", 4), true }, // zeros first, whatever follows
        { "matroska.mkv", matroska(), false }, { "avi.avi", QByteArray("RIFF") + QByteArray(20, 'a'), false },
        { "mp4.mp4", QByteArray("\0\0\0\x20", 4) + QByteArray("ftypisom") + QByteArray(8, 'm'), false },
        { "texte.mkv", "Ceci n'est pas une video.", false }, // unknown bytes are no proof of emptiness
    };
    for (const Case& c : cases)
        addDiskFile(film, u"Films/Dune/"_s + QLatin1String(c.name), c.content);
    record(film, sandbox.path(u"Films/Dune/parti.mkv"_s), 4'000'000'000); // gone from the disk
    open();
    IncompleteFilesSheet sheet;
    sheet.setStore(store.get());

    // Created before the examination starts, or its first signal would be missed.
    QSignalSpy examining(&sheet, &IncompleteFilesSheet::examiningChanged);
    examine(sheet);

    // Follows the order of the table, which is the order of recording and not the alphabet: vide,
    // court, zeros.
    QStringList expected;
    for (const Case& c : cases) {
        if (c.listed)
            expected.append(QLatin1String(c.name));
    }
    EXPECT_EQ(names(sheet.found()), expected);
    EXPECT_TRUE(sheet.hasExamined());
    EXPECT_FALSE(sheet.isExamining());
    // One change when the examination begins and one when it ends.
    EXPECT_EQ(examining.count(), 2);
    EXPECT_TRUE(sheet.checked().isEmpty()); // an examination never checks anything
}

TEST_F(IncompleteFilesSheetTest, GroupsByFolderFullestFirstAndNamesInPlainOrder)
{
    const Media a = addMedia(u"Alien"_s);
    const Media b = addMedia(u"Brazil"_s);
    // The sizes are given apart from the content, so a few zero bytes can stand as a file of 2 GB.
    // Brazil is recorded first and has the largest single file, yet must come second.
    addDiskFile(b, u"Films/Brazil/brazil.mkv"_s, zeros(), 2'000'000'000);
    addDiskFile(a, u"Films/Alien/b.mkv"_s, zeros(), 1'500'000'000);
    addDiskFile(a, u"Films/Alien/B.mkv"_s, zeros(), 1'000'000'000);
    // Holds a video, so it counts neither in the folder's files nor in its total.
    addDiskFile(a, u"Films/Alien/a.mkv"_s, matroska());
    open();
    IncompleteFilesSheet sheet;
    sheet.setStore(store.get());
    examine(sheet);

    const QList<IncompleteFilesSheet::Folder> folders = sheet.folders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0].path, sandbox.path(u"Films/Alien"_s));
    // "B" sorts before "b" by character code, although b.mkv was recorded first. The two names
    // need a file system that tells case apart.
    EXPECT_EQ(names(folders[0].files), (QStringList { u"B.mkv"_s, u"b.mkv"_s })); // case-sensitive
    const QVariantList rows = sheet.folderRows();
    EXPECT_EQ(rows[0].toMap()[u"name"_s].toString(), u"Alien"_s);
    // 1.5 GB and 1 GB, in decimal units; the row is named after the last part of the folder's
    // path.
    EXPECT_EQ(rows[0].toMap()[u"summary"_s].toString(), u"2 fichiers · 2,5 Go"_s);
    EXPECT_EQ(rows[1].toMap()[u"summary"_s].toString(), u"1 fichier · 2 Go"_s);
}

TEST_F(IncompleteFilesSheetTest, ChoicesAddByFolderAndReplaceWithEverything)
{
    const Media film = addMedia(u"Heat"_s);
    const QString one = addDiskFile(film, u"Films/Un/un.mkv"_s, zeros(), 100).path;
    const QString two = addDiskFile(film, u"Films/Deux/deux.mkv"_s, zeros(), 200).path;
    const QString three = addDiskFile(film, u"Films/Deux/trois.mkv"_s, zeros(), 300).path;
    open();
    IncompleteFilesSheet sheet;
    sheet.setStore(store.get());
    examine(sheet);

    sheet.setChecked(one, true);
    sheet.checkFolder(sandbox.path(u"Films/Deux"_s));
    EXPECT_EQ(sheet.checked(), (QSet<QString> { one, two, three })); // the other folder's file stays
    // 100 + 200 + 300 bytes.
    EXPECT_EQ(sheet.checkedSummary(), u"3 fichiers · 600 octets"_s);

    sheet.setChecked(two, false);
    sheet.setChecked(u"/ailleurs.mkv"_s, true); // not found: counted, adds no byte
    // 100 + 300: the unchecked file takes its 200 bytes away and the unknown path brings none.
    EXPECT_EQ(sheet.checkedBytes(), 400);
    sheet.checkAll();
    // The choice is replaced, not added to: the unknown path is gone and the unchecked file is
    // back.
    EXPECT_EQ(sheet.checked(), (QSet<QString> { one, two, three }));
}

// Found files that downloads all still write leave "Tout cocher" nothing to check.
TEST_F(IncompleteFilesSheetTest, OnlyFilesInUseLeaveNothingToCheckAll)
{
    const Media film = addMedia(u"Ran"_s);
    const QString downloading = addDiskFile(film, u"Films/Ran/en-cours.mkv"_s, zeros()).path;
    settings->setMoviesFolderPath(sandbox.path(u"Films"_s));
    open();
    IncompleteFilesSheet sheet;
    sheet.setStore(store.get());
    // The lambda refers to a local declared before the sheet, which therefore outlives it.
    sheet.setFilesInUse([&] { return HeldFiles { { downloading } }; });
    examine(sheet);

    // A file in use is still found and shown; it just cannot be checked.
    ASSERT_TRUE(sheet.hasFiles());
    EXPECT_FALSE(sheet.canCheckAll());
}

TEST_F(IncompleteFilesSheetTest, AFileADownloadStillWritesIsShownInUseAndNeverTrashed)
{
    const Media film = addMedia(u"Ran"_s);
    const QString abandoned = addDiskFile(film, u"Films/Ran/ancien.mkv"_s, zeros()).path;
    const QString downloading = addDiskFile(film, u"Films/Ran/en-cours.mkv"_s, zeros()).path;
    settings->setMoviesFolderPath(sandbox.path(u"Films"_s));
    open();
    IncompleteFilesSheet sheet;
    sheet.setStore(store.get());
    sheet.setFilesInUse([&] { return HeldFiles { { downloading } }; });
    examine(sheet);

    ASSERT_EQ(sheet.found().size(), 2);
    EXPECT_TRUE(sheet.isInUse(downloading));
    // One free file is enough to keep the command available.
    EXPECT_TRUE(sheet.canCheckAll());
    const QVariantList files = sheet.folderRows()[0].toMap()[u"files"_s].toList();
    // Index 1 because "ancien.mkv" sorts before "en-cours.mkv" within the folder.
    EXPECT_TRUE(files[1].toMap()[u"inUse"_s].toBool());
    EXPECT_EQ(files[1].toMap()[u"detail"_s].toString(), u"64 octets · Téléchargement en cours"_s);
    sheet.setChecked(downloading, true);
    EXPECT_TRUE(sheet.checked().isEmpty());
    sheet.checkAll();
    // The file in use is passed over both when it is checked by itself and when everything is
    // checked.
    EXPECT_EQ(sheet.checked(), QSet<QString> { abandoned });

    // Even when the download starts after the examination, the store spares its file.
    store->setHeldFilesProvider([downloading, abandoned] { return HeldFiles { { downloading, abandoned } }; });
    QSignalSpy examined(&sheet, &IncompleteFilesSheet::foundChanged);
    const std::optional<BannerMessage> banner = firstBannerOf([&] { sheet.trashChecked(); });
    // This file was checked while the sheet still thought it free, so it is the store's own
    // refusal that keeps it here.
    EXPECT_TRUE(QFile::exists(abandoned));
    EXPECT_TRUE(QFile::exists(downloading));
    ASSERT_TRUE(banner.has_value());
    // Counts the one checked file; the other was never part of the request, although the store
    // holds it too.
    EXPECT_EQ(banner->text(),
        u"Aucun fichier mis à la corbeille ; 1 fichier reste en place : « ancien.mkv » (utilisé par un "
        u"téléchargement)."_s);
    // An error and not a success, since no file at all was moved.
    EXPECT_EQ(banner->kind(), BannerMessage::Kind::error);
    // The rescan that follows works on the database in the background: it ends before the fixture goes.
    EXPECT_TRUE(examined.wait(20000));
}

TEST_F(IncompleteFilesSheetTest, TrashingMovesTheCheckedFilesThenExaminesAgain)
{
    const Media film = addMedia(u"Ran"_s);
    const QString first = addDiskFile(film, u"Films/Ran/un.mkv"_s, zeros()).path;
    const QString second = addDiskFile(film, u"Films/Ran/deux.mkv"_s, zeros()).path;
    const QString kept = addDiskFile(film, u"Films/Ran/trois.mkv"_s, zeros()).path;
    settings->setMoviesFolderPath(sandbox.path(u"Films"_s));
    open();
    IncompleteFilesSheet sheet;
    sheet.setStore(store.get());
    examine(sheet);
    sheet.setChecked(first, true);
    sheet.setChecked(second, true);

    // Listens before the trashing starts, so that the examination that follows it cannot finish
    // unnoticed.
    QSignalSpy examined(&sheet, &IncompleteFilesSheet::foundChanged);
    const std::optional<BannerMessage> banner = firstBannerOf([&] { sheet.trashChecked(); });

    // The choice is emptied along with the trashing, before the new examination is waited for.
    EXPECT_TRUE(sheet.checked().isEmpty());
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->text(), u"2 fichiers mis à la corbeille."_s);
    ASSERT_TRUE(examined.wait(20000)); // after the store's rescan
    // The new examination lists what is left: the file that was not checked, still at its path.
    EXPECT_EQ(names(sheet.found()), QStringList { u"trois.mkv"_s });
    EXPECT_EQ(sheet.found().first().path, kept);
}

TEST_F(IncompleteFilesSheetTest, AClosedSheetDropsItsExaminationAndTheNextOpeningStartsAfresh)
{
    const Media film = addMedia(u"Ran"_s);
    for (int i = 0; i < 200; ++i) // enough files for the pass to be under way when the sheet closes
        addDiskFile(film, u"Films/Ran/%1.mkv"_s.arg(i), zeros());
    open();
    auto sheet = std::make_unique<IncompleteFilesSheet>();
    sheet->setStore(store.get());
    // Starts the examination without waiting for it, unlike the helper used by the other tests.
    sheet->start();
    sheet.reset(); // its result, whenever it comes, lands nowhere
    // Keeps the event loop running, so that a late result has the time to arrive while the sheet
    // is gone.
    QTest::qWait(300);

    IncompleteFilesSheet again;
    again.setStore(store.get());
    // Checked before any examination of its own: nothing of the closed sheet's pass may show up in
    // the new one.
    EXPECT_TRUE(again.found().isEmpty());
    EXPECT_FALSE(again.hasExamined());
    examine(again);
    // The full count shows that the dropped pass does not hinder the next.
    EXPECT_EQ(again.found().size(), 200);
}

} // namespace
