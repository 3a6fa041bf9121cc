/*
 * Checks the questionnaire that turns a few answers into a list of titles to watch. The answers,
 * keyed by question, become a wish; the wish gives each title a score; titles with a file and a
 * positive score are ranked, and a last step limits how many share a leading genre before it fills
 * the remaining places. The tests follow that path, with tables that sit on both sides of each
 * bound.
 */
#include "Services/TV/Envies.h"

#include "Titres.h"

#include <gtest/gtest.h>

namespace {

// Keys are question ids and values answer ids. An empty map stands for a wish without preference.
Envies::Envie envie(const QMap<QString, QString>& reponses)
{
    return Envies::Envie(reponses);
}

} // namespace

TEST(Envies, TheDurationQuestionIsLeftOutForSeriesOnly)
{
    // The order counts as well: it is the order in which the questions are put.
    const QStringList all { u"kind"_qs, u"humeur"_qs, u"duree"_qs, u"origine"_qs, u"nouveaute"_qs };
    const struct
    {
        std::optional<QString> kind;
        QStringList expected;
    } cases[] = {
        { u"series"_qs, { u"kind"_qs, u"humeur"_qs, u"origine"_qs, u"nouveaute"_qs } }, { u"movie"_qs, all },
        { u"peu-importe"_qs, all }, { std::nullopt, all }, { u"Series"_qs, all }, // exact comparison
    };
    for (const auto& c : cases) {
        const QList<Envies::Question> questions = Envies::questions(c.kind);
        EXPECT_EQ(questionIds(questions), c.expected) << c.kind.value_or(u"(none)"_qs).toStdString();
        // Guards against a question that is listed but has too few answers to choose from.
        for (const Envies::Question& question : questions)
            EXPECT_GE(question.reponses.size(), 3) << question.id.toStdString();
    }
    // With no kind given, duration is asked, so mood is at index 1 and duration at index 2.
    EXPECT_EQ(Envies::questions(std::nullopt)[1].texte, u"L'envie du moment ?"_qs);
    EXPECT_EQ(Envies::questions(std::nullopt)[2].reponses[0].texte, u"Moins d'1 h 30"_qs);
}

TEST(Envies, AnswersMapToTheWishByTheirOwnKeys)
{
    // The key "autre" belongs to no question and is ignored. Questions without an answer stay
    // empty rather than take a default.
    const Envies::Envie wish
        = envie({ { u"kind"_qs, u"movie"_qs }, { u"origine"_qs, u"vo"_qs }, { u"autre"_qs, u"x"_qs } });
    EXPECT_EQ(wish.kind, u"movie"_qs);
    EXPECT_EQ(wish.origine, u"vo"_qs);
    EXPECT_EQ(wish.humeur, std::nullopt);
    EXPECT_EQ(wish.duree, std::nullopt);
    EXPECT_EQ(wish.nouveaute, std::nullopt);
    EXPECT_TRUE(Envies::genres(u"inconnu"_qs).isEmpty());
    EXPECT_EQ(Envies::genres(u"emotion"_qs), (QSet<QString> { u"Romance"_qs, u"Drame"_qs, u"Familial"_qs }));
}

