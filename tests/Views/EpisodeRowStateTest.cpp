// What an episode row shows of a file: the resume rule at its bounds, the stripe, the episode code,
// the detail texts, the badge and the size.
#include "Detail/EpisodeRowState.h"

#include "TitleFixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace TitleFixtures;

namespace {

// Checks what EpisodeRowState::of derives from a series and one of its files: resume state,
// stripe, code, title, picture and detail texts. The items are built in memory with the title
// fixtures, so no store or disk is involved. A state is a snapshot, which is why the tests call of
// again after changing the series or the file. The badge is tested apart, as a function of two
// flags.
struct ProgressCase
{
    const char* name;
    double position;
    double duration;
    bool watched;
    bool inProgress;
    bool stripeShown;
    double stripeValue;
    const char* playTitle;
};

// The series and file are locals that end with this call, so the returned state has to hold its
// own values. The file is added before its progress is set, as the progress is recorded against
// it.
EpisodeRowState stateWith(double position, double duration, bool watched)
{
    LibraryItem show = series("Engrenages");
    const VideoFile file = addFile(show, 1, 1, QStringLiteral("Pilote"));
    setProgress(show, file, position, duration, watched);
    return EpisodeRowState::of(show, file);
}

} // namespace

TEST(EpisodeRowState, ResumeRuleAndStripeFollowTheStoredProgress)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Resuming needs an unwatched file strictly between 1 % and 94 %: 30 / 2000 is 0.015 and
    // passes, while 20 / 2000 and 1880 / 2000 sit on the limits and do not. The stripe has its own
    // rule: it shows at 0.01 but not at 5 / 2000 = 0.0025, ignores the watched mark, and stops at
    // 1 for 2500 / 2000. A duration of 0 or 1 counts as unknown; resuming then takes over a minute
    // of playback, and the stripe appears only for a watched file, full.
    const ProgressCase cases[] = {
        { "never played", 0, 0, false, false, false, 0, "Lire" },
        { "just past 1 %", 30, 2000, false, true, true, 0.015, "Reprendre" },
        { "exactly 1 %", 20, 2000, false, false, true, 0.01, "Lire" },
        { "exactly 94 %", 1880, 2000, false, false, true, 0.94, "Lire" },
        { "under the stripe threshold", 5, 2000, false, false, false, 0, "Lire" },
        { "watched, half played", 1000, 2000, true, false, true, 0.5, "Lire" },
        { "beyond the duration", 2500, 2000, false, false, true, 1, "Lire" },
        { "negative position", -10, 2000, false, false, false, 0, "Lire" },
        { "unknown duration, before a minute", 50, 1, false, false, false, 0, "Lire" },
        { "unknown duration, past a minute", 61, 1, false, true, false, 0, "Reprendre" },
        { "unknown duration, watched", 0, 0, true, false, true, 1, "Lire" },
        { "NaN position", nan, 2000, false, false, false, 0, "Lire" },
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EpisodeRowState state = stateWith(c.position, c.duration, c.watched);
        EXPECT_EQ(state.inProgress, c.inProgress);
        EXPECT_EQ(state.stripeShown, c.stripeShown);
        // The value means nothing while the stripe is hidden, so the zeros in those rows are not
        // compared.
        if (c.stripeShown) {
            EXPECT_DOUBLE_EQ(state.stripeValue, c.stripeValue);
        }
        EXPECT_EQ(state.playTitle, c.playTitle);
        // The hint exists exactly when the file can be resumed, so it never contradicts the play
        // title.
        EXPECT_EQ(state.resumeHint.has_value(), c.inProgress);
        EXPECT_EQ(state.watchedToggleTitle, c.watched ? "Marquer comme non vu" : "Marquer comme vu");
    }
}

TEST(EpisodeRowState, ResumeHintSaysWhereAndWhatIsLeft)
{
    // 65 s is 1:05, and 3065 - 65 = 3000 s leaves 50 minutes.
    EXPECT_EQ(stateWith(65, 3065, false).resumeHint, "Reprendre à 1:05 · 50 min restantes");
    // Without a known length only the position is given.
    EXPECT_EQ(stateWith(125, 0, false).resumeHint, "Reprendre à 2:05");
}

