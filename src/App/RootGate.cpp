#include "App/RootGate.h"

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Playback/NativePlayer.h"

#include <utility>

RootGate::Screen RootGate::screenFor(bool signedIn, bool hasProfile, bool tvMode)
{
    if (!signedIn || !hasProfile)
        return Screen::onboarding;
    return tvMode ? Screen::tvMode : Screen::main;
}

RootGate::RootGate(QObject* parent)
    : QObject(parent)
{
}

void RootGate::setContainer(AppContainer* container)
{
    if (m_container == container)
        return;
    if (m_container) {
        disconnect(m_container, nullptr, this, nullptr);
        disconnect(m_container->appState(), nullptr, this, nullptr);
        disconnect(m_container->account(), nullptr, this, nullptr);
        disconnect(m_container->social(), nullptr, this, nullptr);
    }
    m_container = container;
    if (m_container) {
        connect(m_container, &AppContainer::enGrandEcranChanged, this, &RootGate::phoneSwitched);
        connect(m_container->appState(), &AppState::forceTVModeChanged, this, &RootGate::menuSwitched);
        connect(m_container->account(), &AccountService::pendingRecoveryChanged, this, &RootGate::recoveryChanged);
        // The social service reloads the profile at each sign-in and clears it at a sign-out.
        connect(m_container->account(), &AccountService::sessionChanged, this, &RootGate::screenChanged);
        connect(m_container->social(), &SocialService::profileChanged, this, &RootGate::screenChanged);
    }
    Q_EMIT containerChanged();
    Q_EMIT screenChanged();
    Q_EMIT recoveryChanged();
}

bool RootGate::showsRecovery() const
{
    return m_container && m_container->account()->hasPendingRecovery();
}

void RootGate::dismissRecovery()
{
    if (m_container)
        m_container->account()->setPendingRecovery(std::nullopt);
}

void RootGate::setWindow(QWindow* window)
{
    if (m_window == window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    m_fullScreenWhenShown.reset();
    if (m_window)
        connect(m_window, &QWindow::visibleChanged, this, &RootGate::windowShown);
    Q_EMIT windowChanged();
}

// Without a server there is no account to ask for: the library opens as it always did.
RootGate::Screen RootGate::screen() const
{
    if (!m_container)
        return Screen::main;
    const bool tvMode = m_container->appState()->forceTVMode();
    if (!m_container->backend().isConfigured())
        return screenFor(true, true, tvMode);
    return screenFor(m_container->account()->isSignedIn(), m_container->social()->hasProfile(), tvMode);
}

void RootGate::phoneSwitched()
{
    AppState& state = *m_container->appState();
    if (state.forceTVMode() != m_container->enGrandEcran())
        state.setForceTVMode(m_container->enGrandEcran());
}

void RootGate::menuSwitched()
{
    const bool on = m_container->appState()->forceTVMode();
    if (m_container->enGrandEcran() != on)
        m_container->setEnGrandEcran(on);
    setFullScreen(on);
    Q_EMIT screenChanged();
}

void RootGate::setFullScreen(bool on)
{
    if (!m_window)
        return;
    // Showing it now would put it over the film, taking the keys: the film's end shows it again.
    if (steppedAsideForAFilm()) {
        m_fullScreenWhenShown = on;
        return;
    }
    m_fullScreenWhenShown.reset();
    if ((m_window->visibility() == QWindow::FullScreen) == on)
        return;
    if (on) {
        m_wasMaximized = m_window->visibility() == QWindow::Maximized;
        m_window->showFullScreen();
    } else if (m_wasMaximized) {
        m_window->showMaximized();
    } else {
        m_window->showNormal();
    }
}

// Told as the window starts to show: the switch waits for the showing to end.
void RootGate::windowShown(bool visible)
{
    if (visible && m_fullScreenWhenShown) {
        QMetaObject::invokeMethod(
            this, [this, on = *std::exchange(m_fullScreenWhenShown, std::nullopt)] { setFullScreen(on); },
            Qt::QueuedConnection);
    }
}

// A window closed by the user, with no film, is shown by the TV mode as it always was.
bool RootGate::steppedAsideForAFilm() const
{
    const NativePlayer* player = m_container ? m_container->player() : nullptr;
    return m_window && !m_window->isVisible() && player && !player->fileID().isEmpty();
}

void RootGate::fullScreenAnnounced(bool full)
{
    // Hidden while a film plays in its place, the window's state is no user's doing.
    if (m_window && !m_window->isVisible())
        return;
    const bool exited = m_announcedFull && !full;
    m_announcedFull = full;
    if (m_container)
        m_container->appState()->setFullScreen(full);
    if (exited && m_container && m_container->appState()->forceTVMode())
        m_container->appState()->setForceTVMode(false);
}
