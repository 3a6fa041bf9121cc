#include "Services/Library/DuplicateFinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 GB = 1000LL * 1000 * 1000;

class DuplicateFinderTest : public ::testing::Test
{
protected:
    /// A file on disk and its record; `onDisk` false leaves only the record.
    VideoFile file(const QString& name, qint64 size, std::optional<qint64> season = {},
        std::optional<qint64> episode = {}, bool onDisk = true)
    {
        VideoFile video;
        video.id = name;
        video.path = dir.path() + QLatin1Char('/') + name;
        video.filename = QFileInfo(name).fileName();
        video.size = size;
        video.season = season;
        video.episode = episode;
        if (onDisk) {
            QDir().mkpath(QFileInfo(video.path).path());
            QFile disk(video.path);
            EXPECT_TRUE(disk.open(QIODevice::WriteOnly));
        }
        return video;
    }

    static LibraryItem item(
        const QString& id, MediaKind kind, const QString& title, std::optional<qint64> tmdbID, QList<VideoFile> files)
    {
        LibraryItem item;
        item.media.id = id;
        item.media.kind = kind;
        item.media.title = title;
        item.media.year = 2004;
        item.media.tmdbID = tmdbID;
        for (VideoFile& f : files)
            f.mediaID = id;
        item.files = files;
        return item;
    }

    static VideoFile inPart(VideoFile file, qint64 part)
    {
        file.part = part;
        return file;
    }