TEST(EpisodeRowState, CodeTitleAndStillFallBack)
{
    struct Case
    {
        std::optional<qint64> season;
        std::optional<qint64> episode;
        std::optional<QString> episodeTitle;
        std::optional<QString> code;
        QString title;
    };
    // A code needs both numbers; with either one missing there is none. Numbers are padded to at
    // least two digits and never cut, so 5 gives E05 and 105 gives E105.
    const Case cases[] = {
        { 1, 5, QStringLiteral("Le retour"), QStringLiteral("S01E05"), QStringLiteral("Le retour") },
        { 12, 105, std::nullopt, QStringLiteral("S12E105"), QString() },
        { 2, std::nullopt, QStringLiteral("Bonus"), std::nullopt, QStringLiteral("Bonus") },
        { std::nullopt, 3, QString(), std::nullopt, QString() },
    };
    for (const Case& c : cases) {
        LibraryItem show = series("Kaamelott");
        VideoFile file = addFile(show, c.season, c.episode, c.episodeTitle);
        const EpisodeRowState state = EpisodeRowState::of(show, file);
        EXPECT_EQ(state.episodeCode, c.code);
        // An absent title falls back to the file name; an empty one stays empty.
        EXPECT_EQ(state.title, c.episodeTitle ? c.title : file.filename);
    }

    LibraryItem show = series("Kaamelott");
    VideoFile file = addFile(show, 1, 1);
    // The picture is looked up in order: the episode's own still, then the series' backdrop, then
    // an empty string. The steps below add them from last to first, so each new one must win over
    // the one before.
    EXPECT_EQ(EpisodeRowState::of(show, file).still, QString());
    show.media.backdropURL = QStringLiteral("https://images.example/fond.jpg");
    EXPECT_EQ(EpisodeRowState::of(show, file).still, "https://images.example/fond.jpg");
    file.episodeStill = QStringLiteral("https://images.example/ep.jpg");
    EXPECT_EQ(EpisodeRowState::of(show, file).still, "https://images.example/ep.jpg");
}

TEST(EpisodeRowState, DetailTextsLeaveAbsentValuesOut)
{
    LibraryItem show = series("Dix pour cent");
    show.media.runtime = 52; // the series' runtime is never used for a file
    VideoFile file = addFile(show, 1, 1);
    EpisodeRowState state = EpisodeRowState::of(show, file);
    EXPECT_EQ(state.runtimeText, std::nullopt);
    EXPECT_EQ(state.airDateText, std::nullopt);
    EXPECT_EQ(state.ratingText, std::nullopt);
    EXPECT_EQ(state.overview, std::nullopt);

    file.runtime = 47;
    file.episodeAirDate = QStringLiteral("2015-10-14");
    // Rounded to one decimal, so 8.36 reads 8.4.
    file.episodeRating = 8.36;
    file.episodeOverview = QStringLiteral("Andréa découvre la vérité.");
    state = EpisodeRowState::of(show, file);
    EXPECT_EQ(state.runtimeText, "47 min");
    EXPECT_EQ(state.airDateText, "14 octobre 2015");
    EXPECT_EQ(state.ratingText, "8.4");
    EXPECT_EQ(state.overview, "Andréa découvre la vérité.");

    // A rating of 0 stands for no rating, an empty overview for none, and a date that cannot be
    // parsed is left out, not shown as it is.
    file.episodeRating = 0;
    file.episodeOverview = QString();
    file.episodeAirDate = QStringLiteral("bientôt");
    state = EpisodeRowState::of(show, file);
    EXPECT_EQ(state.ratingText, std::nullopt);
    EXPECT_EQ(state.overview, std::nullopt);
    EXPECT_EQ(state.airDateText, std::nullopt);
}

TEST(EpisodeBadge, MissingFileWinsOverUnfinishedDownload)
{
    // The first flag tells whether the file is there, the second whether its download is
    // unfinished. A missing file gives the same badge whatever the second says, and a file that is
    // present and complete has none.
    EXPECT_EQ(EpisodeBadge::text(false, false), "Fichier manquant");
    EXPECT_EQ(EpisodeBadge::text(false, true), "Fichier manquant");
    EXPECT_EQ(EpisodeBadge::text(true, true), "Téléchargement inachevé");
    EXPECT_EQ(EpisodeBadge::text(true, false), std::nullopt);
}
