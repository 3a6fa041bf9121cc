/*
 * Plays the wish questionnaire inside the big-screen interface as a user would, with arrows,
 * confirm and back. Opening it starts at the first question; each answer moves on by one, and the
 * last one fills in the proposals, from which a title is opened or played. The fixture builds a
 * small library before every test and records what the screen asks to play, so the tests compare
 * the questionnaire's state, the rails beneath it and the recorded ids.
 */
#include "Services/TV/GrandEcran.h"
#include "TestClock.h"
#include "Titres.h"

#include <gtest/gtest.h>

using D = GrandEcran::Direction;

namespace {

// Films and series with files, each with a rating, so any wish finds some.
QList<LibraryItem> mediatheque(int films = 4)
{
    QList<LibraryItem> items;
    // Ratings fall by 0.1 from 8.0, so "film0" comes first. Each film has a genre of its own,
    // which keeps the cap on leading genres from changing that order.
    for (int i = 0; i < films; ++i)
        items << Titre(u"film"_qs + QString::number(i))
                     .fichier()
                     .genres({ u"Genre"_qs + QString::number(i) })
                     .notes(8.0 - i * 0.1, std::nullopt);
    items << Titre(u"serie"_qs, MediaKind::series).fichier().notes(7, std::nullopt);
    return items;
}

class GrandEcranEnviesTest : public ::testing::Test
{
protected:
    GrandEcranEnviesTest()
    {
        // Played titles and requests to quit are only recorded, so a test can also check that
        // nothing happened.
        ecran.setLire([this](const LibraryItem& item) { lus.append(item.id()); });
        ecran.setQuitter([this] { ++quittes; });
        ecran.reconstruire(mediatheque());
    }

    // Valid only while the questionnaire is open. The reference follows the live state, so a test
    // that wants to compare before and after has to take a copy.
    const EtatEnvies& etat() const { return *ecran.envies(); }

    /// Answers the current question with the answer of that id, as a click on its row does.
    void repondre(const QString& reponse)
    {
        const Envies::Question& question = etat().questions[etat().rang];
        for (int i = 0; i < question.reponses.size(); ++i) {
            if (question.reponses[i].id == reponse) {
                ecran.pointerDansLesEnvies(i);
                // Confirming can replace the list of questions, as the kind answer does, and
                // `question` refers into that list. The helper therefore returns at once and does
                // not touch it again.
                ecran.valider();
                return;
            }
        }
        // Ends this helper but not the test that called it. The loop only gets here when the
        // answer is not offered.
        FAIL() << "no answer " << reponse.toStdString() << " to " << question.id.toStdString();
    }

    void repondreATout(const QStringList& reponses)
    {
        for (const QString& reponse : reponses)
            repondre(reponse);
    }

    // Declared before the screen, which takes it in its initialiser: members are built in this
    // order and destroyed in reverse.
    TestClock clock;
    GrandEcran ecran { clock };
    QStringList lus;
    QStringList fiches;
    int quittes = 0;
};

// One answer for each of the five questions, in order. It fits only while the kind is not a
// series, as the duration question would then be missing.
const QStringList SansPreference = { u"peu-importe"_qs, u"rire"_qs, u"soiree"_qs, u"peu-importe"_qs, u"neuf"_qs };

} // namespace

TEST_F(GrandEcranEnviesTest, TheKindAnswerDecidesTheQuestionsThatFollow)
{
    ecran.ouvrirLesEnvies();
    ASSERT_TRUE(ecran.envies());
    EXPECT_EQ(etat().questions.size(), 5);
    EXPECT_EQ(etat().rang, 0);

    // The answer takes effect at once: the list shrinks from five questions to four, and the focus
    // starts again at the first answer of the next one.
    repondre(u"series"_qs);
    EXPECT_EQ(
        questionIds(etat().questions), (QStringList { u"kind"_qs, u"humeur"_qs, u"origine"_qs, u"nouveaute"_qs }));
    EXPECT_EQ(etat().rang, 1);
    EXPECT_EQ(etat().choix, 0);
    EXPECT_EQ(etat().reponses.value(u"kind"_qs), u"series"_qs);

    repondreATout({ u"rire"_qs, u"vo"_qs, u"neuf"_qs });
    // A rank equal to the number of questions, four here, means that all are answered and the
    // proposals are on show.
    EXPECT_EQ(etat().rang, 4);
    EXPECT_EQ(idsOf(etat().propositions), QStringList { u"serie"_qs });
    EXPECT_TRUE(etat().termine());
}

TEST_F(GrandEcranEnviesTest, AtMostEighteenProposalsFromTheLastRebuild)
{
    // Replaces the library of the set-up with 26 titles, more than the limit, before the
    // questionnaire opens.
    ecran.reconstruire(mediatheque(25));
    ecran.ouvrirLesEnvies();
    repondreATout(SansPreference);
    EXPECT_EQ(etat().propositions.size(), GrandEcran::NombreDePropositions);
    EXPECT_EQ(etat().propositions.first().id(), u"film0"_qs);
}

