// A film stored as two files is one film to every reader of its progress: the filter bar, the
// poster and the continue card, the continue row, « Lire », the copies search and the sync's rows.
#include "Components/CardTexts.h"
#include "Components/PosterModel.h"
#include "Detail/TitleActions.h"
#include "Services/Account/SyncMerge.h"
#include "Services/Library/DuplicateFinder.h"
#include "Services/Library/LibraryQuery.h"
#include "Services/Playback/PlayFromLibrary.h"
#include "TitleFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double FirstLength = 3000; // seconds
constexpr double SecondLength = 4000;

struct SeenParts
{
    const char* what;
    double first; ///< position in part 1, its length meaning watched
    double second; ///< position in part 2, its length meaning watched
    // What the readers show.
    const char* shelf; ///< the one watched filter that holds the film
    double poster; ///< the poster's stripe
    bool tick; ///< the poster's watched badge
    double card; ///< the continue card's stripe
    const char* cardLine; ///< the continue card's line under the title
    bool continues; ///< in « Continuer à regarder »
    const char* playLabel; ///< the title page's « Lire »
    int playedPart; ///< the part « Lire » plays
    bool resumes;
    double firstRowPosition; ///< the sync's film row, which programs without parts read
};

const SeenParts Cases[] = {
    { "part 1 watched, part 2 begun past part 1's length", FirstLength, 3100, "En cours", (1 + 3100 / SecondLength) / 2,
        false, 3100 / SecondLength, "Partie 2 sur 2", true, "Reprendre la partie 2 à 51:40", 2, true, FirstLength },
    { "part 1 watched, part 2 not begun", FirstLength, 0, "En cours", 0.5, false, 0, "Partie 2 sur 2", true,
        "Lire la partie 2", 2, false, FirstLength },
    { "part 1 half seen", 1500, 0, "En cours", 0.25, false, 0.5, "Partie 1 sur 2", true, "Reprendre à 25:00", 1, true,
        1500 },
    { "both watched", FirstLength, SecondLength, "Vus", 1, true, 1, "", false, "Revoir", 1, false, FirstLength },
};

void PrintTo(const SeenParts& c, std::ostream* out)
{
    *out << c.what;
}

const std::pair<const char*, WatchedFilter> Shelves[] = {
    { "Non vus", WatchedFilter::unwatched },
    { "En cours", WatchedFilter::inProgress },
    { "Vus", WatchedFilter::watched },
};

class FilmPartsReadersTest : public ::testing::TestWithParam<SeenParts>
{
protected:
    /// « La Cité de la peur » as the scan stores it from CD1/ and CD2/, on disk, seen as the case says.
    LibraryItem film() const
    {
        LibraryItem item = TitleFixtures::film(u"La Cité de la peur"_s, 1994, 99);
        item.media.tmdbID = 2602;
        for (qint64 part : { 2, 1 }) { // stored order is not part order
            VideoFile file = TitleFixtures::addFile(item);
            file.part = part;
            file.filename = u"La.Cite.de.la.peur.1994.avi"_s;
            file.path = disk.filePath(u"CD%1/"_s.arg(part) + file.filename);
            QDir().mkpath(QFileInfo(file.path).path());
            QFile(file.path).open(QIODevice::WriteOnly);
            item.files.last() = file;
        }
        const auto seen = [&item](const VideoFile& file, double at, double length, int minute) {
            if (at <= 0)
                return;
            TitleFixtures::setProgress(item, file, at, length, at >= length);
            item.progress[file.id].lastPlayedAt = QDateTime(QDate(2026, 5, 1), QTime(20, minute), Qt::UTC);
        };
        seen(item.files[1], GetParam().first, FirstLength, 0);
        seen(item.files[0], GetParam().second, SecondLength, 30);
        return item;
    }

    static VideoFile partOf(const LibraryItem& item, int part)
    {
        return *std::find_if(
            item.files.begin(), item.files.end(), [part](const VideoFile& f) { return f.part == part; });
    }

