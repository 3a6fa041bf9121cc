/*
 * Runs LibraryScanner over real folder trees in a temporary directory and checks the titles,
 * files, keys and warnings of its report. LibraryTree creates sparse files, links and pipes join
 * them where a test needs some, and scanned() turns the scan's result into a plain report. The
 * film tests cover which files of a folder make one title, the series tests how episodes are
 * numbered and shows merged, and the others the errors and the request to stop. A tree has to
 * outlive the scans made on it, since its folder disappears with it.
 */
#include "Services/Library/LibraryScanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

// Sizes are 64-bit because 4 GiB is 4,294,967,296 bytes, more than an int can hold.
constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 GiB = 1024 * MiB;

/// A library tree of sparse files: sizes cost no disk.
class LibraryTree
{
public:
    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // Creates the missing parent folders, then sets the length without writing any data. The
    // default of 700 MiB is well above what the film rules call too small, so a test gives a size
    // only when size matters. The checks are EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    QString file(const QString& relative, qint64 size = 700 * MiB) const
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return full;
    }

    QString folder(const QString& relative) const
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }

private:
    // Deletes the folder and all it holds when the tree is destroyed; paths taken from the tree
    // lead nowhere after that.
    QTemporaryDir m_dir;
};

// For scans that should succeed. A failed one is recorded and gives an empty report, so the test
// goes on to fail its own checks instead of reading a value that is not there.
ScanReport scanned(const LibraryScanner& scanner, std::optional<QString> movies, std::optional<QString> series)
{
    auto result = scanner.scan(movies, series);
    EXPECT_TRUE(result.ok());
    return result.ok() ? result.value() : ScanReport {};
}

QStringList fileNames(const ScannedMedia& media)
{
    QStringList names;
    for (const ScannedFile& file : media.files)
        names.append(file.fileName());
    return names;
}

// Writes season 1, episode 2 as "1x2". A number the scanner did not find shows as -1, so it cannot
// be mistaken for a real one.
QStringList episodeCodes(const ScannedMedia& media)
{
    QStringList codes;
    for (const ScannedFile& file : media.files)
        codes.append(QStringLiteral("%1x%2").arg(file.season.value_or(-1)).arg(file.episode.value_or(-1)));
    return codes;
}

} // namespace

TEST(LibraryScannerScan, NeedsAFolderAndReportsTheUnavailableOnes)
{
    LibraryScanner scanner;
    // With no folder at all the scan is an error and not an empty report, and its text is meant
    // for the user.
    const auto none = scanner.scan(std::nullopt, std::nullopt);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().description(),
        QStringLiteral("Aucun dossier n'est configuré. Choisissez au moins un dossier Films ou Séries."));

    LibraryTree tree;
    tree.file("Series/Dark/Dark.S01E01.mkv");
    // "Films" was never created, as when a disk is unplugged. The scan still succeeds: the missing
    // folder is listed, and its kind is left out of the scanned ones, which tells an unread folder
    // from an empty one.
    const ScanReport unplugged = scanned(scanner, tree.path("Films"), tree.path("Series"));
    ASSERT_EQ(unplugged.unavailableFolders.size(), 1);
    EXPECT_EQ(unplugged.unavailableFolders.first(), (UnavailableFolder { MediaKind::movie, tree.path("Films") }));
    EXPECT_EQ(unplugged.scannedKinds, std::set<MediaKind> { MediaKind::series });
    EXPECT_EQ(unplugged.media.size(), 1);

    // A folder that was not configured is not reported as unavailable.
    const ScanReport seriesOnly = scanned(scanner, std::nullopt, tree.path("Series"));
    EXPECT_TRUE(seriesOnly.unavailableFolders.isEmpty());
    EXPECT_EQ(seriesOnly.scannedKinds, std::set<MediaKind> { MediaKind::series });
}

TEST(LibraryScannerFilms, OneFilmPerFolderKeepsItsLargestEncode)
{
    LibraryTree tree;
    tree.file("Films/Dune (2021)/Dune.2021.2160p.mkv", 4 * GiB);
    tree.file("Films/Dune (2021)/Dune.2021.720p.mkv", 1 * GiB);

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

    ASSERT_EQ(report.media.size(), 1);
    const ScannedMedia& film = report.media.first();
    // The key of a film with a folder of its own is that folder, so it does not depend on which
    // encode is kept.
    EXPECT_EQ(film.libraryKey, tree.path("Films/Dune (2021)"));
    EXPECT_EQ(film.title, "Dune");
    EXPECT_EQ(film.year, 2021);
    EXPECT_EQ(fileNames(film), QStringList { "Dune.2021.2160p.mkv" });
    // Counts the files kept in the report and not the videos met on the way, so the smaller encode
    // is not in it.
    EXPECT_EQ(report.filesFound, 1);
}

TEST(LibraryScannerFilms, FolderOfTwoFilmsGivesTwoTitlesKeyedByTheirFiles)
{
    LibraryTree tree;
    // The folder's name describes neither film, so each title takes its name, its year and its key
    // from its own file.
    const QString alien = tree.file("Films/Collection/Alien.1979.mkv");
    const QString aliens = tree.file("Films/Collection/Aliens.1986.mkv");

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

    ASSERT_EQ(report.media.size(), 2);
    EXPECT_EQ(report.media[0].libraryKey, alien);
    EXPECT_EQ(report.media[0].year, 1979);
    EXPECT_EQ(report.media[1].libraryKey, aliens);
    EXPECT_EQ(report.media[1].year, 1986);
}

