// The questionnaire screen's view model over a real controller: which panel shows, the question
// and its answers, the back label, clicks and keys, the proposals with the focused one's card, the
// labels of each presentation, and what showing the main window's section does.
#include "TV/OnRegardeQuoiModel.h"

#include "Services/TV/GrandEcran.h"
#include "TestClock.h"
#include "TitleFixtures.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace TitleFixtures;
using Panneau = OnRegardeQuoiModel::Panneau;

namespace {

TEST(EnviesPanelTest, FollowsTheQuestionnaireState)
{
    EtatEnvies onAQuestion;
    onAQuestion.questions = Envies::questions(std::nullopt);
    EtatEnvies finishedEmpty = onAQuestion;
    finishedEmpty.rang = int(onAQuestion.questions.size());
    EtatEnvies withProposals = onAQuestion;
    withProposals.propositions = { film(QStringLiteral("Proposé")) };
    EtatEnvies outOfRange = onAQuestion;
    outOfRange.rang = -1;

    const struct
    {
        const char* name;
        std::optional<EtatEnvies> etat;
        Panneau panneau;
    } cases[] = {
        { "closed", std::nullopt, Panneau::Aucun },
        { "on a question", onAQuestion, Panneau::Question },
        { "finished without proposals", finishedEmpty, Panneau::Propositions },
        { "with proposals", withProposals, Panneau::Propositions },
        { "a question index outside the questions", outOfRange, Panneau::Aucun },
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnRegardeQuoiModel::panneauPour(c.etat), c.panneau) << c.name;
}

// Comedies with files, each rated, so that every answer path proposes something.
QList<LibraryItem> comedies()
{
    QList<LibraryItem> items;
    int index = 0;
    for (const char* name : { "Le Dîner de cons", "Intouchables", "La Cité de la peur", "Les Visiteurs" }) {
        LibraryItem item = film(QString::fromUtf8(name), 1990 + index, 95 + index);
        item.media.genres = { "Comédie" };
        item.media.imdbRating = 7.0 + index * 0.3;
        item.media.language = QStringLiteral("fr");
        item.media.overview = QStringLiteral("Une comédie française.");
        addFile(item);
        items.append(item);
        ++index;
    }
    return items;
}

class OnRegardeQuoiModelTest : public ::testing::Test
{
protected:
    OnRegardeQuoiModelTest()
    {
        ecran.setLire([this](const LibraryItem& item) { played.append(item.media.title); });
        ecran.setOuvrirFiche([this](const LibraryItem& item) { opened.append(item.media.title); });
        ecran.reconstruire(comedies());
        model.configure({ &ecran, [this] {
                             ++shown;
                             if (!ecran.envies())
                                 ecran.ouvrirLesEnvies();
                         } });
        model.apparaitre();
    }

    bool key(int key) { return model.touche(key, Qt::NoModifier); }

    /// Answers every question with its focused answer.
    void answerAll()
    {
        while (model.panneau() == Panneau::Question)
            key(Qt::Key_Return);
    }

