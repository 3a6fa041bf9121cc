/*
 * Sits between the TV screen and the controller that holds rails, focus, search and questionnaire
 * state. Keys and clicks go down as controller calls; the controller's signals come back up,
 * refresh the rail model and the copy of the focused title, and are re-emitted as this object's
 * property notifications. Store changes reach the controller from here, and only while the screen
 * is shown. configure() has to supply the services first; until then the getters fall back to
 * empty or zero values. montrer() and retirer() bracket the time in which gestures restart the
 * idle countdown.
 */
#include "TVModeModel.h"

#include "App/AppContainer.h"
#include "CommandesTV.h"
#include "Components/CardTexts.h"
#include "Platform/Clock.h"
#include "Services/TV/GrandEcran.h"
#include "Store/LibraryStore.h"
#include "TVTexts.h"
#include "TouchesTV.h"

TVModeModel::TVModeModel(QObject* parent)
    : QObject(parent)
    , m_rangees(new RangeesTVModel(this))
{
    // The number of rails and the empty state are notified through focusChanged, so a change in
    // row count has to raise it too.
    connect(m_rangees, &RangeesTVModel::countChanged, this, &TVModeModel::focusChanged);
}

TVModeModel::~TVModeModel() = default;

void TVModeModel::setContainer(AppContainer* container)
{
    if (container == m_container)
        return;
    m_container = container;
    if (container)
        configure({ container->grandEcran(), container->store(), [container] { container->montrerLeGrandEcran(); },
            nullptr });
    Q_EMIT servicesChanged();
}

// Replaces all services at once. The old connections go first, so a controller or store that is no
// longer used cannot drive this model, and the rails are read again before the notifications go
// out.
void TVModeModel::configure(Services services)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_services = services;
    // The countdown holds its clock by reference, so another clock needs a new object. A countdown
    // still asleep in the deleted one finds its guarded pointer null and ends without effect.
    delete m_veille;
    m_veille = new VeilleTV(m_services.clock ? *m_services.clock : Clock::system(), this);
    connect(m_veille, &VeilleTV::reposChanged, this, &TVModeModel::reposChanged);
    connectServices();
    // Added after connectServices(), which assigns the connection list instead of appending to it.
    // It is also made without a controller, since the loading state depends on the store alone.
    if (m_services.store)
        m_connections.append(
            connect(m_services.store, &LibraryStore::hasLoadedChanged, this, &TVModeModel::focusChanged));
    refreshRails();
    Q_EMIT focusChanged(); // whether the library still loads is the new store's
    Q_EMIT servicesChanged();
    Q_EMIT rechercheChanged();
    Q_EMIT enviesOuvertesChanged();
}

void TVModeModel::connectServices()
{
    GrandEcran* ecran = m_services.ecran;
    if (!ecran)
        return;
    m_connections = {
        // The controller announces the focus after the rails on screen, whenever they change.
        connect(ecran, &GrandEcran::visiblesChanged, this, &TVModeModel::showRails),
        connect(ecran, &GrandEcran::focusChanged, this, &TVModeModel::focusMoved),
        connect(ecran, &GrandEcran::rechercheChanged, this, &TVModeModel::rechercheChanged),
        connect(ecran, &GrandEcran::enRechercheChanged, this, &TVModeModel::rechercheChanged),
        connect(ecran, &GrandEcran::enviesChanged, this, &TVModeModel::enviesOuvertesChanged),
        connect(ecran, &GrandEcran::dernierGesteChanged, this, &TVModeModel::gestureMade),
        connect(ecran, &GrandEcran::titreRemplace, this, &TVModeModel::titleReplaced),
    };
    // Store changes are only passed on to the controller, so these two connections are made only
    // when both exist.
    if (m_services.store) {
        m_connections.append(connect(m_services.store, &LibraryStore::itemsChanged, this, &TVModeModel::itemsChanged));
        m_connections.append(connect(m_services.store, &LibraryStore::itemChanged, this, &TVModeModel::itemChanged));
    }
}

void TVModeModel::setHauteur(double hauteur)
{
    if (qFuzzyCompare(m_hauteur, hauteur))
        return;
    m_hauteur = hauteur;
    Q_EMIT echelleChanged();
}

double TVModeModel::echelle() const
{
    return TVTexts::echelle(m_hauteur);
}

double TVModeModel::hauteurDeRangee() const
{
    return TVTexts::hauteurDeRangee(echelle());
}

int TVModeModel::rangee() const
{
    return m_services.ecran ? m_services.ecran->rangee() : 0;
}

int TVModeModel::colonne() const
{
    return m_services.ecran ? m_services.ecran->colonne() : 0;
}

QList<int> TVModeModel::colonnes() const
{
    return m_services.ecran ? m_services.ecran->colonnes() : QList<int>();
}

QString TVModeModel::courantID() const
{
    return m_courant ? m_courant->id() : QString();
}

QString TVModeModel::courantTitre() const
{
    return m_courant ? m_courant->media.title : QString();
}

QStringList TVModeModel::courantFaits() const
{
    return m_courant ? TVTexts::metadonnees(*m_courant) : QStringList();
}

QString TVModeModel::courantNote() const
{
    return m_courant ? TVTexts::noteIMDb(*m_courant) : QString();
}

QString TVModeModel::courantSynopsis() const
{
    return m_courant ? m_courant->media.overview.value_or(QString()) : QString();
}

QString TVModeModel::courantIntitule() const
{
    return m_courant ? TVTexts::intituleDeLecture(*m_courant) : QString();
}

QString TVModeModel::courantFond() const
{
    if (!m_courant)
        return {};
    return m_courant->media.backdropURL.value_or(m_courant->media.posterURL.value_or(QString()));
}

