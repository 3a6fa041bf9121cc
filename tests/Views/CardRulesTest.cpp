// The rules the shared components apply to a title: the poster caption and badges, the continue
// card's lines, which file plays and whether it resumes, the context menu's entries, the grid's
// columns, the drag payload and the now-playing bar's time.
#include "Components/CardTexts.h"
#include "Components/MediaMenu.h"
#include "Components/NowPlayingView.h"
#include "Services/Playback/PlayFromLibrary.h"
#include "Components/PosterLayout.h"
#include "Detail/TitleActions.h"
#include "Models/DraggedMedia.h"
#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace TitleFixtures;

TEST(PosterCaption, FollowsYearRuntimeAndEpisodeCount)
{
    EXPECT_EQ(CardTexts::posterCaption(film("Sans date")), "Film");
    EXPECT_EQ(CardTexts::posterCaption(film("Parasite", 2019)), "2019");
    EXPECT_EQ(CardTexts::posterCaption(film("Portrait de la jeune fille en feu", 2019, 112)), "2019 · 1 h 52");
    EXPECT_EQ(CardTexts::posterCaption(film("Court", std::nullopt, 45)), "45 min");

    LibraryItem show = series("Le Bureau des légendes", 2020);
    EXPECT_EQ(CardTexts::posterCaption(show), "2020 · 0 ép.");
    for (int episode = 1; episode <= 8; ++episode)
        addFile(show, 1, episode);
    EXPECT_EQ(CardTexts::posterCaption(show), "2020 · 8 ép.");
    show.media.year.reset();
    EXPECT_EQ(CardTexts::posterCaption(show), "8 ép.");
}

TEST(PosterBadges, WatchedNeedsFilesAndUnidentifiedNeedsAFailedMatch)
{
    LibraryItem item = film("Les Misérables", 2019);
    EXPECT_FALSE(item.isAllWatched()); // no file: never watched
    const VideoFile first = addFile(item);
    const VideoFile second = addFile(item);
    setProgress(item, first, 100, 100, true);
    EXPECT_FALSE(item.isAllWatched());
    setProgress(item, second, 100, 100, true);
    EXPECT_TRUE(item.isAllWatched());

    const std::pair<MetadataState, bool> states[] = { { MetadataState::pending, false },
        { MetadataState::matched, false }, { MetadataState::unmatched, true }, { MetadataState::failed, true } };
    for (const auto& [state, unidentified] : states) {
        item.media.metadataState = state;
        EXPECT_EQ(CardTexts::isUnidentified(item), unidentified) << int(state);
    }
}

TEST(ContinueCard, EpisodeLabelOnlyForSeries)
{
    LibraryItem show = series("Dix pour cent");
    EXPECT_FALSE(CardTexts::episodeLabel(show)); // no file
    addFile(show, 2, 3, QStringLiteral("Isabelle"));
    EXPECT_EQ(CardTexts::episodeLabel(show), "S02E03 · Isabelle");
    show.files[0].episodeTitle.reset();
    EXPECT_EQ(CardTexts::episodeLabel(show), "S02E03");
    show.files[0] = {};
    show.files[0].id = QStringLiteral("sans-numéro");
    show.files[0].episodeTitle = QStringLiteral("Le pilote");
    EXPECT_EQ(CardTexts::episodeLabel(show), "Le pilote");

    LibraryItem movie = film("Amélie", 2001);
    addFile(movie);
    EXPECT_FALSE(CardTexts::episodeLabel(movie));
}

TEST(ContinueCard, FractionAndRemainingLabel)
{
    LibraryItem item = film("Intouchables", 2011, 52);
    EXPECT_EQ(CardTexts::remainingLabel(item), "Prêt à regarder");

    const VideoFile file = addFile(item);
    EXPECT_EQ(CardTexts::remainingLabel(item), "À commencer · 52 min");
    item.media.runtime.reset();
    EXPECT_EQ(CardTexts::remainingLabel(item), "À commencer");
    item.files[0].runtime = 95;
    EXPECT_EQ(CardTexts::remainingLabel(item), "À commencer · 1 h 35");

    setProgress(item, item.files[0], 1800, 5400);
    EXPECT_DOUBLE_EQ(CardTexts::continueFraction(item), 1.0 / 3);
    EXPECT_EQ(CardTexts::remainingLabel(item), "1 h restante");

    // Without a known duration: full when watched, empty otherwise.
    setProgress(item, file, 0, 0, true);
    EXPECT_DOUBLE_EQ(CardTexts::continueFraction(item), 1);
    setProgress(item, file, 30, 0, false);
    EXPECT_DOUBLE_EQ(CardTexts::continueFraction(item), 0);
}

