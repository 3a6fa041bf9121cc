#pragma once

#include "Models/LibraryItem.h"
#include "Services/TV/EtatEnvies.h"
#include "Services/TV/TVRail.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Clock;

/// The model behind the full-screen TV mode: the rails of library titles, the focus (one focused
/// rail, one focused column per rail), the search, the open questionnaire and the time of the last
/// gesture. Turns the gestures of the TV screen, the questionnaire screen and the phone into
/// effects; its hosts say what playing, opening a title's page and leaving TV mode do. One
/// instance, made by the composition root; GUI thread only.
class GrandEcran : public QObject
{
    Q_OBJECT
    /// The focused rail, an index into `visibles`.
    Q_PROPERTY(int rangee READ rangee NOTIFY rangeeChanged FINAL)
    /// The focused column of each rail of `rangees`; entry 0 serves the search rail.
    Q_PROPERTY(QList<int> colonnes READ colonnes NOTIFY colonnesChanged FINAL)
    /// The focused rail's column, 0 when it has none.
    Q_PROPERTY(int colonne READ colonne NOTIFY focusChanged FINAL)
    /// The focused title's media id; empty when no title is focused.
    Q_PROPERTY(QString courantId READ courantId NOTIFY focusChanged FINAL)
    Q_PROPERTY(QString recherche READ recherche WRITE setRecherche NOTIFY rechercheChanged FINAL)
    Q_PROPERTY(bool enRecherche READ enRecherche NOTIFY enRechercheChanged FINAL)
    Q_PROPERTY(bool enviesOuvertes READ enviesOuvertes NOTIFY enviesChanged FINAL)
    /// Every gesture sets it to now; the TV screen restarts its idle countdown on each change.
    Q_PROPERTY(QDateTime dernierGeste READ dernierGeste WRITE setDernierGeste NOTIFY dernierGesteChanged FINAL)
    /// TV mode is on: a chosen proposal then plays, since a title's page would open in the hidden
    /// main window. The composition root keeps it equal to the navigation state's TV-mode switch.
    Q_PROPERTY(bool enSalon READ enSalon WRITE setEnSalon NOTIFY enSalonChanged FINAL)
    /// The ease-out, in milliseconds, that the last change of the focus or the questionnaire asks
    /// the screens to animate with; 0 for a change shown at once.
    Q_PROPERTY(int animation READ animation NOTIFY animationChanged FINAL)

public:
    /// QML, which cannot name lower-case cases, passes their numbers: 0 haut, 1 bas, 2 gauche, 3 droite.
    enum class Direction { haut, bas, gauche, droite };
    Q_ENUM(Direction)

    using EtatEnvies = ::EtatEnvies;
    using Lecture = std::function<void(const LibraryItem&)>;

    /// How many proposals the questionnaire asks for.
    static constexpr qsizetype NombreDePropositions = 18;

    /// `clock` stamps the gestures and gives the day of the rails' shuffle; it outlives the controller.
    explicit GrandEcran(Clock& clock, QObject* parent = nullptr);

    GrandEcran(const GrandEcran&) = delete;
    GrandEcran& operator=(const GrandEcran&) = delete;

    /// The library rails of the last rebuild; `rangeesChanged` announces a rebuild.
    [[nodiscard]] const QList<TVRail>& rangees() const { return m_rangees; }
    /// The rails on screen: the library rails, or in a search with text the one result rail or
    /// none; kept from the last change of the rails, the titles or the search.
    [[nodiscard]] const QList<TVRail>& visibles() const { return m_visibles; }
    [[nodiscard]] int rangee() const { return m_rangee; }
    [[nodiscard]] const QList<int>& colonnes() const { return m_colonnes; }
    [[nodiscard]] int colonne() const;
    [[nodiscard]] std::optional<LibraryItem> courant() const;
    [[nodiscard]] QString courantId() const;
    [[nodiscard]] const QString& recherche() const { return m_recherche; }
    void setRecherche(const QString& texte);
    [[nodiscard]] bool enRecherche() const { return m_enRecherche; }
    /// The open questionnaire; absent when it is closed.
    [[nodiscard]] const std::optional<EtatEnvies>& envies() const { return m_envies; }
    /// Hosts close the questionnaire by setting it absent (with `dernierGeste` first).
    void setEnvies(const std::optional<EtatEnvies>& envies);
    [[nodiscard]] bool enviesOuvertes() const { return m_envies.has_value(); }
    [[nodiscard]] QDateTime dernierGeste() const { return m_dernierGeste; }
    void setDernierGeste(const QDateTime& moment);
    [[nodiscard]] bool enSalon() const { return m_enSalon; }
    void setEnSalon(bool on);
    [[nodiscard]] int animation() const { return m_animation; }

    /// What the hosts install: playing a title, opening its page, leaving TV mode. Unset, the
    /// gesture that would call one does nothing.
    void setLire(Lecture lire) { m_lire = std::move(lire); }
    void setOuvrirFiche(Lecture ouvrirFiche) { m_ouvrirFiche = std::move(ouvrirFiche); }
    void setQuitter(std::function<void()> quitter) { m_quitter = std::move(quitter); }

