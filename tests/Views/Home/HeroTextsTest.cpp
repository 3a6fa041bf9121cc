// The spotlight banner's play label and symbol, its metadata line, and the banner model reading the
// store's current record of its title.
#include "Home/HeroTexts.h"

#include "Home/HeroModel.h"
#include "HomeFixture.h"
#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace TitleFixtures;

namespace {

// Files are added season by season, so with ten episodes per season files[3] is S01E04 and
// files[10] is S02E01.
LibraryItem seriesWithEpisodes(int seasons, int episodes)
{
    LibraryItem item = series("Lupin", 2021);
    for (int season = 1; season <= seasons; ++season) {
        for (int episode = 1; episode <= episodes; ++episode)
            addFile(item, season, episode);
    }
    return item;
}

} // namespace

TEST(HeroTextsTest, PlayLabels)
{
    LibraryItem fresh = seriesWithEpisodes(2, 10);
    LibraryItem second = fresh;
    // The numbers are position and length in seconds, then whether it was watched. With the first
    // episode watched, the label moves on to the second.
    setProgress(second, second.files[0], 3000, 3000, true);
    LibraryItem resuming = fresh;
    // 754 seconds is 12 minutes 34, the time expected in the label.
    setProgress(resuming, resuming.files[3], 754, 3000);
    LibraryItem allWatched = seriesWithEpisodes(1, 2);
    for (const VideoFile& file : allWatched.files)
        setProgress(allWatched, file, 10, 10, true);
    LibraryItem noNumbers = series("Sans numéros");
    addFile(noNumbers);
    LibraryItem seen = film("Amélie");
    setProgress(seen, addFile(seen), 7000, 7000, true);
    LibraryItem newFilm = film("Neuf");
    addFile(newFilm);
    LibraryItem shortFile = film("Court");
    // The position lies beyond the recorded length of one second. Past a minute it still counts as
    // something to resume: 61 seconds gives "1:01", whereas the 59 seconds of the next title do
    // not.
    setProgress(shortFile, addFile(shortFile), 61, 1);
    LibraryItem shortUnder = film("Court");
    setProgress(shortUnder, addFile(shortUnder), 59, 1);

    struct Case
    {
        const char* name;
        LibraryItem item;
        QString expected;
    };
    // A series never started has its own label, while one watched to the end goes back to its
    // first episode. A film watched to the end is offered again with "Revoir".
    const Case cases[] = {
        { "series never started", fresh, "Commencer la série" },
        { "next episode", second, "Lire S01E02" },
        { "an episode in progress", resuming, "Reprendre à 12:34" },
        { "every episode watched: the first again", allWatched, "Lire S01E01" },
        { "episodes without numbers", noNumbers, "Lire" },
        { "film watched to the end", seen, "Revoir" },
        { "film never started", newFilm, "Lire" },
        { "title without files", film("Vide"), "Lire" },
        { "a one-second file past a minute resumes", shortFile, "Reprendre à 1:01" },
        { "a one-second file before a minute", shortUnder, "Lire" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeroTexts::playLabel(c.item, {}), c.expected) << c.name;
}

TEST(HeroTextsTest, APlayingTitleShowsTheLivePositionAndItsState)
{
    const LibraryItem item = seriesWithEpisodes(1, 3);
    // 3725.4 seconds is 1 hour, 2 minutes and 5 seconds; the fraction is dropped. No progress is
    // stored on the item, so the time can come only from the player.
    const PlayerState playing { item.files[2].id, item.media.id, 3725.4, true };
    EXPECT_EQ(HeroTexts::playLabel(item, playing), "En cours · 1:02:05");
    EXPECT_EQ(HeroTexts::playSymbol(item, playing), "waveform");
    PlayerState paused = playing;
    paused.isPlaying = false;
    EXPECT_EQ(HeroTexts::playSymbol(item, paused), "pause.fill");
    // Another title is playing, so this one keeps its ordinary symbol although the player is
    // running.
    const PlayerState other { QStringLiteral("f"), QStringLiteral("autre"), 10, true };
    EXPECT_EQ(HeroTexts::playSymbol(item, other), "play.fill");
    // The title matches but no file is named, and both are needed to count as playing here.
    EXPECT_FALSE(HeroTexts::isPlayingHere(item, { {}, item.media.id, 0, false })) << "nothing loaded";
}

TEST(HeroTextsTest, MetaLinePieces)
{
    LibraryItem thriller = film("Film", 2019, 125);
    thriller.media.genres = { "Drame", "Thriller", "Crime", "Histoire" };
    LibraryItem oneSeason = seriesWithEpisodes(1, 1);
    // A missing year leaves no gap: the line simply starts with the seasons.
    oneSeason.media.year = std::nullopt;
    LibraryItem emptySeries = series("Vide");

    // Minutes are padded to two digits after an hour, so 125 gives "2 h 05". A whole number of
    // hours drops them and less than an hour shows minutes alone, as the last cases show. The
    // fourth genre is left out.
    EXPECT_EQ(HeroTexts::metaLineParts(thriller), (QStringList { "2019", "2 h 05", "Drame, Thriller, Crime" }));
    EXPECT_EQ(
        HeroTexts::metaLineParts(seriesWithEpisodes(2, 10)), (QStringList { "2021", "2 saisons", "20 épisodes" }));
    EXPECT_EQ(HeroTexts::metaLineParts(oneSeason), (QStringList { "1 saison", "1 épisode" }));
    EXPECT_EQ(HeroTexts::metaLineParts(emptySeries), (QStringList { "0 saison", "0 épisode" }));
    // A length of 0 means unknown and is left out, not shown as "0 min".
    EXPECT_EQ(HeroTexts::metaLineParts(film("Rien", std::nullopt, 0)), QStringList {});
    EXPECT_EQ(HeroTexts::metaLineParts(film("Court", std::nullopt, 45)), QStringList { "45 min" });
    EXPECT_EQ(HeroTexts::metaLineParts(film("Deux heures", std::nullopt, 120)), QStringList { "2 h" });
}

class HeroModelTest : public HomeFixture
{
};

TEST_F(HeroModelTest, TheFavouriteLabelFollowsTheStoreAndASecondPressUndoes)
{
    // Added before open(), so that the store holds it from its first load.
    const Media media = addTitle(QStringLiteral("Amélie"));
    open();
    HeroModel hero;
    hero.setStore(store.get());
    hero.setMediaID(media.id);
    ASSERT_TRUE(hero.exists());
    EXPECT_EQ(hero.favoriteLabel(), "Mes favoris");

    // The banner's buttons act on the store's record by id, as the shared actions do.
    store->toggleFavorite(*store->item(media.id));
    // The model was not given the title again: it reads the store's current record, so the label
    // changes with it.
    EXPECT_EQ(hero.favoriteLabel(), "Dans Mes favoris");
    EXPECT_EQ(hero.favoriteSymbol(), "heart.fill");
    store->toggleFavorite(*store->item(media.id));
    EXPECT_EQ(hero.favoriteLabel(), "Mes favoris");
    EXPECT_FALSE(store->item(media.id)->userData.favorite);
}

TEST_F(HeroModelTest, ShowsTheBackdropElseThePosterAndTheKindsSymbol)
{
    Media media = addTitle(QStringLiteral("Lupin"), MediaKind::series, { "Policier" }, false);
    media.posterURL = QStringLiteral("https://images.example/affiche.jpg");
    media.certification = QStringLiteral("");
    // Saves the changed record before the store is opened, so the model sees the poster address.
    ASSERT_TRUE(database->upsert(media));
    open();
    HeroModel hero;
    hero.setStore(store.get());
    hero.setMediaID(media.id);
    // No backdrop was set on this title, so the poster takes its place.
    EXPECT_EQ(hero.imageURL(), "https://images.example/affiche.jpg");
    EXPECT_EQ(hero.symbol(), "tv");
    // Its one file has no season number: seasons are counted from numbered files only.
    EXPECT_EQ(hero.metaText(), "0 saison · 1 épisode · Policier");
    EXPECT_FALSE(hero.hasOverview());
}