// The parts of one film are its files, in the order of the parts, in its own folder or lying in the
// film folder; another encode of it is not one of them.
TEST(LibraryScannerFilms, AFilmInSeveralPartsKeepsEveryPart)
{
    LibraryTree tree;
    // The second part is created first and the parts differ in size, so the expected order can
    // come only from the part numbers.
    tree.file("Films/Les Visiteurs (1993)/Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi", 690 * MiB);
    tree.file("Films/Les Visiteurs (1993)/Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi", 700 * MiB);
    // A second copy of part 1. At 650 MiB it loses to the 700 MiB one, by the rule that picks the
    // largest encode, applied here within a single part.
    tree.file("Films/Les Visiteurs (1993)/Les.Visiteurs.1993.FRENCH.DVDRip.CD1.Proper.avi", 650 * MiB);
    // The folder gives no year, but the year comes before "Partie" in the names, and that is
    // enough to read them as parts.
    tree.file("Films/Ran/Ran.1985.Partie.1.avi", 600 * MiB);
    tree.file("Films/Ran/Ran.1985.Partie.2.avi", 650 * MiB);
    // These parts lie directly in the film folder, where no folder of their own can serve as the
    // key, so the title is keyed by its first part.
    tree.file("Films/Lawrence.of.Arabia.1962.Disc.1.mkv", 4 * GiB);
    tree.file("Films/Lawrence.of.Arabia.1962.Disc.2.mkv", 3 * GiB);
    tree.file("Films/Zodiac.2007.mkv");

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

    ASSERT_EQ(report.media.size(), 4);
    const ScannedMedia& lawrence = report.media[0];
    EXPECT_EQ(lawrence.title, "Lawrence of Arabia");
    EXPECT_EQ(lawrence.libraryKey, tree.path("Films/Lawrence.of.Arabia.1962.Disc.1.mkv"));
    EXPECT_EQ(fileNames(lawrence),
        QStringList({ "Lawrence.of.Arabia.1962.Disc.1.mkv", "Lawrence.of.Arabia.1962.Disc.2.mkv" }));
    const ScannedMedia& visiteurs = report.media[1];
    EXPECT_EQ(visiteurs.libraryKey, tree.path("Films/Les Visiteurs (1993)"));
    EXPECT_EQ(fileNames(visiteurs),
        QStringList({ "Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi", "Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi" }));
    EXPECT_EQ(report.media[2].title, "Ran");
    EXPECT_EQ(fileNames(report.media[2]), QStringList({ "Ran.1985.Partie.1.avi", "Ran.1985.Partie.2.avi" }));
    EXPECT_EQ(fileNames(report.media[3]), QStringList({ "Zodiac.2007.mkv" }));
    // Two parts for each of three films and one file for Zodiac; the second copy of CD1 is not
    // counted.
    EXPECT_EQ(report.filesFound, 7);
}

// Alone, a "Part N" with no year before it names a sequel, not a part of the first film; the parts
// of a film and the films of a saga, told apart.
TEST(LibraryScannerFilms, ASequelIsATitleOfItsOwn)
{
    LibraryTree tree;
    tree.file("Films/Dune.Part.2.2160p.WEB-DL.mkv");
    tree.file("Films/The.Godfather.Part.2.1080p.BluRay.mkv");
    tree.file("Films/The Godfather Part 3/The.Godfather.Part.3.1080p.BluRay.mkv");
    // Here the year follows the part number, so "Part 1" stays in the title although both films
    // share one folder.
    tree.file("Films/Harry Potter/Harry.Potter.and.the.Deathly.Hallows.Part.1.2010.1080p.mkv");
    tree.file("Films/Harry Potter/Harry.Potter.and.the.Deathly.Hallows.Part.2.2011.1080p.mkv");

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

    QStringList titles;
    for (const ScannedMedia& film : report.media) {
        titles.append(film.title);
        EXPECT_EQ(film.files.size(), 1) << film.title.toStdString();
    }
    // Sorted because this test is about which titles exist and not about the order in which the
    // scan lists them.
    titles.sort();
    EXPECT_EQ(titles,
        QStringList({ "Dune Part 2", "Harry Potter and the Deathly Hallows Part 1",
            "Harry Potter and the Deathly Hallows Part 2", "The Godfather Part 2", "The Godfather Part 3" }));
}

// Two films whose names differ by "Part N" alone are a saga's films, not one film's parts, lying in
// the film folder or side by side in a folder of their own. In a folder that gives a year, a part
// word of a name without a year of its own names a part; one before the name's own year still
// belongs to the title, and "Vol." is never a part.
TEST(LibraryScannerFilms, NamesThatDifferByTheirPartAloneAreTwoFilms)
{
    const struct
    {
        QString first;
        QString second;
        // When true, the pair must also stay two films in "Saga (2010)". The other pairs are not
        // tried there, because the folder's year would turn their "Part 1" and "Part 2" into parts
        // of one film.
        bool datedFolderToo; ///< their own years, or no part word
    } pairs[] = {
        { QStringLiteral("Harry.Potter.and.the.Deathly.Hallows.Part.1.1080p.BluRay.x264.mkv"),
            QStringLiteral("Harry.Potter.and.the.Deathly.Hallows.Part.2.1080p.BluRay.x264.mkv"), false },
        { QStringLiteral("The.Hunger.Games.Mockingjay.Part.1.1080p.BluRay.x264.mkv"),
            QStringLiteral("The.Hunger.Games.Mockingjay.Part.2.1080p.BluRay.x264.mkv"), false },
        { QStringLiteral("The.Twilight.Saga.Breaking.Dawn.Part.1.1080p.BluRay.x264.mkv"),
            QStringLiteral("The.Twilight.Saga.Breaking.Dawn.Part.2.1080p.BluRay.x264.mkv"), false },
        { QStringLiteral("The.Godfather.Part.2.1080p.BluRay.mkv"),
            QStringLiteral("The.Godfather.Part.3.1080p.BluRay.mkv"), false },
        { QStringLiteral("Dune.Part.1.2160p.WEB-DL.mkv"), QStringLiteral("Dune.Part.2.2160p.WEB-DL.mkv"), false },
        { QStringLiteral("Les.Trois.Mousquetaires.Partie.1.FRENCH.1080p.mkv"),
            QStringLiteral("Les.Trois.Mousquetaires.Partie.2.FRENCH.1080p.mkv"), false },
        { QStringLiteral("Harry.Potter.and.the.Deathly.Hallows.Part.1.2010.1080p.mkv"),
            QStringLiteral("Harry.Potter.and.the.Deathly.Hallows.Part.2.2011.1080p.mkv"), true },
        { QStringLiteral("Kill.Bill.Vol.1.2003.1080p.BluRay.mkv"),
            QStringLiteral("Kill.Bill.Vol.2.2004.1080p.BluRay.mkv"), true },
        { QStringLiteral("Kill.Bill.Vol.1.FRENCH.DVDRip.avi"), QStringLiteral("Kill.Bill.Vol.2.FRENCH.DVDRip.avi"),
            true },
        { QStringLiteral("Les.Trois.Mousquetaires.Partie.1.2023.FRENCH.1080p.mkv"),
            QStringLiteral("Les.Trois.Mousquetaires.Partie.2.2023.FRENCH.1080p.mkv"), true },
    };
    // Six pairs are scanned in two folders and four in three, 24 scans in all. The place is added
    // to every check, since the line number alone would not say which one failed.
    for (const auto& pair : pairs) {
        QStringList folders { QStringLiteral("Films/"), QStringLiteral("Films/Saga/") };
        if (pair.datedFolderToo)
            folders.append(QStringLiteral("Films/Saga (2010)/"));
        for (const QString& folder : folders) {
            const std::string where = (folder + pair.first).toStdString();
            // A new tree for each folder, so that the files of the previous round are not scanned
            // again.
            LibraryTree tree;
            tree.file(folder + pair.first);
            tree.file(folder + pair.second);

            const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

            // Stops the test on a wrong count, because the lines below read both entries by index.
            ASSERT_EQ(report.media.size(), 2) << where;
            EXPECT_EQ(fileNames(report.media[0]), QStringList { pair.first }) << where;
            EXPECT_EQ(fileNames(report.media[1]), QStringList { pair.second }) << where;
            EXPECT_NE(report.media[0].title, report.media[1].title) << where;
            EXPECT_TRUE(report.warnings.isEmpty()) << where;
        }
    }
}