struct ResumeCase
{
    const char* name;
    double position;
    double duration;
    bool watched;
    bool resume;
};

class PlayChoiceTest : public ::testing::TestWithParam<ResumeCase>
{
};

TEST_P(PlayChoiceTest, ResumesOnlyAFileInProgress)
{
    const ResumeCase& c = GetParam();
    LibraryItem item = film("La Haine", 1995);
    const VideoFile file = addFile(item);
    setProgress(item, file, c.position, c.duration, c.watched);

    const auto choice = choosePlay(item, file);

    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->file, file);
    EXPECT_EQ(choice->resume, c.resume);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayChoiceTest,
    ::testing::Values(ResumeCase { "watchedMidway", 50, 100, true, false },
        ResumeCase { "atNinetyFourPercent", 94, 100, false, false },
        ResumeCase { "atOnePercent", 1, 100, false, false }, ResumeCase { "midway", 50, 100, false, true },
        ResumeCase { "atNinetyThreePercent", 93, 100, false, true },
        ResumeCase { "unknownDurationPastAMinute", 61, 1, false, true },
        ResumeCase { "zeroDurationPastAMinute", 61, 0, false, true },
        ResumeCase { "unknownDurationAtAMinute", 60, 1, false, false },
        ResumeCase { "neverPlayed", 0, 0, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayChoice, NextFileWhenNoneGivenAndNothingWithoutFiles)
{
    LibraryItem show = series("Lupin");
    EXPECT_FALSE(choosePlay(show, std::nullopt));

    const VideoFile first = addFile(show, 1, 1);
    const VideoFile second = addFile(show, 1, 2);
    setProgress(show, first, 3000, 3000, true);
    setProgress(show, second, 600, 3000);

    const auto choice = choosePlay(show, std::nullopt);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->file.id, second.id);
    EXPECT_TRUE(choice->resume);
}

TEST(MediaMenuEntries, FollowTheTitlesState)
{
    LibraryItem item = film("Le Fabuleux Destin", 2001);
    MediaMenu menu = MediaMenu::of(item, {});
    EXPECT_EQ(menu.playTitle, "Lire");
    EXPECT_FALSE(menu.canPlayNext);
    EXPECT_EQ(menu.watchedTitle, "Marquer comme vu");
    EXPECT_TRUE(menu.marksWatched);
    EXPECT_FALSE(menu.showsReset);
    EXPECT_FALSE(menu.hasPrimaryFile);
    EXPECT_TRUE(menu.collectionIDs.isEmpty());

    const VideoFile first = addFile(item);
    const VideoFile second = addFile(item);
    setProgress(item, first, 100, 100, true);
    item.userData.favorite = true;
    const QList<MediaCollection> collections { { QStringLiteral("c1"), QStringLiteral("Palmes d'or") },
        { QStringLiteral("c2"), QStringLiteral("Soirées d'hiver") },
        { QStringLiteral("c3"), QStringLiteral("À revoir") } };
    menu = MediaMenu::of(item, collections);
    EXPECT_EQ(menu.watchedTitle, "Marquer comme vu"); // one of two watched
    EXPECT_EQ(menu.favoriteTitle, "Retirer des favoris");
    EXPECT_EQ(menu.dislikeTitle, "Je n'aime pas");
    EXPECT_TRUE(menu.canPlayNext);
    EXPECT_TRUE(menu.showsReset);
    EXPECT_TRUE(menu.hasPrimaryFile);
    EXPECT_EQ(menu.collectionNames, QStringList({ "Palmes d'or", "Soirées d'hiver", "À revoir" }));

    setProgress(item, second, 100, 100, true);
    item.userData = {};
    item.userData.disliked = true;
    menu = MediaMenu::of(item, {});
    EXPECT_EQ(menu.watchedTitle, "Marquer comme non vu");
    EXPECT_FALSE(menu.marksWatched);
    EXPECT_EQ(menu.dislikeTitle, "Reproposer ce titre");
    EXPECT_EQ(menu.favoriteTitle, "Ajouter aux favoris");
}

