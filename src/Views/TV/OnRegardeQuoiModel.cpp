/*
 * Shows the controller's questionnaire to QML and passes input back to it. setContainer and
 * setEcran both end in configure, which connects the controller's enviesChanged to stateChanged.
 * Keys and clicks change nothing here directly: they call the controller, and the screen follows
 * when enviesChanged comes back. Most getters read the controller's state on each call, but the
 * card getters read m_carte, a copy that stateChanged takes of the focused proposal.
 */
#include "OnRegardeQuoiModel.h"

#include "App/AppContainer.h"
#include "CommandesTV.h"
#include "Components/CardTexts.h"
#include "EnviesTexts.h"
#include "Services/TV/GrandEcran.h"
#include "TouchesTV.h"

OnRegardeQuoiModel::OnRegardeQuoiModel(QObject* parent)
    : QObject(parent)
    , m_propositions(new TuilesTVModel(this))
{
}

void OnRegardeQuoiModel::setContainer(AppContainer* container)
{
    if (container == m_container)
        return;
    m_container = container;
    // A controller already set is kept, so the result is the same whether QML assigns container or
    // ecran first; it does not promise an order.
    if (container)
        configure({ m_services.ecran ? m_services.ecran : container->grandEcran(),
            [container] { container->montrerLesEnvies(); } });
}

void OnRegardeQuoiModel::setEcran(GrandEcran* ecran)
{
    if (!ecran || ecran == m_services.ecran)
        return;
    // Starts from the current services so that montrer, set by the container, survives the change
    // of controller.
    Services services = m_services;
    services.ecran = ecran;
    configure(services);
}

void OnRegardeQuoiModel::configure(Services services)
{
    // The old connections go first, or the previous controller would still trigger stateChanged
    // beside the new one.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_services = services;
    connectServices();
    Q_EMIT servicesChanged();
    // The new controller may already hold an open questionnaire, so its state is read now instead
    // of at its next enviesChanged.
    stateChanged();
}

void OnRegardeQuoiModel::connectServices()
{
    if (m_services.ecran)
        m_connections.append(
            connect(m_services.ecran, &GrandEcran::enviesChanged, this, &OnRegardeQuoiModel::stateChanged));
}

void OnRegardeQuoiModel::setSalon(bool salon)
{
    if (salon == m_salon)
        return;
    m_salon = salon;
    Q_EMIT salonChanged();
}

namespace {

const std::optional<GrandEcran::EtatEnvies>& noQuestionnaire()
{
    // etat returns a reference, so the case without a controller needs an empty object that
    // outlives the call.
    static const std::optional<GrandEcran::EtatEnvies> none;
    return none;
}

} // namespace

const std::optional<GrandEcran::EtatEnvies>& OnRegardeQuoiModel::etat() const
{
    return m_services.ecran ? m_services.ecran->envies() : noQuestionnaire();
}

OnRegardeQuoiModel::Panneau OnRegardeQuoiModel::panneauPour(const std::optional<GrandEcran::EtatEnvies>& etat)
{
    if (!etat)
        return Panneau::Aucun;
    // With 5 questions, rang 0 to 4 shows a question and 5 shows the proposals, even when there
    // are none: titrePropositions then says that nothing matches. Existing proposals win whatever
    // rang is.
    if (!etat->propositions.isEmpty() || etat->rang >= etat->questions.size())
        return Panneau::Propositions;
    return etat->rang >= 0 ? Panneau::Question : Panneau::Aucun;
}

OnRegardeQuoiModel::Panneau OnRegardeQuoiModel::panneau() const
{
    return panneauPour(etat());
}

const Envies::Question* OnRegardeQuoiModel::currentQuestion() const
{
    const auto& state = etat();
    if (!state || state->rang < 0 || state->rang >= state->questions.size())
        return nullptr;
    // Points into the state that etat refers to, so callers read it at once and do not keep it.
    return &state->questions[state->rang];
}

QString OnRegardeQuoiModel::question() const
{
    const Envies::Question* current = currentQuestion();
    return current ? current->texte : QString();
}

int OnRegardeQuoiModel::nombreDeQuestions() const
{
    return etat() ? int(etat()->questions.size()) : 0;
}

int OnRegardeQuoiModel::rang() const
{
    return etat() ? etat()->rang : 0;
}

int OnRegardeQuoiModel::choix() const
{
    return etat() ? etat()->choix : 0;
}

QVariantList OnRegardeQuoiModel::reponses() const
{
    QVariantList answers;
    if (const Envies::Question* current = currentQuestion()) {
        for (const Envies::Reponse& answer : current->reponses)
            answers.append(QVariantMap { { QStringLiteral("id"), answer.id }, { QStringLiteral("texte"), answer.texte },
                { QStringLiteral("symbole"), answer.symbole } });
    }
    return answers;
}

QString OnRegardeQuoiModel::libelleRetour() const
{
    return etat() ? EnviesTexts::reponsePrecedente(*etat()) : QString();
}

QString OnRegardeQuoiModel::titrePropositions() const
{
    return etat() && !etat()->propositions.isEmpty() ? QStringLiteral("Voilà ce que je propose")
                                                     : QStringLiteral("Rien ne correspond");
}

QString OnRegardeQuoiModel::sommaire() const
{
    if (!etat())
        return {};
    // The same test as in titrePropositions, so the heading and the text below it agree.
    if (etat()->propositions.isEmpty())
        return QStringLiteral("Votre médiathèque n'a rien qui réponde à cette envie.");
    return EnviesTexts::sommaire(etat()->reponses);
}