    static QStringList names(const DuplicateGroup& group)
    {
        QStringList result;
        for (const auto& candidate : group.files)
            result.append(candidate.filename);
        return result;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DuplicateFinderTest, SameTmdbTitleUnderTwoLibraryTitlesIsOneGroupBestCopyFirst)
{
    const QList<LibraryItem> items = {
        item("A", MediaKind::movie, "Collateral", 1538, { file("Collateral.1080p.mkv", 4 * GB) }),
        item("B", MediaKind::movie, "Collateral (copie)", 1538,
            { file("Collateral.2160p.mkv", 3 * GB), file("Collateral.720p.MULTI.mkv", 2 * GB),
                file("Collateral.absent.mkv", 9 * GB, {}, {}, false) }),
    };

    const QList<DuplicateGroup> groups = DuplicateFinder::scan(items);

    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(
        names(groups[0]), QStringList({ "Collateral.2160p.mkv", "Collateral.1080p.mkv", "Collateral.720p.MULTI.mkv" }));
    EXPECT_EQ(groups[0].key, "ACollateral");
    EXPECT_EQ(groups[0].reclaimable(), 6 * GB);
}

// Whether two titles' files are copies of one work is the library's one answer: two records of one
// film however their titles are spelled, never two shows of one title from two countries, even
// identified alike before their countries told them apart.
TEST_F(DuplicateFinderTest, TwoRecordsAreOneWorkAsTheLibraryReadsThem)
{
    const struct
    {
        const char* what;
        QList<LibraryItem> items;
        int groups;
    } cases[] = {
        { "one film, its article written in one record only",
            { item("A", MediaKind::movie, "The Matrix", {}, { file("a/The.Matrix.720p.mkv", 1 * GB) }),
                item("B", MediaKind::movie, "Matrix", {}, { file("b/Matrix.1080p.mkv", 2 * GB) }) },
            1 },
        { "two shows of one title from two countries, identified alike",
            { item("US", MediaKind::series, "The Office (US)", 2316,
                  { file("us/The.Office.US.S01E01.mkv", 1 * GB, 1, 1) }),
                item("UK", MediaKind::series, "The Office (UK)", 2316,
                    { file("uk/The.Office.UK.S01E01.mkv", 1 * GB, 1, 1) }) },
            0 },
        { "one show of one country, its tag written two ways",
            { item("F", MediaKind::series, "The Office (US)", {}, { file("f/The.Office.US.S01E01.mkv", 1 * GB, 1, 1) }),
                item("L", MediaKind::series, "The Office US", {},
                    { file("l/The.Office.US.S01E01.720p.mkv", 1 * GB / 2, 1, 1) }) },
            1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DuplicateFinder::scan(c.items).size(), c.groups) << c.what;
}

// « Doublons » offers the files of two records as copies only where the scan would make them one
// title: never two shows a year tells apart before their identification (remakes), two countries,
// a film and a show of one name, nor two titles a key once made one by dropping a letter.
TEST_F(DuplicateFinderTest, TitlesTheScanKeepsApartAreNeverCopies)
{
    const auto show = [this](const QString& id, const QString& title, std::optional<qint64> year,
                          std::optional<qint64> tmdbID = {}) {
        LibraryItem made = item(id, MediaKind::series, title, tmdbID,
            { file(id + u"/S01E01.mkv"_s, 1 * GB, 1, 1), file(id + u"/S01E02.mkv"_s, 1 * GB, 1, 2) });
        made.media.year = year;
        return made;
    };
    const auto film = [this](const QString& id, const QString& title, std::optional<qint64> year) {
        LibraryItem made = item(id, MediaKind::movie, title, {}, { file(id + u"/film.mkv"_s, 2 * GB) });
        made.media.year = year;
        return made;
    };
    const struct
    {
        const char* what;
        QList<LibraryItem> items;
        int groups;
    } cases[] = {
        { "a show and its remake", { show("a", "House of Cards", 1990), show("b", "House of Cards", 2013) }, 0 },
        { "a show and its revival", { show("a", "Doctor Who", 1963), show("b", "Doctor Who", 2005) }, 0 },
        { "a dated show and one whose name gives no year",
            { show("a", "Doctor Who", 2005), show("b", "Doctor Who", {}) }, 0 },
        { "one show's two countries", { show("a", "The Office (US)", {}), show("b", "The Office (UK)", {}) }, 0 },
        { "a film and a show of one name", { film("a", "Fargo", 1996), show("b", "Fargo", 1996) }, 0 },
        { "a lone letter before a dot", { film("a", "D.Day", 2004), film("b", "Day", 2004) }, 0 },
        { "a lone letter before a hyphen", { film("a", "D-War", 2007), film("b", "War", 2007) }, 0 },
        { "an article and a word alike", { film("a", "La La Land", 2016), film("b", "Land", 2016) }, 0 },
        { "a right-to-left override", { film("a", "He\u202Eat", 1995), film("b", "Heat", 1995) }, 0 },
        { "one show's year written twice", { show("a", "Doctor Who", 2005), show("b", "Doctor.Who", 2005) }, 2 },
        { "one show identified, its years apart",
            { show("a", "Doctor Who", 2005, 57243), show("b", "Doctor Who", {}, 57243) }, 2 },
        { "an abbreviation written two ways",
            { film("a", "L.A. Confidential", 1997), film("b", "LA Confidential", 1997) }, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DuplicateFinder::scan(c.items).size(), c.groups) << c.what;
}

TEST_F(DuplicateFinderTest, EpisodesGroupBySeasonAndEpisodeOnly)
{
    const QList<LibraryItem> items = {
        item("L", MediaKind::series, "Lost", 4607,
            { file("Lost.S01E02.mkv", 1 * GB, 1, 2), file("Lost.S01E02.FRENCH.mkv", 1 * GB / 2, 1, 2),
                file("Lost.S01E03.mkv", 1 * GB, 1, 3), file("Lost.bonus.a.mkv", 1, {}, {}),
                file("Lost.bonus.b.mkv", 2, {}, {}) }),
    };

    const QList<DuplicateGroup> groups = DuplicateFinder::scan(items);

    // Two files whose names give no episode are no copies of one another.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].title, "Lost S01E02");
    EXPECT_EQ(names(groups[0]), QStringList({ "Lost.S01E02.FRENCH.mkv", "Lost.S01E02.mkv" }));
}

// Episodes stored on one season and episode are copies only when their names give that episode: a
// marker, a number or one air date in each; never two air dates, never numbers the scan gave by a
// file's place among its show's files.
TEST_F(DuplicateFinderTest, EpisodesAreCopiesOnlyWhenTheirNamesGiveOneEpisode)
{
    const struct
    {
        const char* what;
        QString first;
        QString second;
        qint64 season;
        qint64 episode;
        bool copies;
    } cases[] = {
        { "two air dates on one episode", "Quotidien.2024.03.18.mkv", "Quotidien.2024.03.19.mkv", 1, 3, false },
        { "one air date twice", "Quotidien.2024.03.18.720p.mkv", "Quotidien 18-03-2024 1080p.mkv", 1, 3, true },
        { "two files numbered by their place", "Dark - Origines.mkv", "Dark - Secrets.mkv", 1, 1, false },
        { "a bare number and a number carrying the season", "Dix Pour Cent - 01 VOSTFR.mkv", "Dix.Pour.Cent.101.mkv", 1,
            1, true },
        { "a marker and a release's number", "Frieren.S01E05.mkv", "[SubsPlease] Frieren - 05 (1080p).mkv", 1, 5,
            true },
        { "one special's number twice", "Show - OVA 2 [720p].mkv", "Show - OVA 2 [1080p].mkv", 0, 2, true },
        { "two specials without a number", "Show - OVA.mkv", "Show - Special.mkv", 0, 1, false },
    };
    for (const auto& c : cases) {
        const QList<LibraryItem> items = { item("S", MediaKind::series, "Show", std::nullopt,
            { file(c.first, 2 * GB, c.season, c.episode), file(c.second, 1 * GB, c.season, c.episode) }) };

        const QList<DuplicateGroup> groups = DuplicateFinder::scan(items);

        EXPECT_EQ(groups.size(), c.copies ? 1 : 0) << c.what;
    }
}

TEST_F(DuplicateFinderTest, ResolutionBeatsFrenchMarkerAndMissingCopiesDissolveAGroup)
{
    const QList<LibraryItem> items = {
        item("M", MediaKind::movie, "Heat", {},
            { file("Heat.1080p.truefrench.mkv", 5 * GB), file("Heat.4K.mkv", 4 * GB) }),
        item("N", MediaKind::movie, "Ronin", {}, { file("Ronin.mkv", GB), file("Ronin.2.mkv", GB, {}, {}, false) }),
    };

    const QList<DuplicateGroup> groups = DuplicateFinder::scan(items);

    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(names(groups[0]), QStringList({ "Heat.4K.mkv", "Heat.1080p.truefrench.mkv" }));
    EXPECT_TRUE(DuplicateFinder::scan({}).isEmpty());
}

// A search whose sheet went (closed, or the program quits) stops at its next title and gives
// nothing: a part of the groups would be a wrong answer.
TEST_F(DuplicateFinderTest, AStoppedSearchGivesNoGroup)
{
    const QList<LibraryItem> items
        = { item("H", MediaKind::movie, "Heat", 949, { file("Heat.1080p.mkv", 5 * GB), file("Heat.720p.mkv", 2 * GB) }),
              item("R", MediaKind::movie, "Ronin", 8195, { file("Ronin.1080p.mkv", GB), file("Ronin.720p.mkv", GB) }) };

    for (const int answered : { 0, 1 }) {
        int asked = 0;
        EXPECT_TRUE(DuplicateFinder::scan(items, [&asked, answered] { return ++asked > answered; }).isEmpty())
            << answered;
    }
    EXPECT_EQ(DuplicateFinder::scan(items, [] { return false; }).size(), 2);
}

// The copy kept first is the one whose tags announce French, not one whose title holds the word.
TEST_F(DuplicateFinderTest, AFrenchWordInTheTitleIsNoFrenchCopy)
{
    const QList<LibraryItem> items = { item("F", MediaKind::movie, "The French Connection", 1051,
        { file("The.French.Connection.1971.1080p.BluRay.mkv", 5 * GB),
            file("The.French.Connection.1971.TRUEFRENCH.1080p.BluRay.mkv", 4 * GB) }) };

    const QList<DuplicateGroup> groups = DuplicateFinder::scan(items);

    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(names(groups[0]),
        QStringList({ "The.French.Connection.1971.TRUEFRENCH.1080p.BluRay.mkv",
            "The.French.Connection.1971.1080p.BluRay.mkv" }));
    EXPECT_TRUE(groups[0].files[0].isFrench);
    EXPECT_FALSE(groups[0].files[1].isFrench);
}

// The parts of one film are each a file of its title, never copies of one another: none is offered
// for the Trash, whether they are one title or loose titles of their own, nor beside a whole encode,
// however their parts are named or laid out. Two copies of one part are copies, and so are two copies
// of a film whose title holds « Part 2 », which names a film, not a part.
TEST_F(DuplicateFinderTest, ThePartsOfAFilmAreNoCopiesOfOneAnother)
{
    const struct
    {
        const char* what;
        QList<LibraryItem> items;
        QStringList grouped; ///< the one group's files, best first; empty: no group
    } cases[] = {
        { "one title in two parts",
            { item("V", MediaKind::movie, "Les Visiteurs", 11687,
                { file("Les Visiteurs (1993) - partie 1.avi", GB), file("Les Visiteurs (1993) - partie 2.avi", GB) }) },
            {} },
        { "two titles of one part each",
            { item("V", MediaKind::movie, "Les Visiteurs", 11687, { file("Les.Visiteurs.1993.CD1.avi", GB) }),
                item("W", MediaKind::movie, "Les Visiteurs", 11687, { file("Les.Visiteurs.1993.CD2.avi", GB) }) },
            {} },
        { "the parts beside a whole encode",
            { item("V", MediaKind::movie, "Les Visiteurs", 11687,
                  { file("Les.Visiteurs.1993.CD1.avi", GB), file("Les.Visiteurs.1993.CD2.avi", GB) }),
                item("W", MediaKind::movie, "Les Visiteurs", 11687, { file("Les.Visiteurs.1993.1080p.mkv", 4 * GB) }) },
            {} },
        { "two titles of one disc each",
            { item("V", MediaKind::movie, "Le Grand Bleu", 175, { file("Le.Grand.Bleu.1988.DVD1.mkv", GB) }),
                item("W", MediaKind::movie, "Le Grand Bleu", 175, { file("Le.Grand.Bleu.1988.DVD2.mkv", GB) }) },
            {} },
        { "two titles whose names differ by their part alone",
            { item("V", MediaKind::movie, "Le Grand Bleu", 175, { file("Le.Grand.Bleu.pt1.avi", GB) }),
                item("W", MediaKind::movie, "Le Grand Bleu", 175, { file("Le.Grand.Bleu.pt2.avi", GB) }) },
            {} },
        { "parts the scan read in their folders",
            { item("C", MediaKind::movie, "La Cité de la peur", 2602,
                { inPart(file("CD1/La.Cite.de.la.peur.1994.avi", GB), 1),
                    inPart(file("CD2/La.Cite.de.la.peur.1994.avi", GB), 2) }) },
            {} },
        { "two copies of one part are copies",
            { item("R", MediaKind::movie, "Ran", 11645,
                { file("Ran.1985.CD1.avi", GB), file("Ran.1985.CD1.Proper.avi", 2 * GB),
                    file("Ran.1985.CD2.avi", GB) }) },
            { "Ran.1985.CD1.Proper.avi", "Ran.1985.CD1.avi" } },
        { "a title holding « Part 2 » and its copy under another title",
            { item("D", MediaKind::movie, "Dune : Deuxième partie", 693134,
                  { file("Dune.Part.2.2024.2160p.mkv", 9 * GB) }),
                item("E", MediaKind::movie, "Dune : Deuxième partie", 693134,
                    { file("Dune.Deuxieme.Partie.2024.1080p.mkv", 4 * GB) }) },
            { "Dune.Part.2.2024.2160p.mkv", "Dune.Deuxieme.Partie.2024.1080p.mkv" } },
        { "a sequel named by « Part 2 » and by its number",
            { item("G", MediaKind::movie, "Le Parrain 2", 240, { file("The.Godfather.Part.2.1974.1080p.mkv", 8 * GB) }),
                item("P", MediaKind::movie, "Le Parrain 2", 240, { file("Le.Parrain.2.1974.720p.mkv", 3 * GB) }) },
            { "The.Godfather.Part.2.1974.1080p.mkv", "Le.Parrain.2.1974.720p.mkv" } },
        { "two unidentified titles of one name whose files are a film's two discs",
            { item(
                  "V", MediaKind::movie, "Les Visiteurs", {}, { file("Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi", GB) }),
                item("W", MediaKind::movie, "Les Visiteurs", {},
                    { file("Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi", GB) }) },
            {} },
        { "two whole copies are still copies",
            { item("V", MediaKind::movie, "Les Visiteurs", 11687,
                { file("Les.Visiteurs.1993.1080p.mkv", 4 * GB), file("Les.Visiteurs.1993.720p.mkv", 2 * GB) }) },
            { "Les.Visiteurs.1993.1080p.mkv", "Les.Visiteurs.1993.720p.mkv" } },
    };
    for (const auto& c : cases) {
        const QList<DuplicateGroup> groups = DuplicateFinder::scan(c.items);
        if (c.grouped.isEmpty()) {
            EXPECT_TRUE(groups.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(groups.size(), 1) << c.what;
        EXPECT_EQ(names(groups.first()), c.grouped) << c.what;
    }
}

// Where a name says nothing of the picture, the file is asked, and what it says ranks the copies:
// only the copies of a group are read, each once, and a name that tells is believed.
TEST_F(DuplicateFinderTest, ACopyWhoseNameSaysNoResolutionIsReadFromItsFile)
{
    const QList<LibraryItem> items = {
        item("G", MediaKind::movie, "Le Grand Bleu", 175,
            { file("Le.Grand.Bleu.1988.mkv", 4 * GB), file("copie/Le.Grand.Bleu.1988.mkv", 2 * GB) }),
        item("H", MediaKind::movie, "Le Grand Bleu", 175, { file("Le.Grand.Bleu.1988.720p.mkv", 3 * GB) }),
        item("S", MediaKind::movie, "Subway", 9990, { file("Subway.1985.mkv", GB) }),
    };
    const QHash<QString, QSize> pictures { { u"Le.Grand.Bleu.1988.mkv"_s, QSize(1280, 536) },
        { u"copie/Le.Grand.Bleu.1988.mkv"_s, QSize(1920, 800) } };
    QStringList asked;
    const DuplicateFinder::PictureReader read = [&](const QString& path) {
        const QString relative = QDir(dir.path()).relativeFilePath(path);
        asked.append(relative);
        return pictures.value(relative);
    };

    const QList<DuplicateGroup> groups = DuplicateFinder::scan(items, {}, read);

    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(asked.size(), 2) << asked.join(u", "_s).toStdString(); // neither the 720p name nor Subway
    QList<std::pair<QString, int>> ranked;
    for (const DuplicateGroup::Candidate& copy : groups[0].files)
        ranked.append({ QDir(dir.path()).relativeFilePath(copy.path), copy.resolution });
    const QList<std::pair<QString, int>> expected { { u"copie/Le.Grand.Bleu.1988.mkv"_s, 1080 },
        { u"Le.Grand.Bleu.1988.mkv"_s, 720 }, { u"Le.Grand.Bleu.1988.720p.mkv"_s, 720 } };
    EXPECT_EQ(ranked, expected) << "the larger 720p copies come after the 1080p one";
    EXPECT_EQ(DuplicateFinder::scan(items).first().files.first().resolution, 720) << "no reader: the names alone";

    int checks = 0;
    EXPECT_TRUE(DuplicateFinder::scan(
        items, [&checks] { return ++checks > 4; }, read)
                    .isEmpty())
        << "a stop between two readings gives nothing";
}

TEST(DuplicatePictures, ASizeIsTheResolutionItIsSoldAs)
{
    const QList<std::pair<QSize, int>> sizes { { QSize(3840, 2160), 2160 }, { QSize(3840, 1600), 2160 },
        { QSize(1920, 1080), 1080 }, { QSize(1920, 800), 1080 }, { QSize(1440, 1080), 1080 }, { QSize(1280, 720), 720 },
        { QSize(1280, 536), 720 }, { QSize(1024, 576), 576 }, { QSize(640, 480), 480 }, { QSize(), 0 },
        { QSize(0, 720), 0 } };
    for (const auto& [picture, resolution] : sizes)
        EXPECT_EQ(DuplicateFinder::pictureResolution(picture), resolution)
            << picture.width() << "x" << picture.height();
}

// A copy that did not answer in time is ranked by its bytes (or its bytes per second, where each
// copy's duration is known) beside the copies whose picture is known: never last for want of an
// answer, and still above a file that holds no picture.
TEST_F(DuplicateFinderTest, ACopyNotReadInTimeIsRankedByWhatIsKnownAndMarked)
{
    constexpr qint64 MB = 1000LL * 1000;
    const std::optional<QSize> unread;
    struct Copy
    {
        const char* name;
        qint64 size;
        std::optional<QSize> picture; ///< what the reader answers; none: no answer in time
        double seconds = 0;
    };
    const struct
    {
        const char* what;
        QList<Copy> copies;
        QStringList ranked;
    } cases[] = {
        { "a 360p copy not read beside a 180p one read",
            { { "Le.Grand.Bleu.1988.mkv", 180 * MB, QSize(320, 180) },
                { "copie/Le.Grand.Bleu.1988.mkv", 700 * MB, unread } },
            { "copie/Le.Grand.Bleu.1988.mkv", "Le.Grand.Bleu.1988.mkv" } },
        { "between two named copies by its bytes",
            { { "Le.Grand.Bleu.1988.1080p.mkv", 4 * GB, {} }, { "Le.Grand.Bleu.1988.720p.mkv", 2 * GB, {} },
                { "Le.Grand.Bleu.1988.mkv", 3 * GB, unread } },
            { "Le.Grand.Bleu.1988.1080p.mkv", "Le.Grand.Bleu.1988.mkv", "Le.Grand.Bleu.1988.720p.mkv" } },
        { "the lighter copy but the denser, each copy's duration known",
            { { "Le.Grand.Bleu.1988.mkv", 2 * GB, QSize(1280, 720), 9000 },
                { "court/Le.Grand.Bleu.1988.mkv", 1500 * MB, unread, 4500 } },
            { "court/Le.Grand.Bleu.1988.mkv", "Le.Grand.Bleu.1988.mkv" } },
        { "a smaller copy not read stays above one that holds no picture",
            { { "vide/Le.Grand.Bleu.1988.mkv", 3 * GB, QSize() }, { "Le.Grand.Bleu.1988.mkv", GB, unread } },
            { "Le.Grand.Bleu.1988.mkv", "vide/Le.Grand.Bleu.1988.mkv" } },
    };
    for (const auto& c : cases) {
        QList<VideoFile> files;
        QHash<QString, std::optional<QSize>> answers;
        LibraryItem copies = item("G", MediaKind::movie, "Le Grand Bleu", 175, {});
        for (const Copy& copy : c.copies) {
            VideoFile video = file(QString::fromUtf8(copy.name), copy.size);
            video.mediaID = u"G"_s;
            copies.files.append(video);
            copies.progress.insert(video.id, PlaybackProgress { .duration = copy.seconds });
            answers.insert(video.path, copy.picture);
        }
        const DuplicateFinder::PictureReader read = [&](const QString& path) { return answers.value(path); };

        const QList<DuplicateGroup> groups = DuplicateFinder::scan({ copies }, {}, read);

        ASSERT_EQ(groups.size(), 1) << c.what;
        QStringList ranked;
        for (const DuplicateGroup::Candidate& copy : groups[0].files) {
            ranked.append(QDir(dir.path()).relativeFilePath(copy.path));
            EXPECT_EQ(copy.pictureUnread, !answers.value(copy.path) && copy.resolution == 0)
                << c.what << ": " << copy.filename.toStdString();
        }
        EXPECT_EQ(ranked, c.ranked) << c.what;
    }
}

namespace {

/// Another path to a file already on disk: how a user's library reaches it twice.
enum class SecondPath { linkedDisk, linkedShelf, linkedFile, hardLink };

} // namespace

// A file reached by two paths (a disk linked whole and one of its films or shows linked into a shelf,
// a file linked or hard-linked under another name) is one copy: never a group of its own, nor offered
// for the Trash beside a real copy, whichever path comes first.
TEST_F(DuplicateFinderTest, PathsOfOneFileAreOneCopy)
{
    const auto secondPath = [&](SecondPath kind, const VideoFile& real) {
        VideoFile other = real;
        const QString disk = dir.path() + u"/disque"_s;
        switch (kind) {
        case SecondPath::linkedDisk:
            QFile::link(disk, dir.path() + u"/Disque2"_s);
            other.path = dir.path() + u"/Disque2"_s + real.path.sliced(disk.size());
            break;
        case SecondPath::linkedShelf:
            QDir().mkpath(dir.path() + u"/À voir"_s);
            QFile::link(QFileInfo(real.path).path(), dir.path() + u"/À voir/Lien"_s);
            other.path = dir.path() + u"/À voir/Lien/"_s + real.filename;
            break;
        case SecondPath::linkedFile:
            other.path = dir.path() + u"/lien-"_s + real.filename;
            QFile::link(real.path, other.path);
            break;
        case SecondPath::hardLink:
            other.path = dir.path() + u"/dur-"_s + real.filename;
            EXPECT_EQ(::link(QFile::encodeName(real.path).constData(), QFile::encodeName(other.path).constData()), 0);
            break;
        }
        other.id = other.path;
        other.filename = QFileInfo(other.path).fileName();
        return other;
    };
    for (const SecondPath kind :
        { SecondPath::linkedDisk, SecondPath::linkedShelf, SecondPath::linkedFile, SecondPath::hardLink }) {
        SCOPED_TRACE(int(kind));
        const VideoFile dune = file(u"disque/Dune (2021)/Dune.2021.2160p.mkv"_s, 8 * GB);
        const VideoFile dark = file(u"disque/Dark/Dark.S01E01.mkv"_s, GB, 1, 1);
        const VideoFile copy = file(u"Films/Dune.2021.1080p.mkv"_s, 4 * GB);
        const VideoFile duneAgain = secondPath(kind, dune);
        const VideoFile darkAgain = secondPath(kind, dark);
        for (const bool secondFirst : { false, true }) {
            QList<LibraryItem> items {
                item(u"A"_s, MediaKind::movie, u"Dune"_s, 438631, { dune }),
                item(u"B"_s, MediaKind::movie, u"Dune"_s, 438631, { duneAgain }),
                item(u"C"_s, MediaKind::series, u"Dark"_s, 70523, { dark }),
                item(u"D"_s, MediaKind::series, u"Dark"_s, 70523, { darkAgain }),
            };
            if (secondFirst)
                std::reverse(items.begin(), items.end());

            EXPECT_TRUE(DuplicateFinder::scan(items).isEmpty()) << secondFirst;

            items.append(item(u"E"_s, MediaKind::movie, u"Dune"_s, 438631, { copy }));
            const QList<DuplicateGroup> groups = DuplicateFinder::scan(items);
            ASSERT_EQ(groups.size(), 1) << secondFirst;
            EXPECT_EQ(names(groups.first()).size(), 2);
            EXPECT_EQ(groups.first().files.last().filename, copy.filename) << "the only copy of 8 GB stays first";
            EXPECT_EQ(groups.first().reclaimable(), 4 * GB);
        }
        dir.remove();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
    }
}