    QTemporaryDir temporary;
    QDir disk { temporary.path() };
};

TEST_P(FilmPartsReadersTest, EveryReaderSeesTheWholeFilm)
{
    const SeenParts& c = GetParam();
    const LibraryItem item = film();

    QStringList shelves;
    for (const auto& [name, filter] : Shelves) {
        if (!LibraryQuery::filter({ item }, std::nullopt, std::nullopt, filter).isEmpty())
            shelves << QString::fromUtf8(name);
    }
    EXPECT_EQ(shelves, QStringList { QString::fromUtf8(c.shelf) });

    PosterModel poster;
    poster.setItems({ item });
    const QModelIndex tile = poster.index(0);
    EXPECT_DOUBLE_EQ(tile.data(PosterModel::ProgressRole).toDouble(), c.poster);
    EXPECT_EQ(tile.data(PosterModel::WatchedRole).toBool(), c.tick);
    EXPECT_DOUBLE_EQ(tile.data(PosterModel::ContinueFractionRole).toDouble(), c.card);
    EXPECT_EQ(tile.data(PosterModel::EpisodeLabelRole).toString(), QString::fromUtf8(c.cardLine));
    EXPECT_EQ(item.isPartiallyWatched(), c.continues);

    EXPECT_EQ(TitleActions::playLabel(item, std::nullopt), QString::fromUtf8(c.playLabel));
    const std::optional<PlayChoice> play = choosePlay(item, std::nullopt);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->file.id, partOf(item, c.playedPart).id);
    EXPECT_EQ(play->resume, c.resumes);

    EXPECT_TRUE(DuplicateFinder::scan({ item }).isEmpty()) << "a part is no copy of the other";

    const SyncKeys keys = SyncKeys::of({ item });
    const QDateTime now(QDate(2026, 5, 2), QTime(9, 0), Qt::UTC);
    const QList<ProgressRow> filmRows = SyncMerge::progressRows({ item }, keys, u"u"_s, now);
    ASSERT_EQ(filmRows.size(), 1);
    EXPECT_EQ(filmRows.first().position, c.firstRowPosition);
    EXPECT_EQ(filmRows.first().part, std::nullopt);
    const QList<ProgressRow> partRows = SyncMerge::laterPartRows({ item }, keys, u"u"_s, now);
    ASSERT_EQ(partRows.size(), c.second > 0 ? 1 : 0);
    if (!partRows.isEmpty()) {
        EXPECT_EQ(partRows.first().part, 2);
        EXPECT_EQ(partRows.first().position, c.second);
    }
}

INSTANTIATE_TEST_SUITE_P(TwoParts, FilmPartsReadersTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<SeenParts>& info) { return "case" + std::to_string(info.index); });

// The end of a part leads to the next: the rows the sync pulls land each on its own part.
TEST(FilmPartsRows, APartsRowLandsOnThatPartAndAFilmRowOnTheFirst)
{
    LibraryItem item = TitleFixtures::film(u"Film"_s, 2001);
    for (qint64 part : { 1, 2 }) {
        TitleFixtures::addFile(item);
        item.files.last().part = part;
    }
    EXPECT_EQ(SyncMerge::fileFor(item, 0, 0)->part, 1);
    EXPECT_EQ(SyncMerge::fileFor(item, 0, 0, 2)->part, 2);
    EXPECT_EQ(SyncMerge::fileFor(item, 0, 0, 1), std::nullopt) << "the first part travels as the film";
    EXPECT_EQ(SyncMerge::fileFor(item, 0, 0, 3), std::nullopt);
    LibraryItem whole = TitleFixtures::film(u"Film"_s, 2001);
    TitleFixtures::addFile(whole);
    EXPECT_EQ(SyncMerge::fileFor(whole, 0, 0, 2), std::nullopt) << "a film in one file takes no part's row";
}

/// A film's files as one computer holds them: each a name, the part the scan recorded (0: none)
/// and how far it was seen.
struct HeldFile
{
    const char* name;
    qint64 recorded;
    double position;
};

