/*
 * Runs the renamer on real files in a throwaway folder and checks the answer it returns against
 * the names then found on disk. A test builds a catalogue entry from file records, then either
 * calls `rename` in one step or `plan` followed by `perform`, which leaves room to alter the
 * folder between the decision and the moves. The answer tells the same story from several sides:
 * names changed, names left with a reason, new paths by file id, and subtitle moves by full path.
 * The clock is a fixed moment passed in, so ages are exact and do not depend on when the tests
 * run.
 */
#include "Services/Library/FileRenamer.h"

#include "NamedPipe.h"
#include "ParsedNamePrinter.h"
#include "Services/Library/CompanionCache.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FilmParts.h"
#include "Services/Library/JournalRenommage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Renames = QList<std::pair<QString, QString>>;

// Files are dated an hour before this moment unless a test says otherwise.
const QDateTime Now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);

// GoogleTest builds a new fixture for each test, so the folder starts empty every time. Cases
// looped inside one test do share it, which is why those loops remove their files at the end of a
// round.
class FileRenamerTest : public ::testing::Test
{
protected:
    /// A file record; `age` is how long before `Now` the file on disk was modified (none: no file).
    VideoFile file(const QString& name, std::optional<std::chrono::seconds> age = std::chrono::hours(1),
        std::optional<qint64> season = {}, std::optional<qint64> episode = {}, std::optional<QString> episodeTitle = {})
    {
        // The id is derived from the name ("id-alien.mkv" for "alien.mkv"), so a test can look up
        // `paths` without keeping the record. A second call with the same name yields an equal id
        // and empties the file already there.
        VideoFile video;
        video.id = u"id-"_s + name;
        video.path = dir.filePath(name);
        video.filename = name;
        video.season = season;
        video.episode = episode;
        video.episodeTitle = episodeTitle;
        // Without an age only the record exists, which stands for a file the catalogue knows but
        // the disk has lost.
        if (age) {
            QFile disk(video.path);
            EXPECT_TRUE(disk.open(QIODevice::WriteOnly));
            // The time can only be set while the file is open. The age is subtracted, so a
            // negative one dates the file after `Now`: -60 gives one minute in the future.
            EXPECT_TRUE(disk.setFileTime(Now.addSecs(-age->count()), QFileDevice::FileModificationTime));
        }
        return video;
    }

    // The state defaults to matched because only matched titles are renamed; any other value makes
    // the renamer return an empty answer.
    static LibraryItem item(MediaKind kind, const QString& title, std::optional<qint64> year, QList<VideoFile> files,
        MetadataState state = MetadataState::matched)
    {
        LibraryItem item;
        item.media.id = u"media"_s;
        item.media.kind = kind;
        item.media.title = title;
        item.media.year = year;
        item.media.metadataState = state;
        item.files = std::move(files);
        return item;
    }

    // `QDir::Files` leaves out folders and, on Unix, pipes and devices, so a test about a pipe has
    // to ask for it by path instead.
    QStringList onDisk() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    // Removed with its content when the fixture is destroyed, so a failed assertion leaves nothing
    // behind for the next test.
    QTemporaryDir dir;
};

TEST_F(FileRenamerTest, filmGetsItsTitleAndYearInItsOwnFolder)
{
    // One title covers the character rules: the colon becomes " -", while the slash and the
    // question mark vanish without leaving a space, hence "PartTwo".
    const LibraryItem film
        = item(MediaKind::movie, u"Title: Part/Two?"_s, 2001, { file(u"title.part.two.2001.mkv"_s) });

    const FileRenamer::Answer answer = FileRenamer::rename(film, {}, Now);

    EXPECT_EQ(answer.outcome.renamed, (Renames { { u"title.part.two.2001.mkv"_s, u"Title - PartTwo (2001).mkv"_s } }));
    EXPECT_TRUE(answer.outcome.skipped.isEmpty());
    // `paths` is keyed by file id and holds the full new path, whereas `renamed` holds bare names.
    EXPECT_EQ(answer.paths.value(u"id-title.part.two.2001.mkv"_s), dir.filePath(u"Title - PartTwo (2001).mkv"_s));
    EXPECT_EQ(onDisk(), QStringList { u"Title - PartTwo (2001).mkv"_s });
}

TEST_F(FileRenamerTest, episodesGetUnpaddedNumbersAndTheirTitleWhenTheyHaveOne)
{
    // Three variants of an episode: a title with a double space, which is reduced to one; an empty
    // title, which counts as none, so no trailing " - " appears; and a file with a season but no
    // episode number, which cannot be named.
    const LibraryItem show = item(MediaKind::series, u"Lost"_s, 2004,
        { file(u"lost.s01e02.mkv"_s, std::chrono::hours(1), 1, 2, u"Tabula  Rasa"_s),
            file(u"show.s01e10.avi"_s, std::chrono::hours(1), 1, 10, u""_s),
            file(u"extra.mkv"_s, std::chrono::hours(1), 1, std::nullopt) });

    const FileRenamer::Answer answer = FileRenamer::rename(show, {}, Now);

    EXPECT_EQ(answer.outcome.renamed,
        (Renames { { u"lost.s01e02.mkv"_s, u"Lost - S1 - E2 - Tabula Rasa.mkv"_s },
            { u"show.s01e10.avi"_s, u"Lost - S1 - E10.avi"_s } }));
    EXPECT_EQ(answer.outcome.skipped, QStringList { u"extra.mkv"_s });
    // Only files that moved have an entry, so the skipped "extra.mkv" is absent.
    EXPECT_EQ(answer.paths.size(), 2);
}