// In the film folder, where every file is a title of its own, a whole encode beside a film's parts
// stays in the library as a title of its own.
TEST(LibraryScannerFilms, AWholeEncodeBesideAFilmsPartsStays)
{
    LibraryTree tree;
    // Although larger than either part, the whole film does not replace them here; inside a film's
    // own folder it would compete with them as another encode.
    tree.file("Films/Film.1993.1080p.mkv", 4 * GiB);
    const QString firstPart = tree.file("Films/Film.1993.CD1.avi", 700 * MiB);
    tree.file("Films/Film.1993.CD2.avi", 690 * MiB);

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

    ASSERT_EQ(report.media.size(), 2);
    EXPECT_EQ(fileNames(report.media[0]), QStringList { "Film.1993.1080p.mkv" });
    EXPECT_EQ(report.media[0].libraryKey, tree.path("Films/Film.1993.1080p.mkv"));
    EXPECT_EQ(fileNames(report.media[1]), QStringList({ "Film.1993.CD1.avi", "Film.1993.CD2.avi" }));
    EXPECT_EQ(report.media[1].libraryKey, firstPart);
    EXPECT_EQ(report.media[1].title, "Film");
    // One file for the whole encode and two for the parts, as nothing is left out.
    EXPECT_EQ(report.filesFound, 3);
}

// A film's folder records the film, its parts as parts; a video it does not record (another encode,
// another copy of a part, a short extra) is named in the scan's warnings. Samples and the folders of
// extras stay silent.
TEST(LibraryScannerFilms, EveryVideoOfAFilmsFolderIsRecordedOrNamed)
{
    LibraryTree tree;
    tree.file("Films/Dune (2021)/Dune.2021.2160p.mkv", 4 * GiB);
    tree.file("Films/Dune (2021)/Dune.2021.720p.mkv", 1 * GiB);
    // At 5 MiB the trailer is too small to be a film and is named in the warnings. The sample
    // below has the same size but is recognised by its name, so it is passed over in silence.
    tree.file("Films/Dune (2021)/Dune.Bande.Annonce.mkv", 5 * MiB);
    tree.file("Films/Dune (2021)/dune-sample.mkv", 5 * MiB);
    tree.file("Films/Dune (2021)/Extras/Dune.Making.Of.mkv", 300 * MiB);
    // Both files have the same name, so the part numbers can come only from the folders CD1 and
    // CD2.
    tree.file("Films/Les Visiteurs (1993)/CD1/Les.Visiteurs.1993.avi", 700 * MiB);
    tree.file("Films/Les Visiteurs (1993)/CD2/Les.Visiteurs.1993.avi", 690 * MiB);
    tree.file("Films/Les Visiteurs (1993)/Les.Visiteurs.1993.CD2.Proper.avi", 650 * MiB);

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

    ASSERT_EQ(report.media.size(), 2);
    EXPECT_EQ(fileNames(report.media[0]), QStringList { "Dune.2021.2160p.mkv" });
    EXPECT_EQ(report.media[1].files.size(), 2);
    // Compares the full path, because the file names of the two parts are identical.
    EXPECT_EQ(report.media[1].files[1].url, tree.path("Films/Les Visiteurs (1993)/CD2/Les.Visiteurs.1993.avi"));
    // The small video comes first, then the other versions, title by title. Paths are relative to
    // the film folder. The text uses no-break spaces inside the quotation marks and before the
    // colon, so plain ones would not match.
    EXPECT_EQ(report.warnings,
        QStringList({ QStringLiteral("Ignoré (trop petit)\u00a0: Dune (2021)/Dune.Bande.Annonce.mkv"),
            QStringLiteral("Ignoré (autre version de «\u00a0Dune\u00a0»)\u00a0: Dune (2021)/Dune.2021.720p.mkv"),
            QStringLiteral("Ignoré (autre version de «\u00a0Les Visiteurs\u00a0»)\u00a0: Les Visiteurs "
                           "(1993)/Les.Visiteurs.1993.CD2.Proper.avi") }));
}

