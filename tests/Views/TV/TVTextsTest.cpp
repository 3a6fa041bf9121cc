// The TV screen's rules: the scale taken from the height, the focused title's facts and play
// label, its rating and the tiles' progress stripe.
#include "TV/TVTexts.h"

#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace TitleFixtures;

namespace {

// The expected values fit one formula: the height divided by 900, held between 0.62 and 1.25, with
// a rail 300 units high at scale 1. So 1080 gives 1.2 and a rail of 360.
TEST(TVScaleTest, FollowsTheHeightWithinItsBounds)
{
    // 400 / 900 is about 0.44 and is raised to 0.62, 1440 / 900 is 1.6 and is cut to 1.25. A
    // height of 0 must still give the lower bound, so the rail keeps a height of 186.
    const struct
    {
        double height;
        double echelle;
        double rangee;
    } cases[] = {
        { 900, 1.0, 300 },
        { 400, 0.62, 186 },
        { 1440, 1.25, 375 },
        { 1080, 1.2, 360 },
        { 0, 0.62, 186 },
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TVTexts::echelle(c.height), c.echelle) << c.height;
        // The rail height is computed from the scale just returned, so a wrong scale fails both
        // checks of a row.
        EXPECT_DOUBLE_EQ(TVTexts::hauteurDeRangee(TVTexts::echelle(c.height)), c.rangee) << c.height;
    }
}

// Adds one file per entry of the list. The episode number runs on across seasons instead of
// restarting: { 1, 2, 3, 3, 3 } gives season 1 episode 1, season 2 episode 2, then season 3
// episodes 3 to 5. An entry without season gets no episode number either and uses none up.
LibraryItem seriesWithEpisodes(const QList<std::optional<qint64>>& seasons)
{
    LibraryItem item = series(QStringLiteral("Lupin"), 2021);
    qint64 episode = 1;
    for (const std::optional<qint64>& season : seasons)
        addFile(item, season, season ? std::optional(episode++) : std::nullopt);
    return item;
}

