/*
 * Feeds pointer, toggle and settings events into one `SidebarPresentation` value through `update`.
 * The end of a peek takes a longer path: leaving the sidebar starts a coroutine that waits, then
 * looks at the pointer and at a shared generation counter before it asks for the end.
 */
#include "SidebarPresenter.h"

#include "Components/SourceBinding.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"

SidebarPresenter::SidebarPresenter(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
{
}

template <typename Change> void SidebarPresenter::update(Change change)
{
    // The transition works on a copy, so one comparison covers all fields and a change without
    // effect emits nothing.
    SidebarPresentation next = m_presentation;
    change(next);
    if (next == m_presentation)
        return;
    m_presentation = next;
    Q_EMIT presentationChanged();
}

void SidebarPresenter::setSettings(AppSettings* settings)
{
    const bool moved = rebindSource(this, m_settings, settings, [this](AppSettings* source) {
        applySetting();
        connect(source, &AppSettings::autoHideSidebarChanged, this, &SidebarPresenter::applySetting);
    });
    if (!moved)
        return;
    Q_EMIT settingsChanged();
}

void SidebarPresenter::applySetting()
{
    // Reads `m_settings` without a null check, so it may run only while settings are bound.
    update([on = m_settings->autoHideSidebar()](SidebarPresentation& p) { p.applySetting(on); });
}

QString SidebarPresenter::toggleHelp() const
{
    return m_presentation.wanted ? QStringLiteral("Replier la médiathèque")
                                 : QStringLiteral("Garder la médiathèque ouverte");
}

void SidebarPresenter::stripEntered()
{
    update([now = m_clock->monotonic()](SidebarPresentation& p) { p.startPeek(now); });
}

void SidebarPresenter::sidebarHovered(bool hovered)
{
    // Entering bumps the counter too, which voids the check that an earlier leave started.
    const quint64 generation = ++m_leaveChecks;
    if (!hovered)
        (void)leaveCheck(generation); // runs on its own; a later hover change makes it end unused
}

void SidebarPresenter::togglePinning()
{
    update([](SidebarPresentation& p) { p.togglePinning(); });
}

void SidebarPresenter::columnDragged(bool shown)
{
    const auto reported = shown ? SidebarPresentation::Visibility::all : SidebarPresentation::Visibility::detailOnly;
    update([reported](SidebarPresentation& p) { p.externalChange(reported); });
}

QCoro::Task<> SidebarPresenter::leaveCheck(quint64 generation)
{
    // The presenter can be destroyed during the wait, so `self` is tested before any member is
    // read.
    QPointer<SidebarPresenter> self(this);
    auto wait = m_clock->sleep(LeaveDelay);
    co_await wait;
    if (!self || generation != m_leaveChecks || pointerIsNearSidebar())
        co_return;
    // The time is read after the wait, so the peek's age includes the delay.
    update([now = m_clock->monotonic()](SidebarPresentation& p) { p.endPeek(now); });
}

// The pointer is known only while it is over the window's content: outside it counts as far.
bool SidebarPresenter::pointerIsNearSidebar() const
{
    return m_pointerInside && m_pointerX <= NearEdge;
}