TEST_F(GrandEcranEnviesTest, TheFocusMovesAlongOneLineWithoutWrapping)
{
    ecran.ouvrirLesEnvies();
    // The rails keep their own focus, noted here to show that the arrows below do not reach them.
    const int rangee = ecran.rangee();
    const QList<int> colonnes = ecran.colonnes();
    ecran.deplacer(D::gauche);
    ecran.deplacer(D::haut);
    EXPECT_EQ(etat().choix, 0);
    // Five steps, right and down in turn, would lead to index 5. The focus stops at 2, the last of
    // three answers.
    for (int i = 0; i < 5; ++i)
        ecran.deplacer(i % 2 ? D::bas : D::droite);
    EXPECT_EQ(etat().choix, 2); // three answers to the kind question
    EXPECT_EQ(ecran.rangee(), rangee);
    EXPECT_EQ(ecran.colonnes(), colonnes);

    // The proposals take the arrows too, once every question is answered.
    repondre(u"peu-importe"_qs);
    // Skips the first answer, since the kind has just been given.
    repondreATout(SansPreference.mid(1));
    ASSERT_GE(etat().propositions.size(), 3);
    ecran.deplacer(D::droite);
    ecran.deplacer(D::bas);
    EXPECT_EQ(etat().choix, 2);
    ecran.deplacer(D::haut);
    EXPECT_EQ(etat().choix, 1);
}

TEST_F(GrandEcranEnviesTest, GoingBackKeepsTheAnswersAndFocusesThem)
{
    ecran.ouvrirLesEnvies();
    repondreATout({ u"movie"_qs, u"frisson"_qs, u"long"_qs, u"vo"_qs, u"revoir"_qs });
    ASSERT_EQ(etat().rang, 5);

    ecran.retour(); // from the proposals (or none found) to the last question
    // Going back from the end drops the proposals, to be worked out again once the last question
    // is answered.
    EXPECT_TRUE(etat().propositions.isEmpty());
    EXPECT_EQ(etat().rang, 4);
    EXPECT_EQ(etat().choix, 2); // "revoir"

    // Jumps back over several questions. The answers after this one are kept, so the count stays
    // at five.
    ecran.revenirALaQuestion(1);
    EXPECT_EQ(etat().rang, 1);
    EXPECT_EQ(etat().choix, 1); // "frisson"
    EXPECT_EQ(etat().reponses.size(), 5);

    ecran.retour();
    EXPECT_EQ(etat().rang, 0);
    EXPECT_EQ(etat().choix, 0); // "movie"
    // Back on the first question closes the questionnaire and goes no further: the quit callback
    // is not called.
    ecran.retour();
    EXPECT_FALSE(ecran.envies());
    EXPECT_EQ(quittes, 0);

    // Closing forgets the answers, so it opens blank.
    ecran.ouvrirLesEnvies();
    EXPECT_EQ(etat().rang, 0);
    EXPECT_TRUE(etat().reponses.isEmpty());
}

TEST_F(GrandEcranEnviesTest, FinishedWithoutProposalsOnlyGoesBack)
{
    // The only title has no file, so no wish can find anything.
    ecran.reconstruire({ Titre(u"sansFichier"_qs).notes(9, std::nullopt) });
    ecran.ouvrirLesEnvies();
    repondreATout(SansPreference);
    // A copy, so that the whole state can be compared after keys that must change nothing.
    const EtatEnvies fini = etat();
    ASSERT_TRUE(fini.propositions.isEmpty());
    ASSERT_EQ(fini.rang, fini.questions.size());

    ecran.deplacer(D::droite);
    ecran.valider();
    EXPECT_EQ(etat(), fini);
    EXPECT_TRUE(lus.isEmpty());
    ecran.retour();
    EXPECT_EQ(etat().rang, 4);
}

TEST_F(GrandEcranEnviesTest, AChosenProposalOpensItsPageOrPlaysIt)
{
    const struct
    {
        const char* name;
        bool fiche;
        bool salon;
        QStringList lus;
        QStringList fiches;
    } cases[] = {
        { "main window with a page opener", true, false, {}, { u"film1"_qs } },
        { "no page opener", false, false, { u"film1"_qs }, {} },
        // TV mode hides the main window: the page would open out of sight, so the title plays.
        { "TV mode with a page opener", true, true, { u"film1"_qs }, {} },
    };
    // The cases share one screen, so the records are emptied and both settings made anew each
    // time. An empty callback stands for having no page opener.
    for (const auto& c : cases) {
        lus.clear();
        fiches.clear();
        ecran.setOuvrirFiche(c.fiche ? GrandEcran::Lecture([this](const LibraryItem& item) {
            EXPECT_FALSE(ecran.envies()) << "closed before the page opens";
            fiches.append(item.id());
        })
                                     : GrandEcran::Lecture());
        ecran.setEnSalon(c.salon);
        ecran.ouvrirLesEnvies();
        repondreATout(SansPreference);
        // Moves from "film0" to "film1", so the ids expected prove that the focused proposal is
        // used and not simply the first.
        ecran.deplacer(D::droite);
        ecran.valider();
        EXPECT_FALSE(ecran.envies()) << c.name;
        EXPECT_EQ(lus, c.lus) << c.name;
        EXPECT_EQ(fiches, c.fiches) << c.name;
    }
}

TEST_F(GrandEcranEnviesTest, ClosingByHandLeavesTheRailsAsTheyWere)
{
    ecran.deplacer(D::droite);
    // The search is open before the questionnaire covers it, and both its mode and its text have
    // to survive the closing.
    ecran.ouvrirLaRecherche();
    ecran.setRecherche(u"film"_qs);
    ecran.ouvrirLesEnvies();
    ecran.fermerLesEnvies();
    EXPECT_FALSE(ecran.envies());
    EXPECT_TRUE(ecran.enRecherche());
    EXPECT_EQ(ecran.recherche(), u"film"_qs);
    ecran.valider(); // back on the search rail: plays its focused title
    EXPECT_EQ(lus.size(), 1);
}