TEST(Envies, ScoreAddsEachAnsweredTerm)
{
    // Has a file but no rating, runtime or language, so it scores 0 by itself and a case shows
    // just the term it adds. The cases that change it start from a copy.
    const Titre film = Titre(u"f"_qs).fichier();
    // Bounds of the duration term: "court" gives 3 up to 100 min, 0.5 up to 120 and -2 beyond;
    // "soiree" gives 3 from 100 to 150 and 1 outside; "long" gives 2 from 140 and 1 below. A
    // series or a missing runtime gives 0.
    const struct
    {
        const char* name;
        Titre titre;
        // A mood gives 3 for each different matching genre, so "Comédie" listed twice and
        // "Animation" make 6, not 9. Genres are compared by their French names.
        QMap<QString, QString> reponses;
        // A wrong kind or a disliked title gives -1 outright: the rating of 9 or the favourite
        // mark is not added to it. For "revoir", a favourite gives 3 and a fully watched title 3
        // more, hence 6, while a title that is neither gets -1.
        double expected;
    } cases[] = {
        { "no answer: IMDb rating / 10", Titre(film).notes(7.5, 6.0), {}, 0.75 },
        { "no answer: TMDB rating without IMDb", Titre(film).notes(std::nullopt, 6.0), {}, 0.6 },
        { "no answer, no rating", film, {}, 0 },
        { "wrong kind", Titre(film).notes(9, 9), { { u"kind"_qs, u"series"_qs } }, -1 },
        { "any kind", Titre(film), { { u"kind"_qs, u"peu-importe"_qs } }, 0 },
        { "disliked, whatever else", Titre(film).deteste().favori().vu(), { { u"nouveaute"_qs, u"revoir"_qs } }, -1 },
        { "two mood genres, one listed twice", Titre(film).genres({ u"Comédie"_qs, u"Animation"_qs, u"Comédie"_qs }),
            { { u"humeur"_qs, u"rire"_qs } }, 6 },
        { "mood genres named in English", Titre(film).genres({ u"Comedy"_qs }), { { u"humeur"_qs, u"rire"_qs } }, 0 },
        { "short: 100 min", Titre(film).duree(100), { { u"duree"_qs, u"court"_qs } }, 3 },
        { "short: 101 min", Titre(film).duree(101), { { u"duree"_qs, u"court"_qs } }, 0.5 },
        { "short: 120 min", Titre(film).duree(120), { { u"duree"_qs, u"court"_qs } }, 0.5 },
        { "short: 121 min", Titre(film).duree(121), { { u"duree"_qs, u"court"_qs } }, -2 },
        { "evening: 99 min", Titre(film).duree(99), { { u"duree"_qs, u"soiree"_qs } }, 1 },
        { "evening: 100 min", Titre(film).duree(100), { { u"duree"_qs, u"soiree"_qs } }, 3 },
        { "evening: 150 min", Titre(film).duree(150), { { u"duree"_qs, u"soiree"_qs } }, 3 },
        { "evening: 151 min", Titre(film).duree(151), { { u"duree"_qs, u"soiree"_qs } }, 1 },
        { "long: 139 min", Titre(film).duree(139), { { u"duree"_qs, u"long"_qs } }, 1 },
        { "long: 140 min", Titre(film).duree(140), { { u"duree"_qs, u"long"_qs } }, 2 },
        { "duration of a series", Titre(u"s"_qs, MediaKind::series).duree(45), { { u"duree"_qs, u"court"_qs } }, 0 },
        { "runtime 0", Titre(film).duree(0), { { u"duree"_qs, u"court"_qs } }, 0 },
        { "runtime unknown", film, { { u"duree"_qs, u"long"_qs } }, 0 },
        { "French (upper case) for fr", Titre(film).langue(u"FR"_qs), { { u"origine"_qs, u"fr"_qs } }, 2.5 },
        { "French with a region for fr", Titre(film).langue(u"fr-CA"_qs), { { u"origine"_qs, u"fr"_qs } }, 2.5 },
        { "English for fr", Titre(film).langue(u"en"_qs), { { u"origine"_qs, u"fr"_qs } }, -1.5 },
        { "no language for vo", film, { { u"origine"_qs, u"vo"_qs } }, 2.5 },
        { "no language for fr", film, { { u"origine"_qs, u"fr"_qs } }, -1.5 },
        { "French for an unknown answer (as vo)", Titre(film).langue(u"fr"_qs), { { u"origine"_qs, u"xx"_qs } }, -1.5 },
        { "language does not matter", Titre(film).langue(u"fr"_qs), { { u"origine"_qs, u"peu-importe"_qs } }, 0 },
        { "new: never played", film, { { u"nouveaute"_qs, u"neuf"_qs } }, 3 },
        { "new: one file watched", Titre(film).vu(), { { u"nouveaute"_qs, u"neuf"_qs } }, -3 },
        { "new: in progress", Titre(u"r"_qs).arrete(1800, 3600), { { u"nouveaute"_qs, u"neuf"_qs } }, -3 },
        { "resume: in progress", Titre(u"r"_qs).arrete(1800, 3600), { { u"nouveaute"_qs, u"reprendre"_qs } }, 5 },
        { "resume: nothing to resume", film, { { u"nouveaute"_qs, u"reprendre"_qs } }, -5 },
        { "again: favourite fully watched", Titre(u"v"_qs).vu().favori(), { { u"nouveaute"_qs, u"revoir"_qs } }, 6 },
        { "again: neither", Titre(film).vu().fichier(), { { u"nouveaute"_qs, u"revoir"_qs } }, -1 },
        { "again: favourite without files", Titre(u"v"_qs).favori(), { { u"nouveaute"_qs, u"revoir"_qs } }, 3 },
    };
    // The comparison allows for rounding, as tenths such as 0.6 have no exact binary form.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Envies::note(c.titre, envie(c.reponses)), c.expected) << c.name;
}