    TestClock clock;
    GrandEcran ecran { clock };
    OnRegardeQuoiModel model;
    QStringList played;
    QStringList opened;
    int shown = 0;
};

TEST_F(OnRegardeQuoiModelTest, TheSectionOpensTheQuestionnaireOnItsFirstQuestion)
{
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(model.panneau(), Panneau::Question);
    EXPECT_EQ(model.question(), QStringLiteral("Un film, ou une série ?"));
    EXPECT_EQ(model.nombreDeQuestions(), 5);
    ASSERT_EQ(model.reponses().size(), 3);
    EXPECT_EQ(model.reponses()[1].toMap().value(QStringLiteral("texte")), QStringLiteral("Une série"));
    EXPECT_EQ(model.reponses()[1].toMap().value(QStringLiteral("symbole")), QStringLiteral("tv"));
    EXPECT_EQ(model.libelleRetour(), QStringLiteral("Fermer"));

    // In TV mode the TV screen is the host: showing does nothing more.
    model.setSalon(true);
    model.apparaitre();
    EXPECT_EQ(shown, 1);
}

TEST_F(OnRegardeQuoiModelTest, ClickingARowAnswersItWhicheverRowHadTheFocus)
{
    EXPECT_TRUE(key(Qt::Key_Down));
    EXPECT_EQ(model.choix(), 1);
    model.choisirReponse(0);
    EXPECT_EQ(model.rang(), 1);
    EXPECT_EQ(model.libelleRetour(), QStringLiteral("Revenir : Un film"));
    EXPECT_EQ(model.nombreDeQuestions(), 5);

    key(Qt::Key_Escape);
    EXPECT_EQ(model.rang(), 0);
    EXPECT_EQ(model.choix(), 0) << "back on the answer given";
    model.choisirReponse(1);
    EXPECT_EQ(model.nombreDeQuestions(), 4) << "a series has no duration question";

    model.revenirALaQuestion(0);
    EXPECT_EQ(model.rang(), 0);
    EXPECT_EQ(model.choix(), 1);
}

TEST_F(OnRegardeQuoiModelTest, KeysItLeavesGoOnToTheScreenAround)
{
    const struct
    {
        int key;
        bool handled;
    } keys[] = {
        { Qt::Key_Left, true },
        { Qt::Key_Right, true },
        { Qt::Key_Up, true },
        { Qt::Key_Down, true },
        { Qt::Key_Space, true },
        { Qt::Key_Escape, true },
        { Qt::Key_Q, false },
        { Qt::Key_Slash, false },
    };
    for (const auto& k : keys) {
        ecran.ouvrirLesEnvies();
        EXPECT_EQ(key(k.key), k.handled) << k.key;
    }
}

TEST_F(OnRegardeQuoiModelTest, TheProposalsShowTheFocusedTitlesCardAndSummary)
{
    answerAll();
    ASSERT_EQ(model.panneau(), Panneau::Propositions);
    EXPECT_EQ(model.titrePropositions(), QStringLiteral("Voilà ce que je propose"));
    EXPECT_EQ(model.sommaire(), QStringLiteral("Un film · Rire · Moins d'1 h 30 · Français · Jamais vu"));
    ASSERT_GT(model.propositions()->count(), 1);
    ASSERT_TRUE(model.aCarte());
    const QString first = model.carteTitre();

    QSignalSpy card(&model, &OnRegardeQuoiModel::carteChanged);
    model.survolerProposition(0, QPointF(100, 300)); // the pointer comes in
    model.survolerProposition(1, QPointF(180, 300));
    EXPECT_EQ(model.choix(), 1);
    EXPECT_EQ(card.count(), 1);
    EXPECT_NE(model.carteTitre(), first);
    EXPECT_EQ(model.carteResume(), QStringLiteral("Une comédie française."));
    EXPECT_EQ(model.carteGenres(), QStringLiteral("Comédie"));
    EXPECT_FALSE(model.carteReprise());

    // The main window opens the page of the focused proposal, and the questionnaire closes.
    const QString focused = model.carteTitre();
    model.valider();
    EXPECT_EQ(opened, QStringList({ focused }));
    EXPECT_TRUE(played.isEmpty());
    EXPECT_EQ(model.panneau(), Panneau::Aucun);
    EXPECT_FALSE(model.aCarte());
}

// The strip moves under a pointer at rest (it centres the focused proposal): the poster that comes
// under it takes no focus, nor does the one the proposals opened under; a pointer that moves does.
TEST_F(OnRegardeQuoiModelTest, OnlyAPointerThatMovesFocusesAProposal)
{
    answerAll();
    ASSERT_GT(model.propositions()->count(), 2);
    ASSERT_EQ(model.choix(), 0);
    const struct
    {
        int poster;
        QPointF at;
        int focused;
    } hovers[] = {
        { 2, QPointF(300, 400), 0 }, // opened under the pointer
        { 1, QPointF(300, 400), 0 }, // the strip moved under it
        { 1, QPointF(302, 401), 1 }, // it moved
        { 2, QPointF(302, 401), 1 }, // the strip moved again
        { 2, QPointF(380, 401), 2 },
    };
    for (const auto& hover : hovers) {
        model.survolerProposition(hover.poster, hover.at);
        EXPECT_EQ(model.choix(), hover.focused) << hover.poster << " at " << hover.at.x();
    }
}

// Escape steps back through the questions one at a time, but from the proposals it leaves: the
// result is not a question to go back to (its "Corriger ma réponse" is).
TEST_F(OnRegardeQuoiModelTest, EscapeFromTheProposalsLeavesTheQuestionnaire)
{
    for (const bool anything : { true, false }) {
        ecran.ouvrirLesEnvies();
        if (!anything)
            model.choisirReponse(1); // a series: the library holds only films
        answerAll();
        ASSERT_EQ(model.panneau(), Panneau::Propositions) << anything;

        EXPECT_TRUE(key(Qt::Key_Escape));

        EXPECT_EQ(model.panneau(), Panneau::Aucun) << anything;
        EXPECT_FALSE(ecran.enviesOuvertes()) << anything;
    }
    ecran.ouvrirLesEnvies();
    key(Qt::Key_Return);
    ASSERT_EQ(model.rang(), 1);
    key(Qt::Key_Escape);
    EXPECT_EQ(model.rang(), 0) << "a question goes back one";
    EXPECT_TRUE(ecran.enviesOuvertes());
}

TEST_F(OnRegardeQuoiModelTest, InTVModeAClickedPosterPlays)
{
    model.setSalon(true);
    ecran.setEnSalon(true);
    answerAll();
    EXPECT_EQ(model.boutonPrincipal(), QStringLiteral("Lancer"));
    EXPECT_EQ(model.symboleDuBouton(), QStringLiteral("play.fill"));
    EXPECT_EQ(model.rappelDuBouton(), QStringLiteral("ou la touche centrale de la télécommande"));

    model.choisirProposition(2);
    ASSERT_EQ(played.size(), 1);
    EXPECT_TRUE(opened.isEmpty()) << "no page opens in the hidden main window";
}

TEST_F(OnRegardeQuoiModelTest, NothingMatchingOffersTheWayBackAndTheWayOut)
{
    // A series is asked for: the library holds only films.
    model.choisirReponse(1);
    answerAll();
    ASSERT_EQ(model.panneau(), Panneau::Propositions);
    EXPECT_EQ(model.titrePropositions(), QStringLiteral("Rien ne correspond"));
    EXPECT_EQ(model.sommaire(), QStringLiteral("Votre médiathèque n'a rien qui réponde à cette envie."));
    EXPECT_FALSE(model.aCarte());
    EXPECT_EQ(model.propositions()->count(), 0);

    model.retour();
    EXPECT_EQ(model.panneau(), Panneau::Question);
    EXPECT_EQ(model.rang(), model.nombreDeQuestions() - 1);
    answerAll();
    model.toutReprendre();
    EXPECT_EQ(model.rang(), 0);
    EXPECT_EQ(model.panneau(), Panneau::Question);

    model.fermer();
    EXPECT_EQ(model.panneau(), Panneau::Aucun);
    EXPECT_FALSE(ecran.enviesOuvertes());
}

TEST_F(OnRegardeQuoiModelTest, MainWindowLabelsDifferFromTheTVOnes)
{
    EXPECT_EQ(model.boutonPrincipal(), QStringLiteral("Voir la fiche"));
    EXPECT_EQ(model.symboleDuBouton(), QStringLiteral("info.circle"));
    EXPECT_EQ(model.rappelDuBouton(), QStringLiteral("ou la touche Entrée"));
}

} // namespace
