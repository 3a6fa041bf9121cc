// The library health sheet over a real store, real files in the sandbox and a real rename journal.
#include "Maintenance/LibraryHealthSheet.h"

#include "ByteNames.h"
#include "DiskLibraryFixture.h"
#include "GeneratedFiles.h"
#include "Maintenance/DuplicatesSheet.h"
#include "Services/Library/LibraryScanner.h"

#include <QHash>
#include <QSignalSpy>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

class LibraryHealthSheetTest : public DiskLibraryFixture<>
{
protected:
    LibraryHealthSheetTest() { settings->setMoviesFolderPath(sandbox.path(u"Films"_s)); }

    void examine(LibraryHealthSheet& sheet) { run(sheet.examine()); }

    /// A sheet over the opened store, examined once.
    std::unique_ptr<LibraryHealthSheet> examined(JournalRenommage* journal = nullptr)
    {
        if (!store)
            open();
        auto sheet = std::make_unique<LibraryHealthSheet>();
        sheet->setStore(store.get());
        sheet->setJournal(journal);
        examine(*sheet);
        return sheet;
    }

    [[nodiscard]] static QStringList names(const QList<VideoFile>& files)
    {
        QStringList names;
        for (const VideoFile& file : files)
            names.append(file.filename);
        return names;
    }

    using DiskLibraryFixture::titles;
    [[nodiscard]] static QStringList titles(const QList<LibraryExamination::FileGroup>& groups)
    {
        QStringList titles;
        for (const LibraryExamination::FileGroup& group : groups)
            titles.append(group.title);
        return titles;
    }
};

// A pass whose sheet went (closed, or the program quits) looks at no file after the one at which
// it learns it: nobody will read what it finds.
TEST_F(LibraryHealthSheetTest, TheFilePassStopsAtItsNextFile)
{
    QList<VideoFile> files;
    for (const QString& name : { u"Alien.mkv"_s, u"Brazil.mkv"_s, u"Casino.mkv"_s, u"Drive.mkv"_s }) {
        VideoFile file;
        file.path = sandbox.path(u"Films/"_s + name);
        file.filename = name;
        files.append(file);
    }
    for (const int answered : { 0, 2, 4 }) {
        int asked = 0;
        const LibraryExamination::FilePass pass
            = LibraryExamination::examine(files, [&asked, answered] { return ++asked > answered; });
        EXPECT_EQ(names(pass.missing), names(files.first(answered))) << answered;
    }
}

TEST_F(LibraryHealthSheetTest, ACleanLibraryHasNothingToReport)
{
    const Media film = addMedia(u"Dune"_s);
    addDiskFile(film, u"Films/Dune/dune.mkv"_s, matroska());
    const auto sheet = examined();

    EXPECT_TRUE(sheet->cards().isEmpty());
    EXPECT_TRUE(sheet->hasExamined());
    EXPECT_TRUE(sheet->renameRows().isEmpty());
    EXPECT_EQ(sheet->renamesTitle(), u"Renommages récents · 0"_s);
}

TEST_F(LibraryHealthSheetTest, TheFilePassSortsHollowMissingAndUnreadableFiles)
{
    const Media film = addMedia(u"Dune"_s);
    addDiskFile(film, u"Films/a/cinq.mkv"_s, "abcde");
    addDiskFile(film, u"Films/a/zeros.mkv"_s, zeros() + matroska());
    addDiskFile(film, u"Films/a/video.mkv"_s, matroska());
    addDiskFile(film, u"Films/a/texte.mkv"_s, "pas une video du tout");
    const QString forbidden = addDiskFile(film, u"Films/a/interdit.mkv"_s, zeros()).path;
    QFile::setPermissions(forbidden, QFileDevice::Permissions());
    record(film, sandbox.path(u"Films/a/parti.mkv"_s), 5);
    const auto sheet = examined();

    QStringList hollow { u"cinq.mkv"_s, u"zeros.mkv"_s };
    if (QFile(forbidden).open(QIODevice::ReadOnly)) // running as root: permissions do not stop a read
        hollow.append(u"interdit.mkv"_s);
    EXPECT_EQ(names(sheet->hollow()), hollow);
    EXPECT_EQ(names(sheet->missing()), QStringList { u"parti.mkv"_s });
    const QVariantList cards = sheet->cards();
    ASSERT_EQ(cards.size(), 4); // and the record's five files on disk, copies and a mixed record
    EXPECT_EQ(cards[0].toMap()[u"title"_s].toString(), u"Téléchargements inachevés · %1"_s.arg(hollow.size()));
    EXPECT_EQ(cards[0].toMap()[u"rows"_s].toList()[0].toMap()[u"detail"_s].toString(), u"5 octets"_s);
    EXPECT_EQ(cards[1].toMap()[u"title"_s].toString(), u"Fichiers introuvables · 1"_s);
    EXPECT_EQ(cards[1].toMap()[u"rows"_s].toList()[0].toMap()[u"detail"_s].toString(), u"—"_s);
}

