#include "SearchFieldState.h"

#include "App/AppState.h"
#include "Components/SourceBinding.h"

#include <utility>

SearchFieldState::SearchFieldState(QObject* parent)
    : QObject(parent)
{
    m_focusDelay.setSingleShot(true);
    m_focusDelay.setTimerType(Qt::PreciseTimer);
    m_focusDelay.setInterval(FocusDelay);
    connect(&m_focusDelay, &QTimer::timeout, this, &SearchFieldState::askForFocus);
}

void SearchFieldState::setAppState(AppState* appState)
{
    const bool moved = rebindSource(this, m_appState, appState, [this](AppState* source) {
        connect(source, &AppState::searchTextChanged, this, &SearchFieldState::followExpanded);
        connect(source, &AppState::isSearchFocusedChanged, this, &SearchFieldState::takeFocusRequest);
    });
    if (!moved)
        return;
    Q_EMIT appStateChanged();
    // An already expanded field takes the focus on its first appearance too.
    m_wasExpanded = false;
    followExpanded();
    takeFocusRequest();
}

bool SearchFieldState::expanded() const
{
    return m_isOpen || (m_appState && !m_appState->searchText().isEmpty());
}

void SearchFieldState::open()
{
    setOpen(true);
}

void SearchFieldState::submit()
{
    if (m_appState)
        m_appState->rememberSearch(m_appState->searchText());
}

void SearchFieldState::escape()
{
    if (m_appState && !m_appState->searchText().isEmpty()) {
        m_appState->setSearchText(QString());
        return;
    }
    Q_EMIT focusReleased();
    setOpen(false);
}

void SearchFieldState::clear()
{
    if (m_appState)
        m_appState->setSearchText(QString());
    Q_EMIT focusReleased();
    setOpen(false);
}

void SearchFieldState::clickedOutside()
{
    if (m_appState && !m_appState->searchText().isEmpty())
        return;
    Q_EMIT focusReleased();
    setOpen(false);
}

void SearchFieldState::setOpen(bool open)
{
    if (m_isOpen == open)
        return;
    m_isOpen = open;
    Q_EMIT isOpenChanged();
    followExpanded();
}

// Each change of `expanded` replaces a focus request still waiting; becoming expanded makes one.
void SearchFieldState::followExpanded()
{
    const bool now = expanded();
    if (now == m_wasExpanded)
        return;
    m_wasExpanded = now;
    m_focusDelay.stop();
    m_selectsText = false;
    if (now)
        m_focusDelay.start();
    Q_EMIT expandedChanged();
}

// Asked while already open (the field left for a result, or tabbed away from), the field takes the
// keyboard back all the same: what is typed next goes to it, not nowhere.
void SearchFieldState::takeFocusRequest()
{
    if (!m_appState || !m_appState->isSearchFocused())
        return;
    setOpen(true);
    m_appState->setSearchFocused(false);
    m_selectsText = true;
    m_focusDelay.start();
}

void SearchFieldState::askForFocus()
{
    Q_EMIT focusRequested(std::exchange(m_selectsText, false));
}