QString TVModeModel::courantSymbole() const
{
    return m_courant ? CardTexts::artworkSymbol(*m_courant) : QStringLiteral("film");
}

bool TVModeModel::enRecherche() const
{
    return m_services.ecran && m_services.ecran->enRecherche();
}

QString TVModeModel::recherche() const
{
    return m_services.ecran ? m_services.ecran->recherche() : QString();
}

// Writing back the text the controller already holds does nothing, which keeps a field bound in
// both directions from looping.
void TVModeModel::setRecherche(const QString& texte)
{
    // Typing is not a gesture: the countdown runs on while the user types.
    if (m_services.ecran && texte != m_services.ecran->recherche())
        m_services.ecran->setRecherche(texte);
}

bool TVModeModel::enviesOuvertes() const
{
    return m_services.ecran && m_services.ecran->envies().has_value();
}

// Without a store nothing counts as loading, so the empty state can show at once.
bool TVModeModel::isLoadingLibrary() const
{
    return m_services.store && !m_services.store->hasLoaded();
}

bool TVModeModel::vide() const
{
    return m_rangees->count() == 0 && !enRecherche() && !isLoadingLibrary();
}

// The host's rebuild runs before the title count is recorded and the rails are read, so both
// reflect the library as it is after that rebuild. A later itemsChanged with the same count then
// causes no second one.
void TVModeModel::montrer()
{
    m_shown = true;
    if (m_services.montrer)
        m_services.montrer();
    m_itemCount = m_services.store ? m_services.store->items().size() : 0;
    refreshRails();
    if (m_veille)
        m_veille->relancer();
}

// Clearing the flag also keeps later gestures from starting a countdown and store changes from
// reaching the controller until montrer() runs again.
void TVModeModel::retirer()
{
    m_shown = false;
    if (m_veille)
        m_veille->annuler();
}

void TVModeModel::revenir()
{
    gestureMade();
}

void TVModeModel::itemsChanged()
{
    // Only a different count rebuilds: if 120 titles were recorded and the store still has 120,
    // this returns. Changes to a single title come through itemChanged() instead.
    if (!m_shown || !m_services.store || !m_services.ecran || m_services.store->items().size() == m_itemCount)
        return;
    m_itemCount = m_services.store->items().size();
    m_services.ecran->reconstruire(m_services.store->items(), GrandEcran::Titres::enPlace);
}

// Progress, marks and renames keep the rails as they are while the screen is shown: the title's
// tiles and texts show its new version in place.
void TVModeModel::itemChanged(const LibraryItem& /*before*/, const LibraryItem& after)
{
    // The tiles are not touched here; titleReplaced() updates them when the controller emits
    // titreRemplace.
    if (m_shown && m_services.ecran)
        m_services.ecran->remplacerUnTitre(after);
}

void TVModeModel::titleReplaced(const LibraryItem& item)
{
    m_rangees->remplacerUnTitre(item);
    // The focused title is held as a copy, so it needs the new version as well. Its id stays the
    // same, so focusMoved() would not announce the change and the signal is emitted here.
    if (m_courant && m_courant->media.id == item.media.id) {
        m_courant = item;
        Q_EMIT courantChanged();
    }
}

void TVModeModel::showRails()
{
    m_rangees->setRangees(m_services.ecran ? m_services.ecran->visibles() : QList<TVRail>());
}

// Rails come before focus, so that whoever reacts to focusChanged finds the rows its indexes refer
// to.
void TVModeModel::refreshRails()
{
    showRails();
    focusMoved();
}

// Only a change of title is announced to the texts; they read the latest record of the title.
void TVModeModel::focusMoved()
{
    // The old id must be read before the copy is replaced. Moving onto the same title in another
    // rail emits focusChanged alone; moving onto a different title emits both signals.
    const QString avant = courantID();
    m_courant = m_services.ecran ? m_services.ecran->courant() : std::nullopt;
    Q_EMIT focusChanged();
    if (courantID() != avant)
        Q_EMIT courantChanged();
}

void TVModeModel::gestureMade()
{
    if (m_shown && m_veille)
        m_veille->relancer();
}

// Keys without a meaning are returned as ignored before the controller is looked at, so they
// travel on even when there is none. Keys with a meaning are consumed in that case, though nothing
// happens.
TVModeModel::Issue TVModeModel::touche(int key, int modifiers, const QString& text, bool repetition)
{
    using TouchesTV::Geste;
    const Geste geste = TouchesTV::surLEcran(key, Qt::KeyboardModifiers(modifiers), text, repetition);
    GrandEcran* ecran = m_services.ecran;
    if (geste == Geste::aucun)
        return Ignoree;
    if (!ecran)
        return Traitee;
    if (geste == Geste::recherche) {
        ecran->ouvrirLaRecherche();
        return VersLaRecherche;
    }
    // One key toggles the questionnaire, and whether it is open is read from the controller, not
    // kept here.
    if (geste == Geste::envies) {
        if (ecran->envies())
            ecran->fermerLesEnvies();
        else
            ecran->ouvrirLesEnvies();
        return Traitee;
    }
    // What is left by now are the moves, confirm and back.
    CommandesTV::appliquer(*ecran, geste);
    return Traitee;
}

void TVModeModel::choisir(int rangee, int colonne)
{
    GrandEcran* ecran = m_services.ecran;
    // pointer() runs first and its result decides whether the click also confirms, so a first
    // click on an unfocused tile only moves the focus.
    if (ecran && ecran->pointer(rangee, colonne))
        ecran->valider();
}

void TVModeModel::sortirDeLaRecherche()
{
    if (m_services.ecran)
        m_services.ecran->retour();
}