// The facts come in a fixed order and an unknown one is left out without a gap. A series shows its
// seasons when it has several, otherwise its number of files.
TEST(TVFactsTest, ListsYearLengthCertificationAndFirstGenre)
{
    LibraryItem full = film(QStringLiteral("La Haine"), 1995, 98);
    full.media.certification = QStringLiteral("Tous publics");
    // Two genres, so that the expected list proves that only the first is shown.
    full.media.genres = { "Crime", "Drame" };
    LibraryItem bare = film(QStringLiteral("Sans rien"));
    // No year either: a 0 wrongly taken for a length would be the only entry in the list.
    LibraryItem zeroRuntime = film(QStringLiteral("Court"), std::nullopt, 0);
    // 125 minutes is 2 h 05, which checks that the minutes are padded to two digits.
    LibraryItem emptyCertification = film(QStringLiteral("Vide"), 2001, 125);
    emptyCertification.media.certification = QString();
    LibraryItem seriesNoGenre = seriesWithEpisodes({ std::nullopt });

    const struct
    {
        const char* name;
        LibraryItem item;
        QStringList facts;
    } cases[] = {
        { "every fact of a film", full, { "1995", "1 h 38", "Tous publics", "Crime" } },
        { "a film without any fact", bare, {} },
        { "a runtime of 0 is no fact", zeroRuntime, {} },
        { "an empty certification adds nothing", emptyCertification, { "2001", "2 h 05" } },
        { "one file without season: the singular", seriesNoGenre, { "2021", "1 épisode" } },
        { "one season: the file count", seriesWithEpisodes({ 1, 1, 1 }), { "2021", "3 épisodes" } },
        { "three seasons: the season count", seriesWithEpisodes({ 1, 2, 3, 3, 3 }), { "2021", "3 saisons" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TVTexts::metadonnees(c.item), c.facts) << c.name;
}

// A resume point wins over the watched state, which is why the resumed titles are built on copies
// of watched or started ones.
TEST(TVPlayLabelTest, ResumeFirstThenWatchedStateByKind)
{
    LibraryItem unplayedFilm = film(QStringLiteral("Neuf"));
    addFile(unplayedFilm);
    LibraryItem watchedFilm = film(QStringLiteral("Vu"));
    setProgress(watchedFilm, addFile(watchedFilm), 5400, 5400, true);
    LibraryItem resumedFilm = watchedFilm;
    // The copy keeps its watched file and gains a second one stopped at 725 s, that is 12 min 5 s.
    setProgress(resumedFilm, addFile(resumedFilm), 725, 5400);
    LibraryItem startedSeries = series(QStringLiteral("Commencée"));
    setProgress(startedSeries, addFile(startedSeries, 1, 1), 2700, 2700, true);
    // The second episode stays unplayed, so the series is started but not finished.
    addFile(startedSeries, 1, 2);
    LibraryItem resumedSeries = startedSeries;
    // 3725 s is 1 h 2 min 5 s: from one hour on, the label shows hours and pads the minutes.
    setProgress(resumedSeries, resumedSeries.files[1], 3725, 5400);
    LibraryItem newSeries = series(QStringLiteral("Jamais vue"));
    addFile(newSeries, 1, 1);

    const struct
    {
        const char* name;
        LibraryItem item;
        const char* label;
    } cases[] = {
        { "film without file", film(QStringLiteral("Sans fichier")), "Lire" },
        { "unplayed film", unplayedFilm, "Lire" },
        { "film all watched", watchedFilm, "Revoir" },
        { "resume point before the watched rule", resumedFilm, "Reprendre à 12:05" },
        { "series with a watched episode", startedSeries, "Lire la suite" },
        { "resume point before the series labels", resumedSeries, "Reprendre à 1:02:05" },
        { "series never watched", newSeries, "Commencer la série" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TVTexts::intituleDeLecture(c.item), QString::fromUtf8(c.label)) << c.name;
}

// The TMDb rating never stands in for a missing or zero IMDb one: both rows with 7.5 expect an
// empty text.
TEST(TVRatingTest, ShowsOnlyAPositiveIMDbRatingWithOneDecimal)
{
    const struct
    {
        std::optional<double> imdb;
        std::optional<double> tmdb;
        const char* text;
    } cases[] = {
        { 8.0, std::nullopt, "8.0" },
        { 7.26, std::nullopt, "7.3" },
        { 0.0, 7.5, "" },
        { std::nullopt, 7.5, "" },
    };
    for (const auto& c : cases) {
        LibraryItem item = film(QStringLiteral("Noté"));
        item.media.imdbRating = c.imdb;
        item.media.tmdbRating = c.tmdb;
        EXPECT_EQ(TVTexts::noteIMDb(item), QString::fromUtf8(c.text));
    }
}

TEST(TVResumeStripeTest, FillsThePlayedShareOnlyWithAResumePoint)
{
    LibraryItem half = film(QStringLiteral("Moitié"));
    setProgress(half, addFile(half), 2700, 5400);
    LibraryItem unknownLength = film(QStringLiteral("Durée inconnue"));
    // A position with a length of 0 must give 0 rather than a division by zero.
    setProgress(unknownLength, addFile(unknownLength), 90, 0);
    LibraryItem watchedOnly = film(QStringLiteral("Vu"));
    setProgress(watchedOnly, addFile(watchedOnly), 5400, 5400, true);

    EXPECT_DOUBLE_EQ(TVTexts::fractionDeReprise(half), 0.5);
    EXPECT_DOUBLE_EQ(TVTexts::fractionDeReprise(unknownLength), 0.0);
    // Checks the premise of the next line: the position equals the length, so without the resume
    // rule the share would be 1.
    EXPECT_FALSE(watchedOnly.resumeProgress());
    EXPECT_DOUBLE_EQ(TVTexts::fractionDeReprise(watchedOnly), 0.0);
}

} // namespace
