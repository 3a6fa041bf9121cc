// The TV-mode controller's questionnaire: answering, going back, moving the focus, proposing.
#include "Platform/Clock.h"
#include "Services/TV/GrandEcran.h"

#include <algorithm>

void GrandEcran::ouvrirLesEnvies()
{
    const Avant etait = avant();
    marquerLeGeste();
    m_envies = EtatEnvies { Envies::questions(std::nullopt), 0, 0, {}, {} };
    publier(etait, 0);
}

void GrandEcran::fermerLesEnvies()
{
    const Avant etait = avant();
    marquerLeGeste();
    m_envies.reset();
    publier(etait, 0);
}

// No range check: the screen passes the index of an answer or proposal it shows.
void GrandEcran::pointerDansLesEnvies(int choix)
{
    if (!m_envies)
        return;
    const Avant etait = avant();
    marquerLeGeste();
    m_envies->choix = choix;
    publier(etait, 0);
}

void GrandEcran::revenirALaQuestion(int rang)
{
    if (!m_envies || rang < 0 || rang >= m_envies->questions.size())
        return;
    const Avant etait = avant();
    marquerLeGeste();
    m_envies->propositions.clear();
    m_envies->rang = rang;
    m_envies->choix = rangDeLaReponse(*m_envies, rang);
    publier(etait, AnimationDesReponses);
}

// The kind answer decides which questions follow; after the last one the proposals are computed
// from every title given to the last rebuild.
void GrandEcran::repondre()
{
    if (!m_envies || !m_envies->surUneQuestion())
        return;
    EtatEnvies& etat = *m_envies;
    const Envies::Question& question = etat.questions[etat.rang];
    if (etat.choix < 0 || etat.choix >= question.reponses.size())
        return;
    const QString questionID = question.id;
    etat.reponses.insert(questionID, question.reponses[etat.choix].id);
    if (questionID == u"kind")
        etat.questions = Envies::questions(etat.reponses.value(questionID));
    etat.rang += 1;
    etat.choix = 0;
    if (etat.rang >= etat.questions.size())
        etat.propositions = Envies::proposer(*m_tousLesTitres, Envies::Envie(etat.reponses), NombreDePropositions);
}

void GrandEcran::revenirDansLesEnvies()
{
    if (!m_envies)
        return;
    EtatEnvies& etat = *m_envies;
    if (!etat.propositions.isEmpty()) {
        etat.propositions.clear();
        etat.rang = std::max(int(etat.questions.size()) - 1, 0);
    } else if (etat.rang < 1) {
        m_envies.reset();
        return;
    } else {
        etat.rang -= 1;
    }
    etat.choix = rangDeLaReponse(etat, etat.rang);
}

// Along one line: up and left go back, down and right forward, clamped at both ends. The
// proposals take the gesture even though `rang` is then past the last question.
bool GrandEcran::deplacerDansLesEnvies(Direction direction)
{
    if (!m_envies)
        return false;
    EtatEnvies& etat = *m_envies;
    qsizetype nombre = etat.propositions.size();
    if (nombre == 0)
        nombre = etat.surUneQuestion() ? etat.questions[etat.rang].reponses.size() : 0;
    if (nombre == 0)
        return true;
    const int pas = direction == Direction::haut || direction == Direction::gauche ? -1 : 1;
    etat.choix = std::clamp(etat.choix + pas, 0, int(nombre) - 1);
    return true;
}

int GrandEcran::rangDeLaReponse(const EtatEnvies& etat, int rang)
{
    if (rang < 0 || rang >= etat.questions.size())
        return 0;
    const Envies::Question& question = etat.questions[rang];
    const auto enregistree = etat.reponses.constFind(question.id);
    if (enregistree == etat.reponses.cend())
        return 0;
    const auto trouvee = std::find_if(question.reponses.cbegin(), question.reponses.cend(),
        [&enregistree](const Envies::Reponse& reponse) { return reponse.id == *enregistree; });
    return trouvee == question.reponses.cend() ? 0 : int(trouvee - question.reponses.cbegin());
}

// In TV mode the main window, where a title's page would open, is hidden: the proposal plays.
void GrandEcran::prendre(const LibraryItem& proposition) const
{
    const Lecture& action = m_enSalon || !m_ouvrirFiche ? m_lire : m_ouvrirFiche;
    if (action)
        action(proposition);
}