TEST(LibraryScannerFilms, SizeSampleAndExcludedFolderRules)
{
    LibraryTree tree;
    // The limit lies above 5 MiB and at most at 10: the first file is refused with a warning,
    // while the 10 MiB one below is a film.
    tree.file("Films/Petit.Film.2020.mkv", 5 * MiB);
    tree.file("Films/Court (2019)/Court.2019.mkv", 10 * MiB);
    // Large enough to be a film, so its name alone rules it out; its folder then gives no title.
    tree.file("Films/Echantillon (2018)/sample-echantillon.mkv");
    // Larger than the film itself, as is the hidden file below. If either were considered, the
    // rule of the largest encode would keep it instead of the 2 GiB film.
    tree.file("Films/Heat (1995)/Extras/Heat.Making.Of.mkv", 3 * GiB);
    // The extension in capitals checks that video types are recognised whatever their case.
    tree.file("Films/Heat (1995)/Heat.1995.MKV", 2 * GiB);
    tree.file("Films/Heat (1995)/.cache.mkv", 9 * GiB);
    tree.file("Films/Heat (1995)/Heat.nfo", 1 * MiB);

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

    EXPECT_EQ(report.warnings, QStringList { "Ignoré (trop petit) : Petit.Film.2020.mkv" });
    ASSERT_EQ(report.media.size(), 2);
    EXPECT_EQ(report.media[0].title, "Court");
    EXPECT_EQ(fileNames(report.media[0]), QStringList { "Court.2019.mkv" });
    EXPECT_EQ(report.media[1].title, "Heat");
    EXPECT_EQ(fileNames(report.media[1]), QStringList { "Heat.1995.MKV" });
}

TEST(LibraryScannerFilms, NamesAreListedInFinderOrderAndLinkLoopsAreNotFollowed)
{
    LibraryTree tree;
    // Compared character by character, "10" would come before "2"; the expected order reads the
    // digits as numbers.
    tree.file("Films/Rocky 10.mkv");
    tree.file("Films/Rocky 2.mkv");
    tree.folder("Films/Boucle");
    // The link leads back to the folder that contains it, so following it would descend without
    // end or list the films again.
    ASSERT_TRUE(QFile::link(tree.path("Films"), tree.path("Films/Boucle/retour")));

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

    ASSERT_EQ(report.media.size(), 2);
    EXPECT_EQ(report.media[0].libraryKey, tree.path("Films/Rocky 2.mkv"));
    EXPECT_EQ(report.media[1].libraryKey, tree.path("Films/Rocky 10.mkv"));
}

// A link into a library folder is read there only: a shortcut to a film's folder beside it, or to
// the series folder, adds nothing. A link that leads nowhere is named, unless it names another file.
TEST(LibraryScannerFilms, ALinkIntoALibraryFolderIsReadThereOnlyAndABrokenOneIsNamed)
{
    LibraryTree tree;
    tree.file("Films/Heat (1995)/Heat.1995.mkv");
    tree.file("Series/Dark/Dark.S01E01.mkv");
    // The real folder is scanned on its own, so the film must be keyed by it and not by the
    // shortcut.
    ASSERT_TRUE(QFile::link(tree.path("Films/Heat (1995)"), tree.path("Films/Raccourci")));
    ASSERT_TRUE(QFile::link(tree.path("Series"), tree.path("Films/Séries")));
    // The target does not exist. The name says nothing of a file type, so it could be an absent
    // disk and the user is told; the broken link below names an image, which could not have held a
    // film.
    ASSERT_TRUE(QFile::link(tree.path("Disque absent"), tree.path("Films/Disque2")));
    ASSERT_TRUE(QFile::link(tree.path("affiche.jpg"), tree.path("Films/affiche.jpg")));

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), tree.path("Series"));

    ASSERT_EQ(report.media.size(), 2);
    EXPECT_EQ(report.media[0].libraryKey, tree.path("Films/Heat (1995)"));
    EXPECT_EQ(report.media[1].libraryKey, tree.path("Series/Dark"));
    EXPECT_EQ(report.warnings,
        QStringList { QStringLiteral("Ignoré (lien vers un emplacement introuvable)\u00a0: Disque2") });
}