struct CopiesCase
{
    const char* name;
    /// Each file: its title (the same TMDB id makes one work), where it lies, its recorded size.
    QList<std::tuple<const char*, const char*, qint64>> files;
    qsizetype groups; ///< as the duplicates sheet finds them
};

void PrintTo(const CopiesCase& row, std::ostream* out)
{
    *out << row.name;
}

class LibraryHealthCopiesTest : public LibraryHealthSheetTest, public testing::WithParamInterface<CopiesCase>
{
};

// Both sheets count the same copies: the health sheet never says "aucun n'est en double" while
// the duplicates sheet offers one for the Trash, nor the other way round.
TEST_P(LibraryHealthCopiesTest, TheCopiesAreThoseTheDuplicatesSheetFinds)
{
    QHash<QString, Media> titles;
    for (const auto& [title, relative, size] : GetParam().files) {
        const QString name = QString::fromUtf8(title);
        if (!titles.contains(name))
            titles.insert(name, addMedia(name, MediaKind::movie, titles.size() + 1));
        addDiskFile(titles.value(name), QString::fromUtf8(relative), matroska(), size);
    }
    const auto sheet = examined();
    DuplicatesSheet duplicates;
    duplicates.setStore(store.get());
    run(duplicates.scan());

    ASSERT_EQ(duplicates.groups().size(), GetParam().groups);
    EXPECT_EQ(sheet->copies(), duplicates.groups());
    QStringList cardTitles;
    for (const QVariant& card : sheet->cards())
        cardTitles.append(card.toMap()[u"title"_s].toString());
    const QString copiesCard = u"Fichiers en double · %1"_s.arg(GetParam().groups);
    EXPECT_EQ(cardTitles.contains(copiesCard), GetParam().groups > 0) << cardTitles.join(u" | "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Libraries, LibraryHealthCopiesTest,
    testing::Values(CopiesCase { "oneFilmTwiceInTwoFolders",
                        { { "Heat", "Films/Heat (1995)/Heat.1995.mkv", 1'400'000'000 },
                            { "Heat", "Films/Heat copie/Heat.1995.mkv", 700'000'000 } },
                        1 },
        CopiesCase { "smallCopies",
            { { "Heat", "Films/Heat (1995)/Heat.1995.720p.mkv", 40'000'000 },
                { "Heat", "Films/Heat (1995) 2/Heat.1995.1080p.mkv", 60'000'000 } },
            1 },
        CopiesCase { "twoWorksOfOneSize",
            { { "Heat", "Films/Heat (1995)/Heat.1995.mkv", 150'000'000 },
                { "Ronin", "Films/Ronin (1998)/Ronin.1998.mkv", 150'000'000 } },
            0 },
        CopiesCase { "aFilmWhoseTitleHoldsPartTwo",
            { { "Dune : Deuxième partie", "Films/Dune.Part.2.2024.2160p.mkv", 90'000'000 },
                { "Dune : Deuxième partie", "Films/Dune.Deuxieme.Partie.2024.1080p.mkv", 40'000'000 } },
            1 },
        CopiesCase { "thePartsOfOneFilm",
            { { "Les Visiteurs", "Films/V/Les.Visiteurs.1993.CD1.avi", 700'000'000 },
                { "Les Visiteurs", "Films/W/Les.Visiteurs.1993.CD2.avi", 700'000'000 } },
            0 }),
    [](const testing::TestParamInfo<CopiesCase>& info) { return info.param.name; });

// A video in the library folders that no title holds is named, with its folder: another encode
// the scan did not keep, a part it left, an episode it missed. What the scan leaves out on purpose
// is not: subtitles, samples, extras (a show's "Other" folder among them), hidden folders, a NAS's
// recycle bins, links to folders, and what lies outside the library folders.
TEST_F(LibraryHealthSheetTest, AVideoInNoTitleIsNamedWithItsFolder)
{
    settings->setSeriesFolderPath(sandbox.path(u"Séries"_s));
    const Media inception = addMedia(u"Inception"_s);
    addDiskFile(inception, u"Films/Inception (2010)/Inception.2010.mkv"_s, matroska());
    const Media visiteurs = addMedia(u"Les Visiteurs"_s);
    addDiskFile(visiteurs, u"Films/Les Visiteurs (1993)/Les.Visiteurs.1993.CD1.avi"_s, matroska());
    const Media dark = addMedia(u"Dark"_s, MediaKind::series);
    addDiskFile(dark, u"Séries/Dark/Dark.S01E01.mkv"_s, matroska());
    for (const QString& relative :
        { u"Films/Inception (2010)/Inception.2010.x265.mkv"_s, u"Films/Inception (2010)/Inception.2010.fr.srt"_s,
            u"Films/Inception (2010)/Extras/Making.of.mkv"_s, u"Films/Inception (2010)/inception-sample.mkv"_s,
            u"Films/.cache/ancien.mkv"_s, u"Films/Les Visiteurs (1993)/Les.Visiteurs.1993.CD2.avi"_s,
            u"Séries/Dark/Dark.S01E03.mkv"_s, u"Ailleurs/Autre.Film.mkv"_s, u"Films/#recycle/Ancien.Film.2001.mkv"_s,
            u"Séries/Dark/@Recycle/Dark.S01E02.mkv"_s, u"Séries/Dark/Other/Lecture du scénario.mkv"_s }) {
        QDir().mkpath(QFileInfo(sandbox.path(relative)).path());
        ASSERT_TRUE(GeneratedFiles::write(sandbox.path(relative), matroska()));
    }
    // An episode as small as the others here would be under the scan's floor for a show.
    for (const QString& relative : { u"Séries/Dark/Dark.S01E03.mkv"_s, u"Séries/Dark/Other/Lecture du scénario.mkv"_s })
        ASSERT_TRUE(QFile::resize(sandbox.path(relative), LibraryScanner::MinimumEpisodeSize));
    // A link to a folder, whatever its name says, is no video.
    QDir().mkpath(sandbox.path(u"Ailleurs/Sans vidéo"_s));
    ASSERT_TRUE(QFile::link(sandbox.path(u"Ailleurs/Sans vidéo"_s), sandbox.path(u"Films/Inception (2010)/Ailleurs.mkv"_s)));
    const auto sheet = examined();

    ASSERT_EQ(names(sheet->strays()),
        (QStringList { u"Inception.2010.x265.mkv"_s, u"Les.Visiteurs.1993.CD2.avi"_s, u"Dark.S01E03.mkv"_s }));
    const QVariantMap card = sheet->cards().first().toMap();
    EXPECT_EQ(card[u"title"_s].toString(), u"Vidéos hors de la médiathèque · 3"_s);
    const QVariantMap row = card[u"rows"_s].toList().first().toMap();
    EXPECT_EQ(row[u"name"_s].toString(), u"Inception.2010.x265.mkv"_s);
    EXPECT_TRUE(row[u"folder"_s].toString().endsWith(u"/Films/Inception (2010)"_s))
        << row[u"folder"_s].toString().toStdString();
    EXPECT_EQ(row[u"path"_s].toString(), sandbox.path(u"Films/Inception (2010)/Inception.2010.x265.mkv"_s));
    EXPECT_EQ(row[u"detail"_s].toString(), u"64 octets"_s);
}

// The search walks the folders linked into the library as the scan reads them: a video of a linked
// disk in no title is named; one the library holds by another path is not, nor is a loop walked.
TEST_F(LibraryHealthSheetTest, ALinkedDiskIsSearchedAsTheScanReadsIt)
{
    const QString disk = sandbox.path(u"disque"_s);
    const QString films = sandbox.path(u"Films"_s);
    ASSERT_TRUE(QDir().mkpath(films + u"/À voir"_s));
    for (const QString& film : { u"Heat (1995)/Heat.1995.mkv"_s, u"Alien (1979)/Alien.1979.mkv"_s }) {
        QDir().mkpath(QFileInfo(disk + u'/' + film).path());
        ASSERT_TRUE(GeneratedFiles::write(disk + u'/' + film, matroska()));
    }
    ASSERT_TRUE(QFile::link(disk, films + u"/Disque2"_s));
    ASSERT_TRUE(QFile::link(disk + u"/Heat (1995)"_s, films + u"/À voir/Heat"_s));
    ASSERT_TRUE(QFile::link(disk, disk + u"/Alien (1979)/boucle"_s));
    record(addMedia(u"Heat"_s), films + u"/Disque2/Heat (1995)/Heat.1995.mkv"_s, 64);

    const auto sheet = examined();

    EXPECT_EQ(names(sheet->strays()), QStringList { u"Alien.1979.mkv"_s });
}

// What the scan leaves out for its size is no stray: a trailer beside a film, a small video loose
// in the films folder, a short clip in a show's folder. A video whose name is no text is one, named
// as far as it reads, its folder shown in its place.
TEST_F(LibraryHealthSheetTest, WhatTheScanLeavesOutForItsSizeIsNoStrayAndAnUnreadableNameIsOne)
{
    constexpr qint64 MB = 1000 * 1000;
    settings->setSeriesFolderPath(sandbox.path(u"Séries"_s));
    const Media heat = addMedia(u"Heat"_s);
    ASSERT_TRUE(
        QFile::resize(addDiskFile(heat, u"Films/Heat (1995)/Heat.1995.mkv"_s, matroska(), 1400 * MB).path, 1400 * MB));
    const struct
    {
        const char* relative;
        qint64 size;
    } small[] = {
        { "Films/Heat (1995)/Heat.1995.Bande-annonce.mkv", 5 * MB },
        { "Films/Clip.mkv", 5 * MB },
        { "Séries/Dark/Dark.S01E03.mkv", 2 * MB },
        { "Films/Heat (1995)/Heat.1995.720p.mkv", 700 * MB },
    };
    for (const auto& file : small) {
        const QString path = sandbox.path(QString::fromUtf8(file.relative));
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(GeneratedFiles::write(path, matroska()) && QFile::resize(path, file.size)) << file.relative;
    }
    ByteNames::file(QFile::encodeName(sandbox.path(u"Films"_s)) + "/Caf\xe9 de Flore (2011).mkv", 900 * MB);

    const auto sheet = examined();

    EXPECT_EQ(names(sheet->strays()), (QStringList { u"Heat.1995.720p.mkv"_s, u"Caf\ufffd de Flore (2011).mkv"_s }));
    ByteNames::removeTree(sandbox.path(u"Films"_s));
}

// The scan's extras are no strays either, whatever their size: a title's extras by their names as the
// media servers' guides write them, a DVD's menus and its bonus title set. Another encode still is one.
TEST_F(LibraryHealthSheetTest, ATitlesExtrasAndADiscsMenusAreNoStrays)
{
    constexpr qint64 MB = 1000 * 1000;
    settings->setSeriesFolderPath(sandbox.path(u"Séries"_s));
    const Media amadeus = addMedia(u"Amadeus"_s);
    for (const QString& part : { u"VTS_01_1.VOB"_s, u"VTS_01_2.VOB"_s }) {
        const QString path
            = addDiskFile(amadeus, u"Films/Amadeus (1984)/VIDEO_TS/"_s + part, matroska(), 1000 * MB).path;
        ASSERT_TRUE(QFile::resize(path, 1000 * MB));
    }
    const Media martian = addMedia(u"The Martian"_s);
    ASSERT_TRUE(QFile::resize(
        addDiskFile(martian, u"Films/The Martian (2015)/The Martian (2015).mkv"_s, matroska(), 1400 * MB).path,
        1400 * MB));
    const Media chernobyl = addMedia(u"Chernobyl"_s, MediaKind::series);
    addDiskFile(chernobyl, u"Séries/Chernobyl/Chernobyl.S01E01.mkv"_s, matroska());
    const struct
    {
        const char* relative;
        qint64 size;
    } unrecorded[] = {
        { "Films/Amadeus (1984)/VIDEO_TS/VIDEO_TS.VOB", 30 * MB },
        { "Films/Amadeus (1984)/VIDEO_TS/VTS_01_0.VOB", 40 * MB },
        { "Films/Amadeus (1984)/VIDEO_TS/VTS_02_1.VOB", 300 * MB },
        { "Films/The Martian (2015)/Sandra Bullock-interview.mkv", 300 * MB },
        { "Films/The Martian (2015)/Trailer - The Martian.mkv", 100 * MB },
        { "Films/The Martian (2015)/The.Martian.2015.720p.mkv", 700 * MB },
        { "Séries/Chernobyl/Chernobyl - Making of.mkv", 200 * MB },
    };
    for (const auto& file : unrecorded) {
        const QString path = sandbox.path(QString::fromUtf8(file.relative));
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(GeneratedFiles::write(path, matroska()) && QFile::resize(path, file.size)) << file.relative;
    }

    const auto sheet = examined();

    EXPECT_EQ(names(sheet->strays()), (QStringList { u"The.Martian.2015.720p.mkv"_s }));
}

// The library as a real scan leaves it: of two encodes of one film in its folder it keeps the
// larger, and the health sheet names the other, the one a download still writes as such.
TEST_F(LibraryHealthSheetTest, TheEncodeAScanLeftIsNamedAfterIt)
{
    const QString kept = sandbox.path(u"Films/Le Grand Bleu (1988)/Le.Grand.Bleu.1988.1080p.mkv"_s);
    const QString left = sandbox.path(u"Films/Le Grand Bleu (1988)/Le.Grand.Bleu.1988.720p.mkv"_s);
    const QString writing = sandbox.path(u"Films/Subway (1985)/Subway.1985.mkv"_s);
    ASSERT_TRUE(GeneratedFiles::scannableVideo(kept) && GeneratedFiles::scannableVideo(left));
    ASSERT_TRUE(QFile::resize(kept, 40 * 1024 * 1024));
    open();
    run(store->scan(LibraryStore::ScanReason::manual));
    ASSERT_EQ(titles(store->items()), QStringList { u"Le Grand Bleu"_s });
    QDir().mkpath(QFileInfo(writing).path());
    ASSERT_TRUE(GeneratedFiles::write(writing, zeros()));
    LibraryHealthSheet sheet;
    sheet.setStore(store.get());
    sheet.setFilesInUse([&] { return HeldFiles { { writing } }; });
    examine(sheet);

    ASSERT_EQ(names(sheet.strays()), (QStringList { u"Le.Grand.Bleu.1988.720p.mkv"_s, u"Subway.1985.mkv"_s }));
    const QVariantList rows = sheet.cards().first().toMap()[u"rows"_s].toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap()[u"detail"_s].toString(), u"26,2 Mo"_s);
    EXPECT_EQ(rows[1].toMap()[u"detail"_s].toString(), u"Téléchargement en cours"_s);
}

TEST_F(LibraryHealthSheetTest, FilmsWithSeveralFilesAreMixedRecordsButNotTheirPartsAndSeriesNever)
{
    const Media film = addMedia(u"Coffret Parrain"_s);
    record(film, sandbox.path(u"Films/P/un.mkv"_s), 10);
    record(film, sandbox.path(u"Films/P/deux.mkv"_s), 20);
    const Media single = addMedia(u"Heat"_s);
    record(single, sandbox.path(u"Films/H/heat.mkv"_s), 10);
    const Media series = addMedia(u"Dark"_s, MediaKind::series);
    addFile(series, u"Dark S01E01.mkv"_s, 1, 1);
    addFile(series, u"Dark S01E02.mkv"_s, 1, 2);
    // The parts of one film are its files, not other films.
    const Media parts = addMedia(u"Les Visiteurs"_s);
    record(parts, sandbox.path(u"Films/V/Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi"_s), 10);
    record(parts, sandbox.path(u"Films/V/Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi"_s), 20);
    const auto sheet = examined();

    EXPECT_EQ(titles(sheet->mixed()), QStringList { u"Coffret Parrain"_s });
    EXPECT_EQ(sheet->missing().size(), 7); // records only: missing files still count in groups
    const QVariantMap card = sheet->cards().last().toMap();
    EXPECT_EQ(card[u"kind"_s].toString(), u"groups"_s);
    EXPECT_EQ(card[u"title"_s].toString(), u"Fiches qui mélangent plusieurs œuvres · 1"_s);
    EXPECT_EQ(card[u"rows"_s].toList()[0].toMap()[u"files"_s].toList().size(), 2);
}

TEST_F(LibraryHealthSheetTest, ACardOfFilesShowsFortyRowsAndCountsTheRest)
{
    const Media film = addMedia(u"Vrac"_s);
    for (int i = 0; i < 45; ++i)
        addDiskFile(film, u"Films/Vrac/%1.mkv"_s.arg(i, 2, 10, QChar(u'0')), zeros());
    const auto sheet = examined();

    const QVariantMap card = sheet->cards().first().toMap();
    EXPECT_EQ(card[u"title"_s].toString(), u"Téléchargements inachevés · 45"_s);
    EXPECT_EQ(card[u"rows"_s].toList().size(), 40);
    EXPECT_EQ(card[u"more"_s].toString(), u"… et 5 autres"_s);
}

TEST_F(LibraryHealthSheetTest, AHollowFileADownloadStillWritesSaysSo)
{
    const Media film = addMedia(u"Ran"_s);
    const QString downloading = addDiskFile(film, u"Films/Ran/ran.mkv"_s, zeros()).path;
    open();
    LibraryHealthSheet sheet;
    sheet.setStore(store.get());
    sheet.setFilesInUse([&] { return HeldFiles { { downloading } }; });
    examine(sheet);

    const QVariantMap row = sheet.cards().first().toMap()[u"rows"_s].toList().first().toMap();
    EXPECT_EQ(row[u"detail"_s].toString(), u"Téléchargement en cours"_s);
}

TEST_F(LibraryHealthSheetTest, UndoingARenameGivesTheNameBackOrSaysWhyOnItsEntry)
{
    const Media film = addMedia(u"Alien"_s);
    const QString renamed = addDiskFile(film, u"Films/Alien/Alien (1979).mkv"_s, matroska()).path;
    const QString original = sandbox.path(u"Films/Alien/alien.1979.720p.mkv"_s);
    const QString gone = sandbox.path(u"Films/Alien/Parti (2000).mkv"_s);
    JournalRenommage journal(
        clock, [this] { return QStringList { sandbox.path(u"Films"_s) }; }, sandbox.path(u"renommages.json"_s));
    journal.noter(original, renamed, u"Alien"_s);
    journal.noter(sandbox.path(u"Films/Alien/parti.mkv"_s), gone, u"Parti"_s);
    QFile(sandbox.path(u"Films/Alien/Parti (2000).mkv"_s)).open(QIODevice::WriteOnly);
    if (!store)
        open();
    store->setJournalRenommage(&journal);
    const auto sheet = examined(&journal);
    ASSERT_EQ(sheet->undoable().size(), 2);
    EXPECT_EQ(sheet->renamesTitle(), u"Renommages récents · 2"_s);
    const QVariantMap newest = sheet->renameRows().first().toMap();
    EXPECT_EQ(newest[u"current"_s].toString(), u"Parti (2000).mkv"_s);
    EXPECT_EQ(newest[u"former"_s].toString(), u"parti.mkv"_s);
    EXPECT_FALSE(newest[u"date"_s].toString().isEmpty());

    QFile::remove(gone); // moved away since the examination
    run(sheet->giveNameBack(newest[u"id"_s].toString()));
    EXPECT_FALSE(store->banner().has_value()) << "said on the entry, in the sheet";
    EXPECT_EQ(sheet->renameRows().first().toMap()[u"refusal"_s].toString(),
        u"Nom non rendu : « Parti (2000).mkv » a été déplacé, renommé ou supprimé depuis."_s);
    EXPECT_EQ(sheet->undoable().size(), 2);

    const QVariantList cardsBefore = sheet->cards();
    run(sheet->giveNameBack(sheet->renameRows().last().toMap()[u"id"_s].toString()));
    EXPECT_TRUE(QFile::exists(original));
    EXPECT_FALSE(QFile::exists(renamed));
    // Told as what it was, and still so once the rescan that follows it is over.
    run(store->scan(LibraryStore::ScanReason::automatic));
    ASSERT_TRUE(store->banner().has_value());
    EXPECT_EQ(store->banner()->text(), u"Nom rendu : « Alien (1979).mkv » redevient « alien.1979.720p.mkv »."_s);
    // The record followed the file: the rescan finds it where it is.
    EXPECT_EQ(database->fileAtPath(original).value().value_or(VideoFile {}).mediaID, film.id);
    EXPECT_TRUE(database->fileAtPath(original).value().value_or(VideoFile {}).nameKept);
    // The entry that could not be undone stays, with its reason, until the next examination.
    ASSERT_EQ(sheet->renameRows().size(), 1);
    EXPECT_EQ(sheet->renameRows().first().toMap()[u"current"_s].toString(), u"Parti (2000).mkv"_s);
    EXPECT_FALSE(sheet->renameRows().first().toMap()[u"refusal"_s].toString().isEmpty());
    EXPECT_EQ(sheet->cards(), cardsBefore); // anomalies wait for "Réexaminer"
    examine(*sheet);
    EXPECT_TRUE(sheet->undoable().isEmpty());
}

// A former name taken since the list was read: the entry says so where the user asked, and the
// file keeps the name it has.
TEST_F(LibraryHealthSheetTest, AFormerNameTakenSinceIsSaidOnItsEntry)
{
    const Media film = addMedia(u"Les Visiteurs"_s);
    const QString renamed = addDiskFile(film, u"Films/V/Les Visiteurs (1993) - partie 2.avi"_s, matroska()).path;
    const QString original = sandbox.path(u"Films/V/Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi"_s);
    JournalRenommage journal(
        clock, [this] { return QStringList { sandbox.path(u"Films"_s) }; }, sandbox.path(u"renommages.json"_s));
    journal.noter(original, renamed, u"Les Visiteurs"_s);
    open();
    store->setJournalRenommage(&journal);
    const auto sheet = examined(&journal);
    ASSERT_EQ(sheet->renameRows().size(), 1);
    EXPECT_EQ(sheet->renameRows().first().toMap()[u"refusal"_s].toString(), QString());

    QFile taken(original);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    run(sheet->giveNameBack(sheet->renameRows().first().toMap()[u"id"_s].toString()));

    ASSERT_EQ(sheet->renameRows().size(), 1);
    EXPECT_EQ(sheet->renameRows().first().toMap()[u"refusal"_s].toString(),
        u"Nom non rendu : le nom « Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi » est déjà pris dans son dossier."_s);
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_EQ(database->fileAtPath(renamed).value().value_or(VideoFile {}).mediaID, film.id);
    EXPECT_FALSE(store->banner().has_value());
}

} // namespace
