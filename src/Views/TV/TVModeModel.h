#pragma once

#include "RangeesTVModel.h"
#include "VeilleTV.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

Q_MOC_INCLUDE("App/AppContainer.h")
Q_MOC_INCLUDE("Services/TV/GrandEcran.h")

class AppContainer;
class Clock;
class GrandEcran;
class LibraryStore;

/// The full-screen TV mode's view model: its scale from the screen's height, the rails and the
/// focused title as the controller holds them, the idle countdown, and its keys and clicks turned
/// into the controller's operations. When shown it has its host rebuild the rails and install the
/// way out of TV mode; it rebuilds again whenever the number of titles changes, shows a changed
/// title's new version in its tiles, and hands the keys back to the rails when the questionnaire
/// closes.
class TVModeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY servicesChanged FINAL)
    Q_PROPERTY(GrandEcran* ecran READ ecran NOTIFY servicesChanged FINAL)
    /// The height the screen is given, in points; the scale follows it.
    Q_PROPERTY(double hauteur READ hauteur WRITE setHauteur NOTIFY echelleChanged FINAL)
    Q_PROPERTY(double echelle READ echelle NOTIFY echelleChanged FINAL)
    Q_PROPERTY(double hauteurDeRangee READ hauteurDeRangee NOTIFY echelleChanged FINAL)
    Q_PROPERTY(bool repos READ repos NOTIFY reposChanged FINAL)
    Q_PROPERTY(RangeesTVModel* rangees READ rangees CONSTANT FINAL)
    Q_PROPERTY(int nombreDeRangees READ nombreDeRangees NOTIFY focusChanged FINAL)
    Q_PROPERTY(int rangee READ rangee NOTIFY focusChanged FINAL)
    Q_PROPERTY(int colonne READ colonne NOTIFY focusChanged FINAL)
    Q_PROPERTY(QList<int> colonnes READ colonnes NOTIFY focusChanged FINAL)
    /// The focused title's media id; empty without one. The other `courant…` texts follow it.
    Q_PROPERTY(QString courantID READ courantID NOTIFY courantChanged FINAL)
    Q_PROPERTY(QString courantTitre READ courantTitre NOTIFY courantChanged FINAL)
    Q_PROPERTY(QStringList courantFaits READ courantFaits NOTIFY courantChanged FINAL)
    Q_PROPERTY(QString courantNote READ courantNote NOTIFY courantChanged FINAL)
    Q_PROPERTY(QString courantSynopsis READ courantSynopsis NOTIFY courantChanged FINAL)
    Q_PROPERTY(QString courantIntitule READ courantIntitule NOTIFY courantChanged FINAL)
    /// The backdrop's artwork: the title's backdrop, else its poster.
    Q_PROPERTY(QString courantFond READ courantFond NOTIFY courantChanged FINAL)
    Q_PROPERTY(QString courantSymbole READ courantSymbole NOTIFY courantChanged FINAL)
    Q_PROPERTY(bool enRecherche READ enRecherche NOTIFY rechercheChanged FINAL)
    Q_PROPERTY(QString recherche READ recherche WRITE setRecherche NOTIFY rechercheChanged FINAL)
    Q_PROPERTY(bool enviesOuvertes READ enviesOuvertes NOTIFY enviesOuvertesChanged FINAL)
    /// The empty state: no rail to show outside search, once the library's first load is published.
    Q_PROPERTY(bool vide READ vide NOTIFY focusChanged FINAL)
    /// The library's first load runs: the screen shows that it loads.
    Q_PROPERTY(bool isLoadingLibrary READ isLoadingLibrary NOTIFY focusChanged FINAL)

public:
    /// What a key did: nothing (it goes on), handled, or handled with the keys now for the search field.
    enum Issue { Ignoree, Traitee, VersLaRecherche };
    Q_ENUM(Issue)

    /// What the screen works with; each pointer must outlive the model.
    struct Services
    {
        GrandEcran* ecran = nullptr;
        LibraryStore* store = nullptr;
        /// The host's part when the screen is shown: rebuild the rails, install the way out.
        std::function<void()> montrer;
        Clock* clock = nullptr; ///< the system clock when none
    };

    explicit TVModeModel(QObject* parent = nullptr);
    ~TVModeModel() override;

    [[nodiscard]] AppContainer* container() const { return m_container; }
    void setContainer(AppContainer* container);
    void configure(Services services);
    [[nodiscard]] GrandEcran* ecran() const { return m_services.ecran; }

    [[nodiscard]] double hauteur() const { return m_hauteur; }
    void setHauteur(double hauteur);
    [[nodiscard]] double echelle() const;
    [[nodiscard]] double hauteurDeRangee() const;
    [[nodiscard]] bool repos() const { return m_veille && m_veille->repos(); }
    [[nodiscard]] RangeesTVModel* rangees() const { return m_rangees; }
    [[nodiscard]] int nombreDeRangees() const { return m_rangees->count(); }
    [[nodiscard]] int rangee() const;
    [[nodiscard]] int colonne() const;
    [[nodiscard]] QList<int> colonnes() const;
    [[nodiscard]] QString courantID() const;
    [[nodiscard]] QString courantTitre() const;
    [[nodiscard]] QStringList courantFaits() const;
    [[nodiscard]] QString courantNote() const;
    [[nodiscard]] QString courantSynopsis() const;
    [[nodiscard]] QString courantIntitule() const;
    [[nodiscard]] QString courantFond() const;
    [[nodiscard]] QString courantSymbole() const;
    [[nodiscard]] bool enRecherche() const;
    [[nodiscard]] QString recherche() const;
    void setRecherche(const QString& texte);
    [[nodiscard]] bool enviesOuvertes() const;
    [[nodiscard]] bool vide() const;
    [[nodiscard]] bool isLoadingLibrary() const;

    /// The screen came into view: rebuild, the way out, keys to the screen, a fresh countdown.
    Q_INVOKABLE void montrer();
    /// The screen went away: the pending countdown ends without effect.
    Q_INVOKABLE void retirer();
    /// The user is back on the screen (a film ended over it): it wakes, with a fresh countdown.
    Q_INVOKABLE void revenir();
    /// A key pressed on the screen (or left unhandled by what holds the keys inside it).
    Q_INVOKABLE Issue touche(int key, int modifiers, const QString& text, bool repetition);
    /// A click on the tile at `colonne` of visible rail `rangee`: focuses it, and confirms it when
    /// it was already the focused one.
    Q_INVOKABLE void choisir(int rangee, int colonne);
    /// Escape in the search field: search ends, the first rail is focused.
    Q_INVOKABLE void sortirDeLaRecherche();

Q_SIGNALS:
    void servicesChanged();
    void echelleChanged();
    void reposChanged();
    void focusChanged();
    void courantChanged();
    void rechercheChanged();
    void enviesOuvertesChanged();

private:
    void connectServices();
    void showRails();
    /// The rails and the focus as the controller holds them.
    void refreshRails();
    void gestureMade();
    void itemsChanged();
    void itemChanged(const LibraryItem& before, const LibraryItem& after);
    void titleReplaced(const LibraryItem& item);
    void focusMoved();

    AppContainer* m_container = nullptr; ///< the program's, alive for the whole run
    Services m_services;
    QList<QMetaObject::Connection> m_connections;
    RangeesTVModel* m_rangees;
    VeilleTV* m_veille = nullptr;
    double m_hauteur = 900;
    bool m_shown = false;
    qsizetype m_itemCount = 0;
    /// The controller's focused title as of its last change of focus or rails; every `courant…`
    /// text reads it.
    std::optional<LibraryItem> m_courant;
};