TEST_F(FileRenamerTest, onlyMatchedTitlesAreRenamed)
{
    // The answer must be wholly empty for these states: the file is not even listed as skipped. It
    // is never moved, so each round simply writes "alien.mkv" again.
    for (const MetadataState state : { MetadataState::pending, MetadataState::unmatched, MetadataState::failed }) {
        const LibraryItem film = item(MediaKind::movie, u"Alien"_s, 1979, { file(u"alien.mkv"_s) }, state);
        EXPECT_EQ(FileRenamer::rename(film, {}, Now), FileRenamer::Answer {});
    }
    EXPECT_EQ(onDisk(), QStringList { u"alien.mkv"_s });
}

TEST_F(FileRenamerTest, filmInSeveralPartsIsLeftWholeAndMissingPartsAreNotListed)
{
    // The two parts present are skipped together rather than one of them taking the film's name.
    // The third record has no file on disk and must not appear among the skipped.
    const LibraryItem split = item(MediaKind::movie, u"Alien"_s, 1979,
        { file(u"cd1.mkv"_s), file(u"cd2.mkv"_s), file(u"gone.mkv"_s, std::nullopt) });
    const FileRenamer::Answer answer = FileRenamer::rename(split, {}, Now);
    EXPECT_TRUE(answer.outcome.renamed.isEmpty());
    EXPECT_EQ(answer.outcome.skipped, (QStringList { u"cd1.mkv"_s, u"cd2.mkv"_s }));

    // The part left keeps its marker, for its other part to come back beside it.
    const LibraryItem onePartLeft
        = item(MediaKind::movie, u"Alien"_s, 1979, { file(u"gone.mkv"_s, std::nullopt), split.files[0] });
    // "cd1.mkv" is still there because the first call moved nothing. With its neighbours missing
    // it is renamed, but as "partie 1" and not as the whole film.
    EXPECT_EQ(FileRenamer::rename(onePartLeft, {}, Now).outcome.renamed,
        (Renames { { u"cd1.mkv"_s, u"Alien (1979) - partie 1.mkv"_s } }));
}