    /// How the controller keeps the items the questionnaire scores and the search filters: a copy,
    /// or the caller's list read in place from then on, one that outlives the controller (the
    /// store's), so that a change of one title in that list copies none of the others.
    enum class Titres { copies, enPlace };

    /// Rebuilds the rails from the library's items and repairs the focus: the same rail ids keep
    /// each rail's column (cut to its last title), different ones put every column back at 0.
    void reconstruire(const QList<LibraryItem>& depuis, Titres titres = Titres::copies);
    /// Takes the items the questionnaire scores and the search filters, leaving the rails and the
    /// focus as they are: for a host that shows the questionnaire without the rails.
    void renouvelerLesTitres(const QList<LibraryItem>& depuis, Titres titres = Titres::copies);
    /// Puts the new version of a title wherever the rails hold it; no rail gains, loses or moves a
    /// title, and the focus stays. Announced by `titreRemplace` alone.
    void remplacerUnTitre(const LibraryItem& titre);

    /// One step of focus; no wrapping. Moves within the questionnaire while it is open.
    Q_INVOKABLE void deplacer(Direction direction);
    /// Focuses the title under the pointer; true when it already was the focused one.
    Q_INVOKABLE bool pointer(int rangee, int colonne);
    /// Confirms: answers the question, takes the proposal, or plays the focused title.
    Q_INVOKABLE void valider();
    /// Goes back one level: in the questionnaire, out of the search, or out of TV mode.
    Q_INVOKABLE void retour();
    Q_INVOKABLE void ouvrirLaRecherche();
    /// Opens the questionnaire at its first question, with no answer (again when it is open).
    Q_INVOKABLE void ouvrirLesEnvies();
    /// Closes the questionnaire at once; a gesture.
    Q_INVOKABLE void fermerLesEnvies();
    /// Focuses an answer or a proposal of the open questionnaire; the caller gives a shown index.
    Q_INVOKABLE void pointerDansLesEnvies(int choix);
    /// Back to an earlier question of the open questionnaire, its answer focused; answers stay.
    Q_INVOKABLE void revenirALaQuestion(int rang);

Q_SIGNALS:
    void rangeesChanged();
    void visiblesChanged();
    void rangeeChanged();
    void colonnesChanged();
    /// The focused rail, column or title may have changed.
    void focusChanged();
    void rechercheChanged();
    void enRechercheChanged();
    void enviesChanged();
    void dernierGesteChanged();
    void enSalonChanged();
    void animationChanged();
    /// The rails hold a new version of this title, in the same places.
    void titreRemplace(const LibraryItem& titre);

private:
    /// What a change replaced besides the focus, the search and the questionnaire.
    enum class Remplace { rien, titres, rangees };

    /// What a change is compared against to tell which published values moved.
    struct Avant
    {
        int rangee = 0;
        QList<int> colonnes;
        QString recherche;
        bool enRecherche = false;
        std::optional<EtatEnvies> envies;
        QDateTime dernierGeste;
    };

    // Ease-outs of the changes, in milliseconds.
    static constexpr int AnimationDeRangee = 260;
    static constexpr int AnimationDeColonne = 180;
    static constexpr int AnimationDuPointeur = 200;
    static constexpr int AnimationDesReponses = 220;
    static constexpr int AnimationDuChoix = 160;

    [[nodiscard]] Avant avant() const;
    /// Brings the rails on screen up to date and announces what moved since `avant`, after the
    /// animation it asks for.
    void publier(const Avant& avant, int animation, Remplace remplace = Remplace::rien);
    /// A search with more than blanks in its text: the one result rail (or none) is shown.
    [[nodiscard]] bool chercheUnTexte() const;
    [[nodiscard]] QList<TVRail> calculerLesVisibles() const;
    void marquerLeGeste();
    void deplacerDansLesRangees(Direction direction);
    void garderLesTitres(const QList<LibraryItem>& depuis, Titres titres);

    // The questionnaire's own steps.
    void repondre();
    void revenirDansLesEnvies();
    /// False when no questionnaire is open, so the rails take the gesture.
    bool deplacerDansLesEnvies(Direction direction);
    /// The index of the answer recorded for question `rang`, or 0.
    [[nodiscard]] static int rangDeLaReponse(const EtatEnvies& etat, int rang);
    /// What a chosen proposal does: plays in TV mode, else opens the title's page when a host can.
    void prendre(const LibraryItem& proposition) const;

    Clock& m_clock;
    QList<TVRail> m_rangees;
    QList<TVRail> m_visibles; ///< every read of the focus needs them: computed once per change
    int m_rangee = 0;
    QList<int> m_colonnes;
    QString m_recherche;
    bool m_enRecherche = false;
    std::optional<EtatEnvies> m_envies;
    QDateTime m_dernierGeste;
    bool m_enSalon = false;
    int m_animation = 0;
    QList<LibraryItem> m_titresCopies;
    /// The pool that search filters and the questionnaire scores: `m_titresCopies` or a host's list.
    const QList<LibraryItem>* m_tousLesTitres = &m_titresCopies;
    Lecture m_lire;
    Lecture m_ouvrirFiche;
    std::function<void()> m_quitter;
};
