// « Non vus », « En cours » and « Vus » share the library out: each title, however long and however
// far seen, is in exactly one of them, and the home screen's suggestions take their seed from the
// titles of the last two.
#include "Home/HomeRules.h"
#include "Services/Library/LibraryQuery.h"
#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double Length = 2700; // seconds, an episode or a part

struct ViewingCase
{
    const char* what;
    MediaKind kind;
    int files;
    // How far files are seen, as fractions of their length: 1 is watched, a negative one has no
    // stored progress.
    double earlier; ///< every file but the last, in file order
    double lastOne;
    const char* shelf;
    bool partsOfAFilm = false;
    bool lengthUnknown = false;
};

const ViewingCase Cases[] = {
    { "20 episodes, the last stopped in its credits", MediaKind::series, 20, 1, 0.91, "En cours" },
    { "100 episodes, the last half seen", MediaKind::series, 100, 1, 0.5, "En cours" },
    { "200 episodes, the last not begun", MediaKind::series, 200, 1, -1, "En cours" },
    { "200 episodes, every one watched", MediaKind::series, 200, 1, 1, "Vus" },
    { "200 episodes, none played", MediaKind::series, 200, -1, -1, "Non vus" },
    { "200 episodes, one half seen", MediaKind::series, 200, -1, 0.5, "En cours" },
    { "200 episodes, one opened and left at once", MediaKind::series, 200, -1, 0.001, "Non vus" },
    { "a series without files", MediaKind::series, 0, -1, -1, "Non vus" },
    { "a film in two parts, the first watched", MediaKind::movie, 2, 1, -1, "En cours", true },
    { "a film in two parts, only the second watched", MediaKind::movie, 2, -1, 1, "En cours", true },
    { "a film in two parts, both watched", MediaKind::movie, 2, 1, 1, "Vus", true },
    { "a film in two parts, none played", MediaKind::movie, 2, -1, -1, "Non vus", true },
    { "a film in three parts, the last stopped in its credits", MediaKind::movie, 3, 1, 0.97, "En cours", true },
    { "a film and its copy, the film watched", MediaKind::movie, 2, 1, -1, "En cours" },
    { "a film of unknown length, twenty minutes in", MediaKind::movie, 1, -1, 1200 / Length, "En cours", false, true },
};

void PrintTo(const ViewingCase& c, std::ostream* out)
{
    *out << c.what;
}

const std::pair<const char*, WatchedFilter> Shelves[] = {
    { "Non vus", WatchedFilter::unwatched },
    { "En cours", WatchedFilter::inProgress },
    { "Vus", WatchedFilter::watched },
};

LibraryItem titleOf(const ViewingCase& c)
{
    LibraryItem item = c.kind == MediaKind::series ? TitleFixtures::series(u"Série"_s) : TitleFixtures::film(u"Film"_s);
    item.media.tmdbID = 7;
    for (int index = 0; index < c.files; ++index) {
        if (c.kind == MediaKind::series)
            TitleFixtures::addFile(item, 1, index + 1);
        else
            TitleFixtures::addFile(item);
        if (c.partsOfAFilm)
            item.files.last().part = index + 1;
        const double fraction = index == c.files - 1 ? c.lastOne : c.earlier;
        if (fraction < 0)
            continue;
        const VideoFile& file = item.files.last();
        TitleFixtures::setProgress(item, file, fraction * Length, c.lengthUnknown ? 0 : Length, fraction >= 1);
        item.progress[file.id].lastPlayedAt = QDateTime(QDate(2026, 5, 1), QTime(20, 0), Qt::UTC);
    }
    return item;
}

class ViewingFiltersTest : public ::testing::TestWithParam<ViewingCase>
{
};

} // namespace

TEST_P(ViewingFiltersTest, EachTitleIsInExactlyOneFilter)
{
    const ViewingCase& c = GetParam();
    const LibraryItem item = titleOf(c);

    QStringList shelves;
    for (const auto& [name, filter] : Shelves) {
        if (!LibraryQuery::filter({ item }, std::nullopt, std::nullopt, filter).isEmpty())
            shelves << QString::fromUtf8(name);
    }
    EXPECT_EQ(shelves, QStringList { QString::fromUtf8(c.shelf) });
    EXPECT_EQ(LibraryQuery::filter({ item }, std::nullopt, std::nullopt, WatchedFilter::all).size(), 1);

    // A title of « Continuer à regarder » is never « Non vus ».
    EXPECT_FALSE(item.isPartiallyWatched() && QByteArray(c.shelf) == "Non vus");
}

// The suggestions' seed is a title seen or begun: the one in « Vus » or « En cours », never one of
// « Non vus », even listed first.
TEST_P(ViewingFiltersTest, TheSuggestionsSeedIsATitleSeenOrBegun)
{
    const ViewingCase& c = GetParam();
    LibraryItem untouched = TitleFixtures::film(u"Jamais lu"_s);
    untouched.media.tmdbID = 1;
    const std::optional<LibraryItem> seed = HomeRules::suggestionSeed({ untouched, titleOf(c) });
    ASSERT_TRUE(seed);
    const bool engaged = QByteArray(c.shelf) != "Non vus";
    EXPECT_EQ(seed->media.title, engaged ? titleOf(c).media.title : u"Jamais lu"_s);
}

INSTANTIATE_TEST_SUITE_P(Titles, ViewingFiltersTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<ViewingCase>& info) { return "case" + std::to_string(info.index); });