QString OnRegardeQuoiModel::carteID() const
{
    return m_carte ? m_carte->id() : QString();
}

QString OnRegardeQuoiModel::carteTitre() const
{
    return m_carte ? m_carte->media.title : QString();
}

QVariantList OnRegardeQuoiModel::carteFaits() const
{
    QVariantList line;
    if (m_carte) {
        for (const EnviesTexts::Fait& fait : EnviesTexts::faits(*m_carte))
            line.append(QVariantMap { { QStringLiteral("texte"), fait.texte }, { QStringLiteral("point"), fait.point },
                { QStringLiteral("note"), fait.note } });
    }
    return line;
}

QString OnRegardeQuoiModel::carteGenres() const
{
    return m_carte ? EnviesTexts::genres(*m_carte) : QString();
}

QString OnRegardeQuoiModel::carteResume() const
{
    return m_carte ? EnviesTexts::resume(*m_carte) : QString();
}

bool OnRegardeQuoiModel::carteReprise() const
{
    return m_carte && m_carte->resumeProgress().has_value();
}

QString OnRegardeQuoiModel::carteAffiche() const
{
    return m_carte ? m_carte->media.posterURL.value_or(QString()) : QString();
}

QString OnRegardeQuoiModel::carteSymbole() const
{
    return m_carte ? CardTexts::artworkSymbol(*m_carte) : QStringLiteral("film");
}

QString OnRegardeQuoiModel::boutonPrincipal() const
{
    return m_salon ? QStringLiteral("Lancer") : QStringLiteral("Voir la fiche");
}

QString OnRegardeQuoiModel::symboleDuBouton() const
{
    return m_salon ? QStringLiteral("play.fill") : QStringLiteral("info.circle");
}

QString OnRegardeQuoiModel::rappelDuBouton() const
{
    return m_salon ? QStringLiteral("ou la touche centrale de la télécommande") : QStringLiteral("ou la touche Entrée");
}

void OnRegardeQuoiModel::stateChanged()
{
    const auto& state = etat();
    m_propositions->setItems(state ? state->propositions : QList<LibraryItem>());
    std::optional<LibraryItem> focused;
    // While a question is shown the proposals are empty, so this range test leaves no card
    // whatever choix is.
    if (state && state->choix >= 0 && state->choix < state->propositions.size())
        focused = state->propositions[state->choix];
    // Compared before m_carte is replaced, because carteID reads the old card. No card counts as
    // an empty id, so opening and losing a card are both seen as moves.
    const bool cardMoved = (focused ? focused->id() : QString()) != carteID();
    m_carte = focused;
    // Sent once the proposals and m_carte are both set, because QML bindings call the getters
    // again during the signal.
    Q_EMIT etatChanged();
    if (cardMoved)
        Q_EMIT carteChanged();
}

void OnRegardeQuoiModel::apparaitre()
{
    // In TV mode the TV screen is the host and has done its part.
    if (!m_salon && m_services.montrer)
        m_services.montrer();
}

bool OnRegardeQuoiModel::touche(int key, int modifiers)
{
    const TouchesTV::Geste geste = TouchesTV::dansLesEnvies(key, Qt::KeyboardModifiers(modifiers));
    // Only an unknown key is handed back to the surrounding screen. A known gesture returns true
    // even without a controller, so the key goes no further.
    if (geste == TouchesTV::Geste::aucun)
        return false;
    // Tested before the general case, which would pass the gesture to the controller's own retour
    // instead of closing.
    if (geste == TouchesTV::Geste::retour && panneau() == Panneau::Propositions)
        fermer();
    else if (m_services.ecran)
        CommandesTV::appliquer(*m_services.ecran, geste);
    return true;
}

void OnRegardeQuoiModel::revenirALaQuestion(int index)
{
    if (m_services.ecran)
        m_services.ecran->revenirALaQuestion(index);
}

void OnRegardeQuoiModel::choisirReponse(int index)
{
    if (!m_services.ecran)
        return;
    // The focus must move first: valider takes no index, so it would otherwise confirm the row
    // that had the focus before the click.
    m_services.ecran->pointerDansLesEnvies(index);
    m_services.ecran->valider();
}

void OnRegardeQuoiModel::retour()
{
    if (m_services.ecran)
        m_services.ecran->retour();
}

void OnRegardeQuoiModel::valider()
{
    if (m_services.ecran)
        m_services.ecran->valider();
}

void OnRegardeQuoiModel::survolerProposition(int index, QPointF position)
{
    // The first report has nothing to compare with and only records its position. A second one at
    // the same point changes nothing, while one from (100, 50) to (110, 50) moves the focus.
    const bool moved = m_pointeur && *m_pointeur != position;
    m_pointeur = position;
    if (moved && m_services.ecran)
        m_services.ecran->pointerDansLesEnvies(index);
}

void OnRegardeQuoiModel::choisirProposition(int index)
{
    // Answers and proposals share the controller's pointing call, so the same pair, point then
    // confirm, serves both.
    choisirReponse(index);
}

void OnRegardeQuoiModel::toutReprendre()
{
    if (m_services.ecran)
        m_services.ecran->ouvrirLesEnvies();
}

void OnRegardeQuoiModel::fermer()
{
    if (m_services.ecran)
        m_services.ecran->fermerLesEnvies();
}