// A disk linked from the shared memory folder is the user's, read like any other; the system's
// own folders beside it are not.
TEST(LibraryScannerFilms, ALinkIntoSharedMemoryIsFollowedAndOneToTheDevicesIsNot)
{
    // Shared memory is mounted at this path on Linux; a system without it, or where it cannot be
    // written, skips the test instead of failing it.
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        GTEST_SKIP() << "no shared memory folder";
    LibraryTree tree;
    // Qt replaces the final X's with random characters, so runs at the same time do not share a
    // folder, and it is deleted at the end of the test.
    const QTemporaryDir disk(QStringLiteral("/dev/shm/vimbo-disk-XXXXXX"));
    ASSERT_TRUE(disk.isValid());
    QDir().mkpath(disk.filePath(QStringLiteral("Heat (1995)")));
    QFile film(disk.filePath(QStringLiteral("Heat (1995)/Heat.1995.mkv")));
    // Setting the length leaves the content unwritten, so the 700 MiB take next to no memory.
    ASSERT_TRUE(film.open(QIODevice::WriteOnly) && film.resize(700 * MiB));
    tree.folder("Films");
    ASSERT_TRUE(QFile::link(disk.path(), tree.path("Films/Disque2")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev"), tree.path("Films/Périphériques")));

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

    ASSERT_EQ(report.media.size(), 1);
    EXPECT_EQ(report.media[0].title, QStringLiteral("Heat"));
    ASSERT_EQ(report.media[0].files.size(), 1);
    // The path kept goes through the link inside the library and does not show where the disk is
    // really mounted.
    EXPECT_EQ(report.media[0].files[0].url, tree.path("Films/Disque2/Heat (1995)/Heat.1995.mkv"));
    // A loop where the library itself lies in the shared memory folder.
    ASSERT_EQ(report.warnings.size(), 1);
    // Only the start and the name are compared, because the reason given between them depends on
    // where the temporary library lies.
    EXPECT_TRUE(report.warnings[0].startsWith(QStringLiteral("Ignoré (lien ")));
    EXPECT_TRUE(report.warnings[0].endsWith(QStringLiteral("\u00a0: Périphériques"))) << report.warnings[0].toStdString();
}

// A show's folder linked into a shelf beside the disk that holds it is one show, read once: the shelf
// holds nothing of its own and warns of nothing.
TEST(LibraryScannerSeries, AShowLinkedIntoAShelfBesideItsDiskIsReadOnceUnwarned)
{
    LibraryTree tree;
    tree.file("Disque/Dark/Season 1/Dark.S01E01.mkv");
    tree.file("Disque/Dark/Season 1/Dark.S01E02.mkv");
    tree.folder("Series/Partagé");
    // The disk lies outside the series folder and is reached twice, once whole and once through
    // the show alone.
    ASSERT_TRUE(QFile::link(tree.path("Disque"), tree.path("Series/Disque2")));
    ASSERT_TRUE(QFile::link(tree.path("Disque/Dark"), tree.path("Series/Partagé/Dark")));

    const ScanReport report = scanned(LibraryScanner {}, std::nullopt, tree.path("Series"));

    ASSERT_EQ(report.media.size(), 1);
    EXPECT_EQ(report.media[0].title, QStringLiteral("Dark"));
    // Reading the show through both links would give each episode twice.
    EXPECT_EQ(episodeCodes(report.media[0]), (QStringList { QStringLiteral("1x1"), QStringLiteral("1x2") }));
    EXPECT_EQ(report.warnings, QStringList {});
}

TEST(LibraryScannerSeries, SeasonFoldersAndPositions)
{
    LibraryTree tree;
    tree.file("Series/Dark (2017)/Saison 1/Dark.S01E01.mkv");
    tree.file("Series/Dark (2017)/Saison 1/Dark.S01E02.mkv");
    // The name holds no number, so the season comes from the folder and the episode from the
    // file's position there: the first one of season 2 gives 2x1. The featurette below does not
    // take part in the count.
    tree.file("Series/Dark (2017)/Saison 2/Dark - Épisode sans numéro.mkv");
    tree.file("Series/Dark (2017)/Saison 2/Extras/Dark.Featurette.mkv");

    const ScanReport report = scanned(LibraryScanner {}, std::nullopt, tree.path("Series"));

    ASSERT_EQ(report.media.size(), 1);
    const ScannedMedia& show = report.media.first();
    EXPECT_EQ(show.kind, MediaKind::series);
    EXPECT_EQ(show.libraryKey, tree.path("Series/Dark (2017)"));
    EXPECT_EQ(show.title, "Dark");
    EXPECT_EQ(show.year, 2017);
    EXPECT_EQ(episodeCodes(show), QStringList({ "1x1", "1x2", "2x1" }));
}

TEST(LibraryScannerSeries, LooseFilesAtTheRootGroupByTitle)
{
    LibraryTree tree;
    // Far below the size a film needs, yet kept, since the name gives a season and an episode. The
    // second episode is created first, so the result has to be sorted.
    tree.file("Series/Dark.S01E02.mkv", 1 * MiB);
    tree.file("Series/Dark.S01E01.mkv", 1 * MiB);

    const ScanReport report = scanned(LibraryScanner {}, std::nullopt, tree.path("Series"));

    ASSERT_EQ(report.media.size(), 1);
    // Loose files have no folder of their own, so the key is made from the title in small letters.
    // Nothing exists at that path on the disk.
    EXPECT_EQ(report.media[0].libraryKey, tree.path("Series/dark"));
    EXPECT_EQ(report.media[0].title, "Dark");
    EXPECT_EQ(report.media[0].year, std::nullopt);
    EXPECT_EQ(episodeCodes(report.media[0]), QStringList({ "1x1", "1x2" }));
}

TEST(LibraryScannerSeries, FoldersOfOneShowMergeAndNamelessVideosWarn)
{
    LibraryTree tree;
    // The file names give an episode but no season, which is read from the folder's name. Both
    // folders then carry the title "Breaking Bad" and become one show, keyed by the first of them.
    tree.file("Series/Breaking Bad Saison 1/Breaking Bad E01.mkv");
    tree.file("Series/Breaking Bad Saison 1/Breaking Bad E02.mkv");
    tree.file("Series/Breaking Bad Saison 2/Breaking Bad E01.mkv");
    // No title can be made of this folder, but its video must not vanish unnoticed, so the folder
    // is named in a warning.
    tree.file("Series/Vrac/minuscule.mkv", 3 * MiB);

    const ScanReport report = scanned(LibraryScanner {}, std::nullopt, tree.path("Series"));

    ASSERT_EQ(report.media.size(), 1);
    EXPECT_EQ(report.media[0].libraryKey, tree.path("Series/Breaking Bad Saison 1"));
    EXPECT_EQ(report.media[0].title, "Breaking Bad");
    EXPECT_EQ(episodeCodes(report.media[0]), QStringList({ "1x1", "1x2", "2x1" }));
    EXPECT_EQ(report.warnings,
        QStringList { "Aucun épisode reconnu dans « Vrac » : les fichiers sont là, mais leurs noms ne portent "
                      "ni saison ni épisode." });
}

TEST(LibraryScannerSeries, LooseNumbersReadAsSeasonAndEpisode)
{
    LibraryTree tree;
    // Three digits split into a season and a two-digit episode: 101 is 1x1, 102 is 1x2 and 201 is
    // 2x1.
    tree.file("Series/Lost/lost 101.mkv");
    tree.file("Series/Lost/lost 102.mkv");
    tree.file("Series/Lost/lost 201.mkv");

    const ScanReport report = scanned(LibraryScanner {}, std::nullopt, tree.path("Series"));

    ASSERT_EQ(report.media.size(), 1);
    EXPECT_EQ(episodeCodes(report.media[0]), QStringList({ "1x1", "1x2", "2x1" }));
}

// A scan asked to stop (the program quits) ends with the stopped error wherever the request finds
// it, the last question after every name was read included; asked before the first folder is
// read, it reads none: a few questions more, not one a name.
TEST(LibraryScannerScan, AStopEndsTheWalkAtItsNextStep)
{
    LibraryTree tree;
    // 120 takes, one lone film, 40 episodes and one loose episode make 162 videos, which is what
    // lets the test expect more than 160 questions below.
    for (int folder = 1; folder <= 3; ++folder) {
        for (int take = 1; take <= 40; ++take)
            tree.file(QStringLiteral("Films/Film %1 (2001)/Film.%1.Prise.%2.mkv").arg(folder).arg(take));
    }
    tree.file("Films/Seul.2010.mkv");
    for (int season = 1; season <= 2; ++season) {
        for (int episode = 1; episode <= 20; ++episode)
            tree.file(QStringLiteral("Series/Dark/Saison %1/Dark.S0%1E%2.mkv").arg(season).arg(episode));
    }
    tree.file("Series/Lupin.S01E01.mkv");
    // Scans with a stop request that answers no to the first "answered" questions and yes from
    // then on. The counter belongs to the caller, so it can still be read after the scan.
    const auto scanAnswering = [&tree](int answered, std::atomic<int>& asked) {
        LibraryScanner scanner;
        scanner.stopped = [&asked, answered] { return ++asked > answered; };
        return scanner.scan(tree.path("Films"), tree.path("Series"));
    };
    std::atomic<int> everyStep = 0;
    // With the largest int as the limit the answer is no throughout, so this scan completes and
    // the counter gives the number of questions in a full run.
    ASSERT_TRUE(scanAnswering(std::numeric_limits<int>::max(), everyStep).ok());
    const int steps = everyStep.load();
    ASSERT_GT(steps, 160);

    // Stops at the first question, the second, one halfway and the very last. With 200 steps, 199
    // would be answered no and the 200th yes, which still has to end in the error. This relies on
    // each scan asking the same number of questions.
    for (const int answered : { 0, 1, steps / 2, steps - 1 }) {
        std::atomic<int> asked = 0;
        const auto result = scanAnswering(answered, asked);

        ASSERT_FALSE(result.ok()) << answered;
        EXPECT_EQ(result.error().kind, ScanError::Kind::stopped) << answered;
        // The bound applies to the early stops alone: a walk that went on to the names would ask
        // over a hundred times more.
        if (answered <= 1) {
            EXPECT_LT(asked.load() - answered, 10) << "read on after the stop";
        }
    }
}

TEST(LibraryScannerScan, RefusesFilmAndSeriesFoldersInsideEachOther)
{
    LibraryTree tree;
    tree.file("Vidéos/Séries/Dark/Dark.S01E01.mkv");
    // The paths are mere strings at this point, so they may name links that are created just after
    // the table; the links have to exist before the first scan.
    const struct
    {
        QString movies;
        QString series;
    } cases[] = {
        { tree.path("Vidéos"), tree.path("Vidéos/Séries") },
        { tree.path("Vidéos/Séries"), tree.path("Vidéos") },
        { tree.path("Vidéos"), tree.path("Vidéos/") },
        // Through links: the series folder is a link into the film folder, or the same folder.
        { tree.path("Vidéos"), tree.path("Lien vers Séries") },
        { tree.path("Lien vers Vidéos"), tree.path("Vidéos/Séries") },
    };
    ASSERT_TRUE(QFile::link(tree.path("Vidéos/Séries"), tree.path("Lien vers Séries")));
    ASSERT_TRUE(QFile::link(tree.path("Vidéos"), tree.path("Lien vers Vidéos")));
    // Either folder may contain the other, and a slash at the end does not make the same folder a
    // different one. The comparison has to follow links, as two of the cases overlap only through
    // them.
    for (const auto& c : cases) {
        const auto result = LibraryScanner {}.scan(c.movies, c.series);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, ScanError::Kind::foldersOverlap);
        EXPECT_TRUE(result.error().description().contains(QStringLiteral("se recouvrent")));
    }
    // Folders side by side are accepted, even through a link. "Vidéos/Films" does not exist, and
    // that is not an error of the whole scan.
    EXPECT_TRUE(LibraryScanner {}.scan(tree.path("Vidéos/Films"), tree.path("Vidéos/Séries")).ok());
    EXPECT_TRUE(LibraryScanner {}.scan(tree.path("Vidéos/Films"), tree.path("Lien vers Séries")).ok());
}

TEST(LibraryScannerSeries, ShowsWithOneSortKeyMergeWithinTwoYears)
{
    LibraryTree tree;
    // The sort key leaves out the article, so "Le Bureau" and "Bureau" are the same show, one year
    // apart. The folder listed first, "Bureau (2011)", gives the key, the title and the year.
    tree.file("Series/Le Bureau (2010)/Le.Bureau.S01E01.mkv");
    tree.file("Series/Bureau (2011)/Bureau.S02E01.mkv");
    // Without a year this folder can join a dated one: it goes with 1980, while 2024 is 44 years
    // away and remains a show of its own.
    tree.file("Series/Shogun/Shogun.S01E01.mkv");
    tree.file("Series/Shogun (1980)/Shogun.1980.S01E02.mkv");
    tree.file("Series/Shogun (2024)/Shogun.2024.S01E01.mkv");

    const ScanReport report = scanned(LibraryScanner {}, std::nullopt, tree.path("Series"));

    ASSERT_EQ(report.media.size(), 3);
    const ScannedMedia& bureau = report.media[0];
    EXPECT_EQ(bureau.libraryKey, tree.path("Series/Bureau (2011)"));
    EXPECT_EQ(bureau.title, "Bureau");
    EXPECT_EQ(bureau.year, 2011);
    EXPECT_EQ(episodeCodes(bureau), QStringList({ "1x1", "2x1" }));
    EXPECT_EQ(report.media[1].libraryKey, tree.path("Series/Shogun"));
    EXPECT_EQ(report.media[1].files.size(), 2);
    EXPECT_EQ(report.media[2].libraryKey, tree.path("Series/Shogun (2024)"));
}

TEST(LibraryScannerSeries, ShowsOfOneTitleMergeOnlyWithinTwoYearsOfTheFirstDated)
{
    const struct
    {
        // The distance is measured from the first year of a group and not from the latest one
        // added. With 2010, 2012 and 2014, the last is two years from 2012 but four from 2010, so
        // it stands apart. With 2008, 2011 and 2013, the second opens a new group, which the third
        // joins. The order in which the folders are created changes nothing.
        QList<int> years; ///< one folder per year, all named after one title
        QStringList expected; ///< the folders' years each show gathers
    } cases[] = {
        { { 2010, 2012 }, { "2010+2012" } },
        { { 2010, 2013 }, { "2010", "2013" } },
        { { 2013, 2010 }, { "2010", "2013" } },
        { { 2010, 2012, 2014 }, { "2010+2012", "2014" } },
        { { 2008, 2011, 2013 }, { "2008", "2011+2013" } },
    };
    for (const auto& c : cases) {
        LibraryTree tree;
        for (const int year : c.years)
            tree.file(QStringLiteral("Series/Le Bureau (%1)/Le.Bureau.S01E01.mkv").arg(year));

        const ScanReport report = scanned(LibraryScanner {}, std::nullopt, tree.path("Series"));

        QStringList gathered;
        for (const ScannedMedia& show : report.media) {
            QStringList years;
            for (const ScannedFile& file : show.files)
                years.append(QFileInfo(file.url).dir().dirName().mid(11, 4));
            // "Le Bureau (" has 11 characters, so the four that follow are the year. Each folder
            // holds one file, so a year appears once for each folder gathered.
            years.sort();
            gathered.append(years.join(u'+'));
        }
        EXPECT_EQ(gathered, c.expected) << "folders of "
                                        << ::testing::PrintToString(std::vector<int>(c.years.cbegin(), c.years.cend()));
    }
}

TEST(LibraryScannerSeries, SmallLooseNumbersAreEpisodesOfTheHintedSeason)
{
    LibraryTree tree;
    // The folder suggests season 2, and the small numbers 1 and 2 become its episodes. 150 has
    // three digits and is split into season 1, episode 50, in spite of the folder, and so sorts
    // first.
    tree.file("Series/Naruto Saison 2/Naruto 01.mkv");
    tree.file("Series/Naruto Saison 2/Naruto 02.mkv");
    tree.file("Series/Naruto Saison 2/Naruto 150.mkv");

    const ScanReport report = scanned(LibraryScanner {}, std::nullopt, tree.path("Series"));

    ASSERT_EQ(report.media.size(), 1);
    EXPECT_EQ(episodeCodes(report.media[0]), QStringList({ "1x50", "2x1", "2x2" }));
}

TEST(LibraryScannerFilms, FolderNameGivesTitleAndYear)
{
    LibraryTree tree;
    // The file name gives neither the proper title nor a year, so both have to come from the
    // folder.
    tree.file("Films/Le Samouraï (1967)/samourai.fr.mkv");

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), std::nullopt);

    ASSERT_EQ(report.media.size(), 1);
    EXPECT_EQ(report.media[0].title, "Le Samouraï");
    EXPECT_EQ(report.media[0].year, 1967);
}