TEST(Envies, ProposalsKeepPositiveTitlesWithFilesBestFirst)
{
    // "sansFichier" has the best rating but nothing to play, and "nul" scores 0, which is not
    // positive, so both are left out. "moyen1" and "moyen2" tie at 0.6, one by its IMDb and one by
    // its TMDB rating, and keep the library's order.
    const QList<LibraryItem> library {
        Titre(u"sansFichier"_qs).notes(9.9, std::nullopt),
        Titre(u"nul"_qs).fichier(),
        Titre(u"moyen1"_qs).fichier().notes(6, std::nullopt),
        Titre(u"bon"_qs).fichier().notes(8, std::nullopt),
        Titre(u"moyen2"_qs).fichier().notes(std::nullopt, 6),
        Titre(u"serie"_qs, MediaKind::series).fichier().notes(9, std::nullopt),
    };
    EXPECT_EQ(
        idsOf(Envies::proposer(library, {}, 18)), (QStringList { u"serie"_qs, u"bon"_qs, u"moyen1"_qs, u"moyen2"_qs }));
    // The series would lead by its rating, but the wrong kind takes it to -1. The limit of 2 then
    // cuts off "moyen2".
    EXPECT_EQ(idsOf(Envies::proposer(library, envie({ { u"kind"_qs, u"movie"_qs } }), 2)),
        (QStringList { u"bon"_qs, u"moyen1"_qs }));
    EXPECT_TRUE(Envies::proposer(library, {}, 0).isEmpty());
    // A negative count gives an empty list, just as zero does.
    EXPECT_TRUE(Envies::proposer(library, {}, -3).isEmpty());
}

TEST(Envies, VarietyCapsEachLeadingGenreThenFillsInScoreOrder)
{
    // Six titles led by "A", then six led by "B", best first.
    QList<Envies::TitreNote> notes;
    for (const QString& genre : { u"A"_qs, u"B"_qs }) {
        // The score is 10 less the number of titles already listed, so it runs from 10 for A1 down
        // to -1 for B6. All twelve share "Drame" as second genre, which must not count towards the
        // cap.
        for (int i = 1; i <= 6; ++i)
            notes.append({ Titre(genre + QString::number(i)).genres({ genre, u"Drame"_qs }), 10.0 - notes.size() });
    }
    const struct
    {
        // Asked for 7, the cap is 2 for each leading genre: A1, A2, B1 and B2 are taken, then the
        // three free places go to the best of those passed over, A3 to A5. Asked for 12, the cap
        // is 3. Filled places come after the varied ones, so the result is not in score order
        // throughout.
        qsizetype combien;
        QStringList expected;
    } cases[] = {
        { 7, { u"A1"_qs, u"A2"_qs, u"B1"_qs, u"B2"_qs, u"A3"_qs, u"A4"_qs, u"A5"_qs } },
        { 8, { u"A1"_qs, u"A2"_qs, u"B1"_qs, u"B2"_qs, u"A3"_qs, u"A4"_qs, u"A5"_qs, u"A6"_qs } },
        { 12,
            { u"A1"_qs, u"A2"_qs, u"A3"_qs, u"B1"_qs, u"B2"_qs, u"B3"_qs, u"A4"_qs, u"A5"_qs, u"A6"_qs, u"B4"_qs,
                u"B5"_qs, u"B6"_qs } },
        { 3, { u"A1"_qs, u"A2"_qs, u"B1"_qs } },
        { 0, {} },
    };
    // Scores are not filtered at this stage: asked for 12, it also returns B5 at 0 and B6 at -1.
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(Envies::varier(notes, c.combien)), c.expected) << c.combien;
}

TEST(Envies, ThirtyComediesStillFillEighteenProposals)
{
    QList<LibraryItem> comedies;
    QStringList byScore;
    // Ratings fall from 9.0 to 6.1 and the mood adds the same amount to each title, so the order
    // of creation is the order of score.
    for (int i = 0; i < 30; ++i) {
        const QString id = u"c"_qs + QString::number(i).rightJustified(2, u'0');
        comedies.append(Titre(id).fichier().genres({ u"Comédie"_qs }).notes(9.0 - i * 0.1, std::nullopt));
        byScore.append(id);
    }
    const QList<LibraryItem> proposals = Envies::proposer(comedies, envie({ { u"humeur"_qs, u"rire"_qs } }), 18);
    // With a single leading genre the cap would stop the list early. The filling step brings it to
    // 18, still best first.
    EXPECT_EQ(idsOf(proposals), byScore.mid(0, 18));

    // Titles without genres share one key and are capped together.
    QList<Envies::TitreNote> untitled;
    for (int i = 0; i < 4; ++i)
        untitled.append({ Titre(u"n"_qs + QString::number(i)), 5.0 - i });
    // Has the lowest score of all, 0.5, yet takes the third place: "n0" and "n1" use up the cap of
    // 2 for titles without a genre, so "n2" is passed over despite its 3.0.
    untitled.append({ Titre(u"g"_qs).genres({ u"Drame"_qs }), 0.5 });
    EXPECT_EQ(idsOf(Envies::varier(untitled, 3)), (QStringList { u"n0"_qs, u"n1"_qs, u"g"_qs }));
}