struct LeftOfAFilm
{
    const char* what;
    QList<HeldFile> files;
    double filmRow; ///< the film's row's position; -1 for no film's row
    QList<std::pair<qint64, double>> partRows; ///< each later part's row: its part, its position
    const char* filmRowLandsOn; ///< the file a film's row from elsewhere lands on; "" for none
};

const LeftOfAFilm Layouts[] = {
    { "parts 1 and 2", { { "Film.CD1.avi", 1, 3000 }, { "Film.CD2.avi", 2, 1000 } }, 3000, { { 2, 1000 } },
        "Film.CD1.avi" },
    { "parts 2 and 3, part 1 gone", { { "Film.CD2.avi", 2, 1000 }, { "Film.CD3.avi", 3, 500 } }, -1,
        { { 2, 1000 }, { 3, 500 } }, "" },
    { "part 2 alone as the scan left it", { { "Film.CD2.avi", 2, 1000 } }, -1, { { 2, 1000 } }, "" },
    { "part 2 alone, its part read in its name", { { "Film.CD2.avi", 0, 1000 } }, -1, { { 2, 1000 } }, "" },
    { "part 1 alone", { { "Film.CD1.avi", 0, 1000 } }, 1000, {}, "Film.CD1.avi" },
    { "a film of one file", { { "Film.1080p.mkv", 0, 1000 } }, 1000, {}, "Film.1080p.mkv" },
    { "a saga's second film", { { "Dune.Part.Two.2024.mkv", 0, 1000 } }, 1000, {}, "Dune.Part.Two.2024.mkv" },
    { "a second volume", { { "Kill.Bill.Vol.2.2004.mkv", 0, 1000 } }, 1000, {}, "Kill.Bill.Vol.2.2004.mkv" },
    { "a sequel's number", { { "Rocky.II.1979.mkv", 0, 1000 } }, 1000, {}, "Rocky.II.1979.mkv" },
};

// A film's row is its first part's or that of a film of one file: what is left once the first part
// is gone sends and takes only its own parts' rows.
TEST(FilmPartsRows, AFilmsRowComesFromItsFirstPartOrAWholeFileOnly)
{
    const QDateTime now(QDate(2026, 5, 2), QTime(9, 0), Qt::UTC);
    for (const LeftOfAFilm& c : Layouts) {
        SCOPED_TRACE(c.what);
        LibraryItem item = TitleFixtures::film(u"Film"_s, 2001);
        for (const HeldFile& held : c.files) {
            VideoFile file = TitleFixtures::addFile(item);
            file.filename = QString::fromUtf8(held.name);
            file.part = held.recorded > 0 ? std::optional(held.recorded) : std::nullopt;
            item.files.last() = file;
            TitleFixtures::setProgress(item, file, held.position, 4000);
        }
        const SyncKeys keys = SyncKeys::of({ item });

        const QList<ProgressRow> filmRows = SyncMerge::progressRows({ item }, keys, u"u"_s, now);
        ASSERT_EQ(filmRows.size(), c.filmRow < 0 ? 0 : 1);
        if (c.filmRow >= 0) {
            EXPECT_EQ(filmRows.first().position, c.filmRow);
        }
        QList<std::pair<qint64, double>> partRows;
        for (const ProgressRow& row : SyncMerge::laterPartRows({ item }, keys, u"u"_s, now))
            partRows.append({ row.part.value_or(0), row.position });
        EXPECT_EQ(partRows, c.partRows);

        const std::optional<VideoFile> landing = SyncMerge::fileFor(item, 0, 0);
        EXPECT_EQ(landing ? landing->filename : QString(), QString::fromUtf8(c.filmRowLandsOn));
        for (const auto& [part, position] : c.partRows) {
            const std::optional<VideoFile> own = SyncMerge::fileFor(item, 0, 0, part);
            ASSERT_TRUE(own) << "part " << part;
            EXPECT_DOUBLE_EQ(item.progressFor(*own).position, position) << "part " << part;
        }
    }
}

} // namespace