// Each part of a film stored as several files keeps its part, and its new name reads back as the
// same title and part.
TEST_F(FileRenamerTest, aPartKeepsItsPart)
{
    const struct
    {
        QString name;
        std::optional<qint64> year;
        std::optional<QString> renamed; ///< none: the name is already clean
    } cases[] = {
        { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi"_s, 1993, u"Les Visiteurs (1993) - partie 1.avi"_s },
        { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi"_s, 1993, u"Les Visiteurs (1993) - partie 2.avi"_s },
        { u"les visiteurs (cd 2).avi"_s, 1993, u"Les Visiteurs (1993) - partie 2.avi"_s },
        { u"Les.Visiteurs.Disc1.1993.mkv"_s, 1993, u"Les Visiteurs (1993) - partie 1.mkv"_s },
        { u"Les.Visiteurs.1993.Part.2.mkv"_s, 1993, u"Les Visiteurs (1993) - partie 2.mkv"_s },
        { u"Les Visiteurs (1993) - partie 1.avi"_s, 1993, std::nullopt },
    };
    for (const auto& c : cases) {
        const ParsedName before = FilenameParser::parse(c.name);
        // The source name must itself read as a part; otherwise the comparison of parts further
        // down would hold with none on both sides and prove nothing.
        ASSERT_TRUE(before.part) << c.name.toStdString();
        const LibraryItem film = item(MediaKind::movie, u"Les Visiteurs"_s, c.year, { file(c.name) });

        const FileRenamer::Answer answer = FileRenamer::rename(film, {}, Now);

        if (!c.renamed) {
            // A name that is already right gives an empty answer, neither renamed nor skipped. The
            // file still bears its first name, so that is the one to remove before the next case.
            EXPECT_EQ(answer, FileRenamer::Answer {}) << c.name.toStdString();
            QFile::remove(dir.filePath(c.name));
            continue;
        }
        EXPECT_EQ(answer.outcome.renamed, (Renames { { c.name, *c.renamed } })) << c.name.toStdString();
        const ParsedName after = FilenameParser::parse(*c.renamed);
        EXPECT_EQ(after.title, before.title) << c.renamed->toStdString();
        EXPECT_EQ(after.title, u"Les Visiteurs"_s) << c.renamed->toStdString();
        // Compared with the catalogue's year and not with the one read before, since "les
        // visiteurs (cd 2).avi" carries no year and gains 1993 from the title.
        EXPECT_EQ(after.year, c.year) << c.renamed->toStdString();
        EXPECT_EQ(after.part, before.part) << c.renamed->toStdString();
        // The " - partie N" ending must be read as a part number, not as a second title after the
        // dash.
        EXPECT_FALSE(after.alternateTitle) << c.renamed->toStdString();
        QFile::remove(dir.filePath(*c.renamed));
    }
}

// The two parts, each its own title as loose files are, no longer fight over one name.
TEST_F(FileRenamerTest, twoLooseTitlesOfOneFilmGetTheirOwnParts)
{
    const LibraryItem first
        = item(MediaKind::movie, u"Les Visiteurs"_s, 1993, { file(u"Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi"_s) });
    const LibraryItem second
        = item(MediaKind::movie, u"Les Visiteurs"_s, 1993, { file(u"Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi"_s) });

    EXPECT_EQ(FileRenamer::rename(first, {}, Now).outcome.renamed.size(), 1);
    // By now the first file holds "Les Visiteurs (1993) - partie 1.avi". Without the part in the
    // name, this call would find its target taken and skip the file.
    EXPECT_EQ(FileRenamer::rename(second, {}, Now).outcome.renamed.size(), 1);

    EXPECT_EQ(
        onDisk(), (QStringList { u"Les Visiteurs (1993) - partie 1.avi"_s, u"Les Visiteurs (1993) - partie 2.avi"_s }));
}

// The parts of one film recorded under one title each take its name and their part, and read back
// as the parts of one film; without a year, as discs, since "Partie N" then reads as a title's.
TEST_F(FileRenamerTest, aFilmInSeveralPartsRenamesEveryPart)
{
    // The second case starts at CD2 to show that numbers are kept and not counted again from 1.
    // The third mixes a file to rename with one already named correctly, which must not be
    // reported as skipped.
    const struct
    {
        QStringList names;
        std::optional<qint64> year;
        QStringList renamed;
    } cases[] = {
        { { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi"_s, u"Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi"_s }, 1993,
            { u"Les Visiteurs (1993) - partie 1.avi"_s, u"Les Visiteurs (1993) - partie 2.avi"_s } },
        { { u"Les Visiteurs CD2.mkv"_s, u"Les Visiteurs CD3.mkv"_s }, std::nullopt,
            { u"Les Visiteurs - disque 2.mkv"_s, u"Les Visiteurs - disque 3.mkv"_s } },
        { { u"les.visiteurs.1993.part.1.avi"_s, u"Les Visiteurs (1993) - partie 2.avi"_s }, 1993,
            { u"Les Visiteurs (1993) - partie 1.avi"_s, u"Les Visiteurs (1993) - partie 2.avi"_s } },
    };
    for (const auto& c : cases) {
        QList<VideoFile> files;
        for (const QString& name : c.names)
            files.append(file(name));

        const FileRenamer::Answer answer
            = FileRenamer::rename(item(MediaKind::movie, u"Les Visiteurs"_s, c.year, files), {}, Now);

        EXPECT_TRUE(answer.outcome.skipped.isEmpty()) << c.names.join(u", "_s).toStdString();
        EXPECT_EQ(onDisk(), c.renamed) << c.names.join(u", "_s).toStdString();
        // The names before and after must be grouped into the same parts, so a later reading of
        // the folder still finds one film.
        EXPECT_EQ(FilmParts::of(onDisk()), FilmParts::of(c.names)) << c.names.join(u", "_s).toStdString();
        // The list is taken once, before the loop starts, so removing files while going through it
        // is harmless. The next case needs the folder empty because it compares the whole listing.
        for (const QString& name : onDisk())
            QFile::remove(dir.filePath(name));
    }
}

// Alone, a file named for a sequel is no part of its first film: it takes the sequel's name alone.
TEST_F(FileRenamerTest, aSequelIsNamedAfterItselfNotAsAPart)
{
    // "Part.2" in the file name looks like a part marker, but the matched title already says so in
    // its own words. Adding " - partie 2" would name the second half of the sequel. The space
    // before the colon is absorbed, giving "Dune - " with a single space.
    const LibraryItem sequel
        = item(MediaKind::movie, u"Dune : Deuxième partie"_s, 2024, { file(u"Dune.Part.2.2160p.WEB-DL.mkv"_s) });

    EXPECT_EQ(FileRenamer::rename(sequel, {}, Now).outcome.renamed,
        (Renames { { u"Dune.Part.2.2160p.WEB-DL.mkv"_s, u"Dune - Deuxième partie (2024).mkv"_s } }));
}

// The limit is inclusive: at 299 seconds the file waits, at 300 it is renamed. A modification time
// in the future counts as recent too, so a file dated ahead of the clock is left alone.
TEST_F(FileRenamerTest, recentFilesWaitFiveMinutes)
{
    const struct
    {
        std::chrono::seconds age;
        bool renamed;
    } cases[] = { { std::chrono::seconds(299), false }, { std::chrono::seconds(300), true },
        { std::chrono::seconds(-60), false } };
    for (const auto& c : cases) {
        // With no year the name is the title alone, with no empty parentheses: "Alien.mkv".
        const LibraryItem film = item(MediaKind::movie, u"Alien"_s, std::nullopt, { file(u"alien.mkv"_s, c.age) });
        const FileRenamer::Answer answer = FileRenamer::rename(film, {}, Now);
        EXPECT_EQ(answer.outcome.renamed.size(), c.renamed ? 1 : 0) << c.age.count();
        EXPECT_EQ(answer.outcome.skipped.size(), c.renamed ? 0 : 1) << c.age.count();
        // Only the renamed file needs removing. One that waited keeps "alien.mkv", which the next
        // round overwrites with its own date.
        QFile::remove(dir.filePath(u"Alien.mkv"_s));
    }
}

TEST_F(FileRenamerTest, protectedFileIsSkippedBeforeAnyOtherTest)
{
    // This file is held, ten seconds old and without an episode number, so three rules would each
    // leave it. It must still be listed just once.
    const VideoFile held = file(u"held.mkv"_s, std::chrono::seconds(10), 1, std::nullopt);
    const LibraryItem show = item(MediaKind::series, u"Lost"_s, 2004, { held });

    // Held files are given by full path, not by name.
    const FileRenamer::Answer answer = FileRenamer::rename(show, HeldFiles { { held.path } }, Now);

    EXPECT_EQ(answer.outcome.skipped, QStringList { u"held.mkv"_s });
    EXPECT_EQ(onDisk(), QStringList { u"held.mkv"_s });
}

TEST_F(FileRenamerTest, cleanNameAlreadyThereAndNoExtension)
{
    const LibraryItem clean = item(MediaKind::movie, u"Alien"_s, 1979, { file(u"Alien (1979).mkv"_s) });
    // Nothing to do is not the same as skipped: the answer stays empty, so a library already in
    // order reports nothing.
    EXPECT_EQ(FileRenamer::rename(clean, {}, Now), FileRenamer::Answer {});

    QFile::remove(dir.filePath(u"Alien (1979).mkv"_s));
    const LibraryItem bare = item(MediaKind::movie, u"Alien"_s, 1979, { file(u"alien"_s) });
    // A file without an extension gets the bare name, with no dot at the end.
    EXPECT_EQ(FileRenamer::rename(bare, {}, Now).outcome.renamed, (Renames { { u"alien"_s, u"Alien (1979)"_s } }));
}

TEST_F(FileRenamerTest, takenNameIsNeverReplaced)
{
    // The occupant belongs to no title passed to the renamer, so only the state of the disk can
    // reveal that the name is taken.
    const VideoFile occupant = file(u"Alien (1979).mkv"_s);
    QFile marker(occupant.path);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("keep me");
    // Closing flushes the text to disk, so the check below reads what really survived the rename.
    marker.close();
    const LibraryItem film = item(MediaKind::movie, u"Alien"_s, 1979, { file(u"alien.mkv"_s) });

    const FileRenamer::Answer answer = FileRenamer::rename(film, {}, Now);

    EXPECT_EQ(answer.outcome.skipped, QStringList { u"alien.mkv"_s });
    EXPECT_TRUE(answer.paths.isEmpty());
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    // A count of files alone would not show an overwrite followed by a copy; the content proves
    // the occupant is the same file.
    EXPECT_EQ(marker.readAll(), "keep me");
    EXPECT_EQ(onDisk().size(), 2);
}

// Catalogue titles come from outside: whatever they hold, the new name stays one plain entry of
// the file's own folder.
TEST_F(FileRenamerTest, unsafeTitlesGiveSafeNamesOrNone)
{
    const struct
    {
        const char* name;
        QString title;
        // None means that nothing usable is left of the title, and the caller must then keep the
        // old name.
        std::optional<QString> expected;
    } cases[] = {
        { "separators", u"../../etc/passwd"_s, u"etcpasswd.mkv"_s },
        { "leadingDots", u"..."_s, std::nullopt },
        { "hiddenName", u".hidden"_s, u"hidden.mkv"_s },
        { "controls", u"Bad\x01\x7fTitle\x00"_s, u"Bad Title.mkv"_s },
        { "lineBreaks", u"Two\r\nLines"_s, u"Two Lines.mkv"_s },
        { "onlyPunctuation", u"/?*"_s, std::nullopt },
        { "long", QString(300, u'é'), QString(125, u'é') + u".mkv"_s },
    };
    // The name is built in two steps, as text from the title and then as a file name. In
    // "../../etc/passwd" the slashes go first and the leading dots after, leaving "etcpasswd". A
    // run of control characters or line breaks becomes one space, and one at the end is dropped.
    for (const auto& c : cases) {
        const std::optional<QString> name
            = FileRenamer::safeFileName(FileRenamer::filmName(c.title, std::nullopt), u"mkv"_s);
        EXPECT_EQ(name, c.expected) << c.name;
        if (name) {
            // The limit counts UTF-8 bytes, extension included, and not characters. "é" takes two
            // bytes, so 125 of them make 250, and ".mkv" brings that to 254; one more would reach
            // 256.
            EXPECT_LE(name->toUtf8().size(), 255) << c.name;
        }
    }
}

TEST_F(FileRenamerTest, titleThatLeavesNoNameSkipsTheFile)
{
    // Once cleaned, "../.." leaves nothing, so the file keeps its name instead of becoming a bare
    // ".mkv".
    const LibraryItem film = item(MediaKind::movie, u"../.."_s, std::nullopt, { file(u"alien.mkv"_s) });

    const FileRenamer::Answer answer = FileRenamer::rename(film, {}, Now);

    EXPECT_EQ(answer.outcome.skipped, QStringList { u"alien.mkv"_s });
    EXPECT_EQ(onDisk(), QStringList { u"alien.mkv"_s });
}

// A video's subtitle files take its new name with it, their tags kept; what is not its own stays.
TEST_F(FileRenamerTest, aVideosSubtitlesTakeItsNewNameWithIt)
{
    const struct
    {
        const char* what;
        MediaKind kind;
        QString title;
        QString video;
        std::optional<qint64> episode; ///< of season 1
        // Files that are on disk only. They are in no record, so the renamer has to find them by
        // listing the video's folder.
        QStringList beside;
        QStringList after;
        // Subtitles expected to move, the video not counted. The film has four: the plain one, the
        // French one matched despite its lower case, and the idx and sub pair. The nfo file is not
        // a subtitle, and "Reloaded" belongs to another film.
        qsizetype companions;
    } cases[] = {
        { "film", MediaKind::movie, u"Matrix"_s, u"The.Matrix.1999.1080p.BluRay.x264-GROUP.mkv"_s, std::nullopt,
            { u"The.Matrix.1999.1080p.BluRay.x264-GROUP.srt"_s, u"the.matrix.1999.1080p.bluray.x264-group.fr.srt"_s,
                u"The.Matrix.1999.1080p.BluRay.x264-GROUP.idx"_s, u"The.Matrix.1999.1080p.BluRay.x264-GROUP.sub"_s,
                u"The.Matrix.Reloaded.srt"_s, u"The.Matrix.1999.1080p.BluRay.x264-GROUP.nfo"_s },
            { u"Matrix (1999).fr.srt"_s, u"Matrix (1999).idx"_s, u"Matrix (1999).mkv"_s, u"Matrix (1999).srt"_s,
                u"Matrix (1999).sub"_s, u"The.Matrix.1999.1080p.BluRay.x264-GROUP.nfo"_s,
                u"The.Matrix.Reloaded.srt"_s },
            4 },
        { "episode", MediaKind::series, u"Frieren"_s, u"Frieren.S01E01.VOSTFR.1080p.mkv"_s, 1,
            { u"Frieren.S01E01.VOSTFR.1080p.fr.srt"_s, u"Frieren.S01E02.VOSTFR.1080p.fr.srt"_s },
            { u"Frieren - S1 - E1.fr.srt"_s, u"Frieren - S1 - E1.mkv"_s, u"Frieren.S01E02.VOSTFR.1080p.fr.srt"_s }, 1 },
        { "a sequel's subtitle beside it", MediaKind::movie, u"Saw"_s, u"Saw.mkv"_s, std::nullopt,
            { u"Saw.III.srt"_s, u"Saw.fr.srt"_s }, { u"Saw (1999).fr.srt"_s, u"Saw (1999).mkv"_s, u"Saw.III.srt"_s },
            1 },
    };
    for (const auto& c : cases) {
        // A season is given only with an episode, as a film has neither. The year 1999 is passed
        // in every case, but an episode's name does not show it.
        const VideoFile video
            = file(c.video, std::chrono::hours(1), c.episode ? std::optional<qint64>(1) : std::nullopt, c.episode);
        for (const QString& name : c.beside)
            file(name);

        const FileRenamer::Answer answer = FileRenamer::rename(item(c.kind, c.title, 1999, { video }), {}, Now);

        EXPECT_EQ(answer.outcome.renamed.size(), 1) << c.what;
        EXPECT_EQ(answer.companions.size(), c.companions) << c.what;
        QStringList after = onDisk();
        // Plain sorting puts capitals before small letters, the order in which the expected lists
        // are written.
        after.sort();
        EXPECT_EQ(after, c.after) << c.what;
        for (const QString& name : after)
            QFile::remove(dir.filePath(name));
    }
}

// A subtitle that cannot follow keeps its video where it is: the two are never parted.
TEST_F(FileRenamerTest, aSubtitleThatCannotFollowKeepsItsVideo)
{
    // The video itself is an hour old and free, so whatever keeps it in place comes from this
    // subtitle.
    const QString subtitle = u"alien.1979.fr.srt"_s;
    const struct
    {
        const char* what;
        std::chrono::seconds age; ///< of the subtitle
        bool held; ///< the subtitle is held by a download
        bool taken; ///< its new name is taken
    } cases[] = {
        { "held", std::chrono::hours(1), true, false },
        { "written a minute ago", std::chrono::seconds(60), false, false },
        { "its new name taken", std::chrono::hours(1), false, true },
    };
    for (const auto& c : cases) {
        const VideoFile video = file(u"alien.1979.mkv"_s);
        file(subtitle, c.age);
        if (c.taken)
            file(u"Alien (1979).fr.srt"_s);
        HeldFiles held;
        if (c.held)
            held.files.insert(dir.filePath(subtitle));

        const FileRenamer::Answer answer
            = FileRenamer::rename(item(MediaKind::movie, u"Alien"_s, 1979, { video }), held, Now);

        // The skipped entry bears the video's name, not the subtitle's, since the video is what
        // the title records.
        EXPECT_EQ(answer.outcome.skipped, QStringList { video.filename }) << c.what;
        EXPECT_TRUE(answer.companions.isEmpty()) << c.what;
        EXPECT_TRUE(QFile::exists(video.path) && QFile::exists(dir.filePath(subtitle))) << c.what;
        for (const QString& name : onDisk())
            QFile::remove(dir.filePath(name));
    }
}

// A name taken between the plan and the move: the subtitles moved go back, and so does the video.
TEST_F(FileRenamerTest, aSubtitleRefusedAtItsMoveBringsItsVideoBack)
{
    const VideoFile video = file(u"alien.1979.mkv"_s);
    file(u"alien.1979.en.srt"_s);
    file(u"alien.1979.fr.srt"_s);
    // The plan is made while the new names are still free, so it accepts both subtitles. The name
    // is taken only afterwards, which leaves `perform` to discover it at the move itself.
    const FileRenamer::Plan plan = FileRenamer::plan(item(MediaKind::movie, u"Alien"_s, 1979, { video }), {}, Now);
    ASSERT_EQ(plan.moves().size(), 1);
    ASSERT_EQ(plan.moves().first().companions.size(), 2);
    file(u"Alien (1979).fr.srt"_s); // the second companion's name

    int moves = 0;
    const FileRenamer::Answer answer = FileRenamer::perform(plan, [&] { ++moves; });

    // The callback is called for a move that succeeded. The refused subtitle does not count, and
    // neither do the two moves that put things back.
    EXPECT_EQ(moves, 2) << "the video, then its first subtitle";
    EXPECT_EQ(answer.outcome.skipped, QStringList { video.filename });
    EXPECT_TRUE(answer.paths.isEmpty());
    EXPECT_TRUE(answer.companions.isEmpty());
    QStringList after = onDisk();
    after.sort();
    // Everything is back under its old name, and the file that took the name is still there
    // untouched.
    EXPECT_EQ(after,
        (QStringList {
            u"Alien (1979).fr.srt"_s, u"alien.1979.en.srt"_s, u"alien.1979.fr.srt"_s, u"alien.1979.mkv"_s }));
}

// A subtitle cannot follow and the video cannot go back: the subtitles that followed stay with the
// video, and the one left behind is told, never reported as moved.
TEST_F(FileRenamerTest, aVideoThatCannotGoBackKeepsTheSubtitlesThatFollowedIt)
{
    const VideoFile video = file(u"alien.1979.mkv"_s);
    file(u"alien.1979.en.srt"_s);
    file(u"alien.1979.fr.srt"_s);
    const FileRenamer::Plan plan = FileRenamer::plan(item(MediaKind::movie, u"Alien"_s, 1979, { video }), {}, Now);
    ASSERT_EQ(plan.moves().size(), 1);
    file(u"Alien (1979).fr.srt"_s); // the second subtitle's new name, taken

    int moves = 0;
    const FileRenamer::Answer answer = FileRenamer::perform(plan, [&] {
        // The first call comes right after the video's move, the only moment when its old name is
        // free to be taken. When the second subtitle is then refused, the way back is blocked.
        if (++moves == 1)
            file(video.filename); // the video's former name, taken as soon as it left it
    });

    // The video is reported where it really is, under its new name, so the record can follow it
    // even though the title was not completed.
    EXPECT_EQ(answer.paths.value(video.id), dir.filePath(u"Alien (1979).mkv"_s));
    // Only the English subtitle is listed, by full path on both sides. Listing the French one
    // would point to the stranger's file that holds its new name.
    EXPECT_EQ(answer.companions,
        (QHash<QString, QString> { { dir.filePath(u"alien.1979.en.srt"_s), dir.filePath(u"Alien (1979).en.srt"_s) } }));
    ASSERT_EQ(answer.left.size(), 1);
    EXPECT_EQ(answer.left.first().reason, FileRenamer::Reason::subtitleStranded);
    EXPECT_EQ(answer.left.first().subtitle, u"alien.1979.fr.srt"_s);
    QStringList after = onDisk();
    after.sort();
    EXPECT_EQ(after,
        (QStringList { u"Alien (1979).en.srt"_s, u"Alien (1979).fr.srt"_s, u"Alien (1979).mkv"_s,
            u"alien.1979.fr.srt"_s, u"alien.1979.mkv"_s }));
}

// Each file left alone says why, and one left for being written lately says when it will be quiet.
TEST_F(FileRenamerTest, eachFileLeftSaysWhy)
{
    using FileRenamer::Reason;
    // Apart from its own obstacle each video is an hour old, numbered and free, so a single reason
    // can explain each result.
    const VideoFile fresh = file(u"fresh.s01e01.mkv"_s, std::chrono::seconds(60), 1, 1);
    const VideoFile freshSubtitle = file(u"calm.s01e02.mkv"_s, std::chrono::hours(1), 1, 2);
    file(u"calm.s01e02.fr.srt"_s, std::chrono::seconds(100));
    const VideoFile held = file(u"held.s01e03.mkv"_s, std::chrono::hours(1), 1, 3);
    const VideoFile unnumbered = file(u"bonus.mkv"_s, std::chrono::hours(1), 1);
    const VideoFile taken = file(u"taken.s01e04.mkv"_s, std::chrono::hours(1), 1, 4);
    file(u"Lost - S1 - E4.mkv"_s);
    const LibraryItem show
        = item(MediaKind::series, u"Lost"_s, 2004, { fresh, freshSubtitle, held, unnumbered, taken });

    const FileRenamer::Answer answer = FileRenamer::rename(show, HeldFiles { { held.path } }, Now);

    // Quiet time is the last write plus 300 seconds. A video written 60 seconds ago is ready at
    // `Now` + 240, and a subtitle written 100 seconds ago holds its video until `Now` + 200. The
    // subtitle is named only when it is the cause. The order is that of the title's files.
    const QList<FileRenamer::Left> expected {
        { fresh.filename, Reason::recent, {}, Now.addSecs(240) },
        { freshSubtitle.filename, Reason::recent, u"calm.s01e02.fr.srt"_s, Now.addSecs(200) },
        { held.filename, Reason::held },
        { unnumbered.filename, Reason::unnumbered },
        { taken.filename, Reason::nameTaken },
    };
    EXPECT_EQ(answer.left, expected);
    EXPECT_EQ(answer.outcome.skipped.size(), expected.size());
}

// Titles of one batch share one listing of their folder: what an earlier title moved is carried
// into it, and a subtitle that came from outside between two titles is still seen.
TEST_F(FileRenamerTest, aBatchSharesItsFolderListingAndSeesChangesFromOutside)
{
    const VideoFile alien = file(u"alien.1979.mkv"_s);
    file(u"alien.1979.fr.srt"_s);
    const VideoFile heat = file(u"heat.1995.mkv"_s);
    const VideoFile ran = file(u"ran.1985.mkv"_s);
    // The same listing goes to both `plan` and `perform`: the first reads it, the second must keep
    // it in step with its moves.
    CompanionCache folders;

    const FileRenamer::Answer first = FileRenamer::perform(
        FileRenamer::plan(item(MediaKind::movie, u"Alien"_s, 1979, { alien }), {}, Now, &folders), {}, &folders);
    // Added after the first title was handled, so a listing read once and merely kept would miss
    // it and part this subtitle from its video.
    file(u"heat.1995.fr.srt"_s); // downloaded meanwhile
    const FileRenamer::Answer second = FileRenamer::perform(
        FileRenamer::plan(item(MediaKind::movie, u"Heat"_s, 1995, { heat }), {}, Now, &folders), {}, &folders);
    const FileRenamer::Answer third = FileRenamer::perform(
        FileRenamer::plan(item(MediaKind::movie, u"Ran"_s, 1985, { ran }), {}, Now, &folders), {}, &folders);

    EXPECT_EQ(first.companions.size(), 1);
    EXPECT_EQ(second.companions.size(), 1);
    // This title has no subtitle, so it also checks that nothing moved by the two earlier ones is
    // attributed to it.
    EXPECT_TRUE(third.companions.isEmpty());
    QStringList after = onDisk();
    after.sort();
    EXPECT_EQ(after,
        (QStringList { u"Alien (1979).fr.srt"_s, u"Alien (1979).mkv"_s, u"Heat (1995).fr.srt"_s, u"Heat (1995).mkv"_s,
            u"Ran (1985).mkv"_s }));
}

// A named pipe or a device by a subtitle's name is no subtitle: listed, it never follows the video
// (a reader would hang on it); swapped in after the plan, it is refused at the move and the video
// keeps its name.
TEST_F(FileRenamerTest, aPipeNamedLikeASubtitleNeverFollowsItsVideo)
{
    const VideoFile video = file(u"alien.1979.mkv"_s);
    file(u"alien.1979.en.srt"_s);
    const NamedPipe pipe(dir.filePath(u"alien.1979.fr.srt"_s));
    ASSERT_TRUE(pipe.made());

    const FileRenamer::Answer answer
        = FileRenamer::rename(item(MediaKind::movie, u"Alien"_s, 1979, { video }), {}, Now);

    // Unlike a held or recent subtitle, the pipe does not stop the video: it is not considered a
    // companion at all.
    EXPECT_EQ(answer.outcome.renamed, (Renames { { u"alien.1979.mkv"_s, u"Alien (1979).mkv"_s } }));
    EXPECT_EQ(answer.companions.keys(), QStringList { dir.filePath(u"alien.1979.en.srt"_s) });
    EXPECT_TRUE(QFileInfo(dir.filePath(u"alien.1979.fr.srt"_s)).exists()) << "the pipe keeps its name";
    EXPECT_FALSE(QFileInfo(dir.filePath(u"Alien (1979).fr.srt"_s)).exists());

    const VideoFile heat = file(u"heat.1995.mkv"_s);
    file(u"heat.1995.fr.srt"_s);
    const FileRenamer::Plan plan = FileRenamer::plan(item(MediaKind::movie, u"Heat"_s, 1995, { heat }), {}, Now);
    // `value(0)` gives an empty move if the plan has none, so a bad plan fails this assertion
    // instead of reading past the end of the list.
    ASSERT_EQ(plan.moves().value(0).companions.size(), 1);
    // The ordinary file has to go first, because the pipe needs its name. The plan still lists
    // that name as a subtitle to move, so the kind of file must be checked again at the move.
    ASSERT_TRUE(QFile::remove(dir.filePath(u"heat.1995.fr.srt"_s)));
    const NamedPipe swappedIn(dir.filePath(u"heat.1995.fr.srt"_s));
    ASSERT_TRUE(swappedIn.made());

    const FileRenamer::Answer swapped = FileRenamer::perform(plan);

    EXPECT_EQ(swapped.outcome.skipped, QStringList { heat.filename });
    ASSERT_EQ(swapped.left.size(), 1);
    EXPECT_EQ(swapped.left.first().reason, FileRenamer::Reason::moveRefused);
    EXPECT_EQ(swapped.left.first().error, u"ce n'est pas un fichier ordinaire"_s);
    // The pipe was part of the plan, so its refusal counts as a subtitle that cannot follow, and
    // the video ends under its old name.
    EXPECT_TRUE(QFile::exists(heat.path));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"heat.1995.fr.srt"_s)).exists());
}