// A release named "[Group] Title - NNN" counts its episodes across the whole show, past 99 too; no
// loose number lands on an episode another file holds, and files the numbering puts on one episode
// are named in the scan's warnings. Each show as "title: episodes".
TEST(LibraryScannerSeries, AbsoluteNumbersAreEpisodesAndNeverShareOne)
{
    // Pads the number with zeros to three digits: 1 becomes 001, while 1001 keeps its four.
    const auto numbered = [](const QString& pattern, int first, int last) {
        QStringList files;
        for (int number = first; number <= last; ++number)
            files.append(pattern.arg(number, 3, 10, QLatin1Char('0')));
        return files;
    };
    // The expected episodes as episodeCodes writes them, joined by spaces: season 1 from 99 to 101
    // gives "1x99 1x100 1x101".
    const auto codes = [](int season, int first, int last) {
        QStringList all;
        for (int episode = first; episode <= last; ++episode)
            all.append(QStringLiteral("%1x%2").arg(season).arg(episode));
        return all.join(QLatin1Char(' '));
    };
    const struct
    {
        const char* what;
        QStringList files; ///< below the series folder
        // In the Naruto case, 101 alone would read as season 1, episode 1, but file 1 already
        // holds that place, so it becomes episode 101. In the Mob Psycho case the 100 belongs to
        // the title and must not be taken for an episode.
        QStringList shows;
        // Left empty, it means that no warning at all is expected. Two copies that both say S01E05
        // are such a case: they share an episode without a warning, unlike a loose 05 beside an
        // E05.
        QStringList sharing; ///< the files a warning names as sharing an episode
    } cases[] = {
        { "episodes 95 to 105 in a show's folder",
            numbered(QStringLiteral("Detective Conan/[Group] Detective Conan - %1 [720p].mkv"), 95, 105),
            { QStringLiteral("Detective Conan: ") + codes(1, 95, 105) } },
        { "episodes 998 to 1001 in a show's folder",
            numbered(QStringLiteral("One Piece/[Group] One Piece - %1 [1080p].mkv"), 998, 1001),
            { QStringLiteral("One Piece: ") + codes(1, 998, 1001) } },
        { "episodes 998 to 1001 in a season's folder, as second versions",
            numbered(QStringLiteral("One Piece/Saison 10/[Group] One Piece - %1v2 (1080p) [ABCD1234].mkv"), 998, 1001),
            { QStringLiteral("One Piece: ") + codes(10, 998, 1001) } },
        { "episodes 99 to 101 lying in the series folder",
            numbered(QStringLiteral("[SubsPlease] Detective Conan - %1 (1080p) [ABCD1234].mkv"), 99, 101),
            { QStringLiteral("Detective Conan: ") + codes(1, 99, 101) } },
        { "a show whose title holds a number",
            numbered(QStringLiteral("Mob Psycho 100/[Group] Mob Psycho 100 - %1 [1080p].mkv"), 1, 3),
            { QStringLiteral("Mob Psycho 100: ") + codes(1, 1, 3) } },
        { "loose numbers 1 to 12 and 101",
            numbered(QStringLiteral("Naruto/Naruto %1.mkv"), 1, 12)
                + QStringList { QStringLiteral("Naruto/Naruto 101.mkv") },
            { QStringLiteral("Naruto: ") + codes(1, 1, 12) + QStringLiteral(" 1x101") } },
        { "a loose number and an episode marker naming one episode",
            { QStringLiteral("Dark/Dark 05.mkv"), QStringLiteral("Dark/Dark.E05.mkv") },
            { QStringLiteral("Dark: 1x5 1x5") },
            { QStringLiteral("Dark/Dark 05.mkv"), QStringLiteral("Dark/Dark.E05.mkv") } },
        { "two copies naming one episode",
            { QStringLiteral("Dark/Dark.S01E05.720p.mkv"), QStringLiteral("Dark/Dark.S01E05.1080p.mkv") },
            { QStringLiteral("Dark: 1x5 1x5") } },
    };
    for (const auto& c : cases) {
        // A new tree for each case, since several of them use the same show folder.
        LibraryTree tree;
        for (const QString& file : c.files)
            tree.file(QStringLiteral("Series/") + file);

        const ScanReport report = scanned(LibraryScanner {}, std::nullopt, tree.path("Series"));

        QStringList shows;
        for (const ScannedMedia& show : report.media)
            shows.append(show.title + QStringLiteral(": ") + episodeCodes(show).join(QLatin1Char(' ')));
        EXPECT_EQ(shows, c.shows) << c.what;
        if (c.sharing.isEmpty()) {
            EXPECT_TRUE(report.warnings.isEmpty()) << c.what << ": " << report.warnings.join(u'\n').toStdString();
            continue;
        }
        // A single warning covers the episode and has to name both files, so the user can find the
        // two that clash.
        ASSERT_EQ(report.warnings.size(), 1) << c.what;
        EXPECT_TRUE(report.warnings.first().startsWith(
            QStringLiteral("Plusieurs fichiers pour l'épisode 5 de la saison 1 de «\u00a0Dark\u00a0»\u00a0: ")))
            << c.what;
        for (const QString& file : c.sharing)
            EXPECT_TRUE(report.warnings.first().contains(file)) << c.what << ": " << file.toStdString();
    }
}

