// The questionnaire card's texts for a proposal: rating, genres and overview.
#include "TV/EnviesTexts.h"

#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace TitleFixtures;

namespace {

// The list of questions depends on the "kind" answer, while rang is taken as given. This lets the
// tests build states that do not fit together, such as a rang past the last question.
EtatEnvies etatApres(const QMap<QString, QString>& reponses, int rang)
{
    EtatEnvies etat;
    etat.questions = Envies::questions(reponses.value(QStringLiteral("kind")));
    etat.rang = rang;
    etat.reponses = reponses;
    return etat;
}

TEST(EnviesBackLabelTest, NamesThePreviousAnswer)
{
    // The label names the answer to the question at rang - 1: with rang 2 that is the mood, so
    // "frisson" reads "Avoir peur". When that question or a known answer to it cannot be found,
    // the bare "Revenir" remains. With rang 9, index 8 lies outside the questions.
    const struct
    {
        const char* name;
        EtatEnvies etat;
        const char* label;
    } cases[] = {
        { "first question", etatApres({}, 0), "Fermer" },
        { "after \"Un film\"", etatApres({ { "kind", "movie" } }, 1), "Revenir : Un film" },
        { "after a mood, for a series", etatApres({ { "kind", "series" }, { "humeur", "frisson" } }, 2),
            "Revenir : Avoir peur" },
        { "no answer recorded", etatApres({}, 2), "Revenir" },
        { "an answer that is not one of the question's", etatApres({ { "kind", "documentaire" } }, 1), "Revenir" },
        { "past the questions", etatApres({ { "kind", "movie" } }, 9), "Revenir" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnviesTexts::reponsePrecedente(c.etat), QString::fromUtf8(c.label)) << c.name;
}

TEST(EnviesSummaryTest, KeepsTheGivenAnswersInQuestionOrderWithoutPeuImporte)
{
    // The order comes from the questions: QMap sorts its keys, which would put "duree" first. A
    // series has no duration question, so its recorded "long" is not shown; with "peu-importe" as
    // the kind the question exists and "court" is.
    const struct
    {
        const char* name;
        QMap<QString, QString> reponses;
        const char* summary;
    } cases[] = {
        { "a series: no duration question",
            { { "nouveaute", "neuf" }, { "kind", "series" }, { "humeur", "rire" }, { "origine", "fr" },
                { "duree", "long" } },
            "Une série · Rire · Français · Jamais vu" },
        { "\"Peu importe\" is left out",
            { { "kind", "peu-importe" }, { "humeur", "evasion" }, { "duree", "court" }, { "origine", "peu-importe" },
                { "nouveaute", "revoir" } },
            "M'évader · Moins d'1 h 30 · Revoir un préféré" },
        { "an unknown answer is left out", { { "kind", "movie" }, { "humeur", "danser" } }, "Un film" },
        { "nothing answered", {}, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnviesTexts::sommaire(c.reponses), QString::fromUtf8(c.summary)) << c.name;
}

TEST(EnviesCardTest, RatingPrefersIMDbEvenAtZero)
{
    // TMDB counts only when IMDb has no value at all. An IMDb rating of 0 still wins over 7.26
    // and, since a zero is not displayed, nothing is shown. Otherwise the text has one decimal:
    // 7.26 gives "7.3" and 8.0 keeps its zero.
    const struct
    {
        std::optional<double> imdb;
        std::optional<double> tmdb;
        std::optional<QString> shown;
    } cases[] = {
        { 0.0, 7.26, std::nullopt },
        { std::nullopt, 7.26, QStringLiteral("7.3") },
        { 8.0, 6.1, QStringLiteral("8.0") },
        { std::nullopt, std::nullopt, std::nullopt },
        { std::nullopt, 0.0, std::nullopt },
    };
    for (const auto& c : cases) {
        LibraryItem item = film(QStringLiteral("Noté"));
        item.media.imdbRating = c.imdb;
        item.media.tmdbRating = c.tmdb;
        EXPECT_EQ(EnviesTexts::note(item), c.shown);
    }
}

TEST(EnviesCardTest, FactsLineDotsEveryPartAfterTheYear)
{
    using EnviesTexts::Fait;
    // 122 minutes is 2 hours and 2 minutes, and the minutes are padded to two digits: "2 h 02".
    // Below an hour, 45 stays "45 min".
    LibraryItem full = film(QStringLiteral("Complet"), 2019, 122);
    full.media.imdbRating = 8.1;
    LibraryItem noYear = film(QStringLiteral("Sans année"), std::nullopt, 45);
    LibraryItem ratingOnly = film(QStringLiteral("Seulement noté"));
    ratingOnly.media.tmdbRating = 6.96;
    const struct
    {
        const char* name;
        LibraryItem item;
        // In each expected part the first flag is the leading dot, which the year alone lacks; the
        // second is set only on the rating.
        QList<Fait> line;
    } cases[] = {
        { "every part", full, { { "2019", false, false }, { "2 h 02", true, false }, { "8.1", true, true } } },
        { "a missing year starts with a dot", noYear, { { "45 min", true, false } } },
        { "the rating alone keeps its dot", ratingOnly, { { "7.0", true, true } } },
        { "nothing known", film(QStringLiteral("Rien")), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnviesTexts::faits(c.item), c.line) << c.name;
}

TEST(EnviesCardTest, GenresAreTheFirstThree)
{
    LibraryItem item = film(QStringLiteral("Genres"));
    EXPECT_EQ(EnviesTexts::genres(item), QString());
    item.media.genres = { "Drame" };
    EXPECT_EQ(EnviesTexts::genres(item), QStringLiteral("Drame"));
    // The first three in the order stored, not sorted: Drame stays ahead of Crime, and the fourth
    // is dropped.
    item.media.genres = { "Drame", "Crime", "Thriller", "Mystère" };
    EXPECT_EQ(EnviesTexts::genres(item), QStringLiteral("Drame · Crime · Thriller"));
}

TEST(EnviesCardTest, BlankOverviewGivesTheFallbackSentence)
{
    // Whitespace is ignored only to decide whether the overview is blank. A text with content
    // comes back untouched, outer spaces included.
    const struct
    {
        std::optional<QString> overview;
        QString shown;
    } cases[] = {
        { std::nullopt, QStringLiteral("Pas de résumé pour ce titre.") },
        { QStringLiteral("  \n\t "), QStringLiteral("Pas de résumé pour ce titre.") },
        { QStringLiteral(" Un été à Marseille. "), QStringLiteral(" Un été à Marseille. ") },
    };
    for (const auto& c : cases) {
        LibraryItem item = film(QStringLiteral("Résumé"));
        item.media.overview = c.overview;
        EXPECT_EQ(EnviesTexts::resume(item), c.shown);
    }
}

} // namespace
