// The composition root's TV-mode controller and the hosts' side of it.
#include "App/AppContainer.h"
#include "App/AppRoute.h"
#include "App/AppState.h"
#include "App/SidebarSection.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlayFromLibrary.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Services/TV/GrandEcran.h"
#include "Store/LibraryStore.h"

#include <QPointer>
#include <QTimer>

// The controller plays through the shared play rule, after the gesture has returned; it follows
// the navigation state's TV-mode switch, which decides what a chosen proposal does.
void AppContainer::createGrandEcran()
{
    m_grandEcran = std::make_unique<GrandEcran>(m_clock);
    m_grandEcran->setLire([store = QPointer<LibraryStore>(m_store.get()),
                              playback = QPointer<PlaybackCoordinator>(m_playback.get())](const LibraryItem& item) {
        QTimer::singleShot(0, store, [store, playback, item] {
            if (!store || !playback)
                return;
            // The rails keep the items of their last rebuild: the store knows the latest progress.
            playFromLibrary(*store, *playback, store->item(item.id()).value_or(item));
        });
    });
    AppState* state = m_appState.get();
    GrandEcran* ecran = m_grandEcran.get();
    ecran->setEnSalon(state->forceTVMode());
    connect(state, &AppState::forceTVModeChanged, ecran, [state, ecran] { ecran->setEnSalon(state->forceTVMode()); });
}

void AppContainer::montrerLeGrandEcran()
{
    m_grandEcran->reconstruire(m_store->items(), GrandEcran::Titres::enPlace);
    m_grandEcran->setQuitter([state = QPointer<AppState>(m_appState.get())] {
        if (state)
            state->setForceTVMode(false);
    });
}

// The section shows no rails: the questionnaire only needs the titles it scores.
void AppContainer::montrerLesEnvies()
{
    m_grandEcran->renouvelerLesTitres(m_store->items(), GrandEcran::Titres::enPlace);
    m_grandEcran->setOuvrirFiche([state = QPointer<AppState>(m_appState.get())](const LibraryItem& item) {
        if (!state)
            return;
        state->selectSection(Sidebar::SidebarSection::envies);
        state->push(AppRoute::media(item.id()));
    });
    if (!m_grandEcran->envies())
        m_grandEcran->ouvrirLesEnvies();
}