// A title moves no more files than the rename journal holds: the subtitles past that keep their
// names, each told, and the video and the others are renamed.
TEST_F(FileRenamerTest, aTitleMovesNoMoreFilesThanTheJournalHolds)
{
    const VideoFile video = file(u"alien.1979.mkv"_s);
    // Ten codes in three positions give 10 × 10 × 10 = 1000 different tags, which fills the
    // journal with subtitles before the video is counted.
    const QStringList codes { u"fr"_s, u"en"_s, u"de"_s, u"es"_s, u"it"_s, u"pt"_s, u"nl"_s, u"sv"_s, u"da"_s,
        u"fi"_s };
    qsizetype subtitles = 0;
    for (const QString& first : codes) {
        for (const QString& second : codes) {
            for (const QString& third : codes) {
                file(u"alien.1979.%1.%2.%3.srt"_s.arg(first, second, third));
                ++subtitles;
            }
        }
    }
    // Ties the number of files made here to the real capacity; if that changes, the test stops
    // here instead of checking the wrong limit.
    ASSERT_EQ(subtitles, JournalRenommage::Capacity) << "one more file than the journal holds, the video's own";

    const FileRenamer::Answer answer
        = FileRenamer::rename(item(MediaKind::movie, u"Alien"_s, 1979, { video }), {}, Now);

    EXPECT_EQ(answer.outcome.renamed.size(), 1);
    // The video takes one of the 1000 places, so 999 subtitles follow and exactly one stays
    // behind.
    EXPECT_EQ(answer.companions.size(), JournalRenommage::Capacity - 1);
    ASSERT_EQ(answer.left.size(), 1);
    EXPECT_EQ(answer.left.first().reason, FileRenamer::Reason::beyondJournal);
    // Which subtitle is left is not fixed by the test; its name is taken from the answer. Here an
    // entry in `left` does not mean that the video stayed.
    EXPECT_TRUE(QFile::exists(dir.filePath(answer.left.first().subtitle))) << "it keeps its name";
    EXPECT_TRUE(QFile::exists(dir.filePath(u"Alien (1979).mkv"_s)));
}

} // namespace