// The poster's fraction counts a film's first file alone and no file of unknown duration; the title
// page resumes any file in progress. The reset goes wherever the title page offers to resume.
TEST(MediaMenuEntries, OfferTheResetWhereverTheTitleResumes)
{
    struct Case
    {
        const char* name;
        double position;
        double duration;
        bool onTheSecondFile;
        bool resets;
    };
    const Case cases[] {
        { "never played", 0, 0, false, false }, { "300 s in, duration unknown", 300, 0, false, true },
        { "300 s in, a duration of one second", 300, 1, false, true },
        { "the second version at 20 %", 1200, 6000, true, true },
        { "the second version watched a little", 10, 6000, true, false },
        { "the first version at 20 %", 1200, 6000, false, true },
        { "started, not far enough to resume", 30, 6000, false, true }, // the poster shows it
    };
    for (const Case& c : cases) {
        LibraryItem item = film("Les Visiteurs", 1993);
        const VideoFile first = addFile(item);
        const VideoFile second = addFile(item);
        if (c.position > 0)
            setProgress(item, c.onTheSecondFile ? second : first, c.position, c.duration);

        const bool resumes = TitleActions::playLabel(item, std::nullopt).startsWith(QStringLiteral("Reprendre"));
        EXPECT_EQ(MediaMenu::of(item, {}).showsReset, c.resets) << c.name;
        EXPECT_TRUE(!resumes || MediaMenu::of(item, {}).showsReset) << c.name << ": the title page resumes";
    }
}

TEST(PosterGridColumns, FitAsManyAsTheWidthHoldsAndWidenUpToALimit)
{
    // Three columns of 150 with two gaps need 494 points.
    EXPECT_EQ(PosterLayout::columnCount(494, 150), 3);
    EXPECT_DOUBLE_EQ(PosterLayout::columnWidth(494, 150), 150);
    EXPECT_EQ(PosterLayout::columnCount(493, 150), 2);
    EXPECT_DOUBLE_EQ(PosterLayout::columnWidth(493, 150), 202.5); // 235.5 would be wider than 1.35 × 150
    EXPECT_EQ(PosterLayout::columnCount(600, 150), 3);
    EXPECT_DOUBLE_EQ(PosterLayout::columnWidth(600, 150), (600 - 44) / 3.0);
    // One column never widens beyond 1.35 times the poster, and a narrow view keeps one column.
    EXPECT_DOUBLE_EQ(PosterLayout::columnWidth(300, 200), 270);
    EXPECT_EQ(PosterLayout::columnCount(80, 150), 1);
}

TEST(DragPayload, RoundTripsAndIgnoresOtherMembers)
{
    const DraggedMedia dragged { QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF") };
    EXPECT_EQ(dragged.encoded(), R"({"mediaID":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})");
    EXPECT_EQ(DraggedMedia::decode(dragged.encoded()), dragged);

    EXPECT_EQ(DraggedMedia::decode(R"({"mediaID":"abc","source":"grille"})"), DraggedMedia { "abc" });
    const char* refused[] = { R"({"id":"abc"})", R"({"mediaID":42})", R"(["abc"])", "file:///films/a.mkv", "" };
    for (const char* payload : refused)
        EXPECT_FALSE(DraggedMedia::decode(payload)) << payload;
}

TEST(NowPlayingTime, PositionAloneWhileTheDurationIsUnknown)
{
    NowPlaying now;
    now.position = 42;
    for (double duration : { 0.0, 1.0 }) {
        now.duration = duration;
        EXPECT_EQ(NowPlayingView::fractionOf(now), 0);
        EXPECT_EQ(NowPlayingView::timeLabelOf(now), "0:42");
    }
    now.position = 725;
    now.duration = 6720;
    EXPECT_DOUBLE_EQ(NowPlayingView::fractionOf(now), 725 / 6720.0);
    EXPECT_EQ(NowPlayingView::timeLabelOf(now), "12:05 / 1:52:00");
    now.position = 7000; // beyond the end: a full stripe, both values printed
    EXPECT_EQ(NowPlayingView::fractionOf(now), 1);
    EXPECT_EQ(NowPlayingView::timeLabelOf(now), "1:56:40 / 1:52:00");
}