// A pipe named like a video, in the film folder, in a film's folder or among a show's episodes, is
// neither a film nor an episode: it could never be played.
TEST(LibraryScannerScan, ListsRegularFilesOnly)
{
    LibraryTree tree;
    tree.file("Films/Drive.2011.mkv");
    tree.file("Series/Dark/Dark.S01E01.mkv");
    // This folder will hold nothing but a pipe, so it must not give a title, not even from its
    // well-formed name.
    tree.folder("Films/Zodiac (2007)");
    // Opening a pipe for reading waits until something writes to it, so a scanner that opened one
    // of these could hang. The four cover a film, a film's folder, a show's folder and a loose
    // episode.
    for (const char* pipe : { "Films/Heat.1995.mkv", "Films/Zodiac (2007)/Zodiac.2007.mkv",
             "Series/Dark/Dark.S01E02.mkv", "Series/Lupin.S01E01.mkv" })
        ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path(pipe)).constData(), 0600), 0) << pipe;

    const ScanReport report = scanned(LibraryScanner {}, tree.path("Films"), tree.path("Series"));

    ASSERT_EQ(report.media.size(), 2);
    EXPECT_EQ(fileNames(report.media[0]), QStringList { "Drive.2011.mkv" });
    EXPECT_EQ(fileNames(report.media[1]), QStringList { "Dark.S01E01.mkv" });
    // Pipes are passed over in silence, unlike videos that are too small.
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'\n').toStdString();
}

