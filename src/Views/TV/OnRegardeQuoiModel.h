#pragma once

#include "Services/TV/Envies.h"
#include "Services/TV/GrandEcran.h"
#include "TuilesTVModel.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

Q_MOC_INCLUDE("App/AppContainer.h")

class AppContainer;

/// The questionnaire screen's view model. It keeps no questionnaire state: it reads the
/// controller's open questionnaire (the panel to show, the question, its answers, the proposals
/// and the focused one's card, the back label and the summary) and turns keys and clicks into the
/// controller's calls. In the main window's section it is also the section's host: each time the
/// section shows, the questionnaire takes the library's titles afresh, a chosen proposal opens its
/// page in the main window, and the questionnaire opens unless one is open.
class OnRegardeQuoiModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY servicesChanged FINAL)
    /// The controller; the container's unless the TV screen hands its own.
    Q_PROPERTY(GrandEcran* ecran READ ecran WRITE setEcran NOTIFY servicesChanged FINAL)
    /// The TV presentation.
    Q_PROPERTY(bool salon READ salon WRITE setSalon NOTIFY salonChanged FINAL)
    Q_PROPERTY(Panneau panneau READ panneau NOTIFY etatChanged FINAL)
    Q_PROPERTY(QString question READ question NOTIFY etatChanged FINAL)
    Q_PROPERTY(int nombreDeQuestions READ nombreDeQuestions NOTIFY etatChanged FINAL)
    Q_PROPERTY(int rang READ rang NOTIFY etatChanged FINAL)
    Q_PROPERTY(int choix READ choix NOTIFY etatChanged FINAL)
    /// The current question's answers: { id, texte, symbole }.
    Q_PROPERTY(QVariantList reponses READ reponses NOTIFY etatChanged FINAL)
    Q_PROPERTY(QString libelleRetour READ libelleRetour NOTIFY etatChanged FINAL)
    Q_PROPERTY(QString titrePropositions READ titrePropositions NOTIFY etatChanged FINAL)
    Q_PROPERTY(QString sommaire READ sommaire NOTIFY etatChanged FINAL)
    Q_PROPERTY(TuilesTVModel* propositions READ propositions CONSTANT FINAL)
    Q_PROPERTY(bool aCarte READ aCarte NOTIFY carteChanged FINAL)
    Q_PROPERTY(QString carteID READ carteID NOTIFY carteChanged FINAL)
    Q_PROPERTY(QString carteTitre READ carteTitre NOTIFY carteChanged FINAL)
    /// The facts line: { texte, point, note }.
    Q_PROPERTY(QVariantList carteFaits READ carteFaits NOTIFY carteChanged FINAL)
    Q_PROPERTY(QString carteGenres READ carteGenres NOTIFY carteChanged FINAL)
    Q_PROPERTY(QString carteResume READ carteResume NOTIFY carteChanged FINAL)
    Q_PROPERTY(bool carteReprise READ carteReprise NOTIFY carteChanged FINAL)
    Q_PROPERTY(QString carteAffiche READ carteAffiche NOTIFY carteChanged FINAL)
    Q_PROPERTY(QString carteSymbole READ carteSymbole NOTIFY carteChanged FINAL)
    Q_PROPERTY(QString boutonPrincipal READ boutonPrincipal NOTIFY salonChanged FINAL)
    Q_PROPERTY(QString symboleDuBouton READ symboleDuBouton NOTIFY salonChanged FINAL)
    Q_PROPERTY(QString rappelDuBouton READ rappelDuBouton NOTIFY salonChanged FINAL)

public:
    enum class Panneau { Aucun, Question, Propositions };
    Q_ENUM(Panneau)

    /// The panel for a questionnaire state: none while closed; the proposals once there are any or
    /// the last question was answered; the current question while its index is valid; else none.
    [[nodiscard]] static Panneau panneauPour(const std::optional<GrandEcran::EtatEnvies>& etat);

    /// What the screen works with; the controller must outlive the model.
    struct Services
    {
        GrandEcran* ecran = nullptr;
        /// The main window section's part when it shows: take the library's titles, install the
        /// page opener, open the questionnaire unless one is open.
        std::function<void()> montrer;
    };

    explicit OnRegardeQuoiModel(QObject* parent = nullptr);

    [[nodiscard]] AppContainer* container() const { return m_container; }
    void setContainer(AppContainer* container);
    [[nodiscard]] GrandEcran* ecran() const { return m_services.ecran; }
    void setEcran(GrandEcran* ecran);
    void configure(Services services);
    [[nodiscard]] bool salon() const { return m_salon; }
    void setSalon(bool salon);

    [[nodiscard]] Panneau panneau() const;
    [[nodiscard]] QString question() const;
    [[nodiscard]] int nombreDeQuestions() const;
    [[nodiscard]] int rang() const;
    [[nodiscard]] int choix() const;
    [[nodiscard]] QVariantList reponses() const;
    [[nodiscard]] QString libelleRetour() const;
    [[nodiscard]] QString titrePropositions() const;
    [[nodiscard]] QString sommaire() const;
    [[nodiscard]] TuilesTVModel* propositions() const { return m_propositions; }
    [[nodiscard]] bool aCarte() const { return m_carte.has_value(); }
    [[nodiscard]] QString carteID() const;
    [[nodiscard]] QString carteTitre() const;
    [[nodiscard]] QVariantList carteFaits() const;
    [[nodiscard]] QString carteGenres() const;
    [[nodiscard]] QString carteResume() const;
    [[nodiscard]] bool carteReprise() const;
    [[nodiscard]] QString carteAffiche() const;
    [[nodiscard]] QString carteSymbole() const;
    [[nodiscard]] QString boutonPrincipal() const;
    [[nodiscard]] QString symboleDuBouton() const;
    [[nodiscard]] QString rappelDuBouton() const;

    /// The screen is shown. In the main window: take the library's titles, install the page
    /// opener, open the questionnaire unless one is open. In TV mode its host has done its part.
    Q_INVOKABLE void apparaitre();
    /// A key pressed on the screen; false for a key it leaves to the screen around it. Back from
    /// the proposals leaves the questionnaire (the button "Corriger ma réponse" goes back a question).
    Q_INVOKABLE bool touche(int key, int modifiers);
    Q_INVOKABLE void revenirALaQuestion(int index);
    /// A click on an answer row answers it, whichever row had the focus.
    Q_INVOKABLE void choisirReponse(int index);
    Q_INVOKABLE void retour();
    Q_INVOKABLE void valider();
    /// The pointer is over a poster, at `position` in the window: the poster takes the focus when
    /// the pointer moved there, not when the strip moved under a still pointer or opened under it.
    Q_INVOKABLE void survolerProposition(int index, QPointF position);
    /// A click on a poster takes that proposal.
    Q_INVOKABLE void choisirProposition(int index);
    Q_INVOKABLE void toutReprendre();
    /// "Fermer": the questionnaire closes at once.
    Q_INVOKABLE void fermer();

Q_SIGNALS:
    void servicesChanged();
    void salonChanged();
    void etatChanged();
    void carteChanged();

private:
    void connectServices();
    void stateChanged();
    [[nodiscard]] const std::optional<GrandEcran::EtatEnvies>& etat() const;
    [[nodiscard]] const Envies::Question* currentQuestion() const;

    AppContainer* m_container = nullptr; ///< the program's, alive for the whole run
    Services m_services;
    QList<QMetaObject::Connection> m_connections;
    bool m_salon = false;
    TuilesTVModel* m_propositions;
    std::optional<LibraryItem> m_carte;
    std::optional<QPointF> m_pointeur; ///< where the pointer was last seen over a poster
};