// A show's record knows it by other titles once identified: a season pack or a loose episode named by
// one of them is that show's, wherever it lies, and a title two records share without a country (the
// American and the British show's original "The Office") never joins the two.
TEST(LibraryScannerSeries, AShowIsOneShowByAnyTitleItsRecordKnows)
{
    const LibraryTree tree;
    const QString root = tree.folder("Séries");
    // The same show under its English name in three places: a pack inside the show's folder, a
    // pack beside it and a loose episode. None of the file names holds the title of the folder.
    tree.file("Séries/La Casa de Papel/Money.Heist.S02.1080p.NF.WEB-DL/Money.Heist.S02E01.1080p.mkv", 300 * MiB);
    tree.file("Séries/Money.Heist.S03.1080p.NF.WEB-DL/Money.Heist.S03E01.1080p.mkv", 300 * MiB);
    tree.file("Séries/Money.Heist.S04E01.1080p.mkv", 300 * MiB);
    tree.file("Séries/The Office (US)/Season 1/The.Office.US.S01E01.mkv", 300 * MiB);
    tree.file("Séries/The Office (UK)/Series 1/The.Office.UK.S01E01.mkv", 300 * MiB);
    LibraryScanner scanner;
    // Keyed by the full path of the show's folder, the same value the scan gives as its key. "The
    // Office" stands under two folders, so it cannot decide between them, while "Money Heist"
    // belongs to one record.
    scanner.knownShowTitles = {
        { root + "/La Casa de Papel", { "La Casa de Papel", "La casa de papel", "Money Heist" } },
        { root + "/The Office (US)", { "The Office (US)", "The Office", "The Office: An American Workplace" } },
        { root + "/The Office (UK)", { "The Office (UK)", "The Office" } },
    };

    const ScanReport report = scanned(scanner, std::nullopt, root);

    // A QMap keeps its keys sorted, so the check below does not depend on the order of the report.
    QMap<QString, QStringList> shows; // by the folder each is keyed by
    for (const ScannedMedia& show : report.media)
        shows.insert(QFileInfo(show.libraryKey).fileName(), episodeCodes(show));
    EXPECT_EQ(shows.keys(), QStringList({ "La Casa de Papel", "The Office (UK)", "The Office (US)" }));
    // One episode from each of the three places, with the season read from its own name; a pack
    // that had not joined would appear above as another key.
    EXPECT_EQ(shows.value("La Casa de Papel"), QStringList({ "2x1", "3x1", "4x1" }));
    EXPECT_EQ(shows.value("The Office (US)"), QStringList({ "1x1" }));
}
