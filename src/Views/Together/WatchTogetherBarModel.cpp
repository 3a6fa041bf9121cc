/*
 * Gives a session's floating bar its title and a line on who leads, and opens the session's page
 * from it. Both texts are worked out on each read and refreshed by the inherited `changed`.
 */
#include "WatchTogetherBarModel.h"

#include "App/AppState.h"
#include "Models/FrenchCount.h"
#include "Services/Account/WatchTogetherService.h"

using namespace Qt::StringLiterals;

namespace {

/// "aucun invité" rather than a count of 0.
QString guestCount(qsizetype count)
{
    return count == 0 ? u"aucun invité"_s : FrenchCount::counted(count, u"invité");
}

} // namespace

WatchTogetherBarModel::WatchTogetherBarModel(QObject* parent)
    : WatchScreenModel(parent)
{
}

QString WatchTogetherBarModel::title() const
{
    return WatchScreen::sessionTitle(watch() ? watch()->title() : QString());
}

QString WatchTogetherBarModel::detail() const
{
    if (!hasSession())
        return {};
    // The check above guarantees a service here. A host with code "AB12CD" and no guests reads
    // "Vous menez · code AB12CD · aucun invité".
    if (isHost())
        return u"Vous menez · code "_s + sessionCode() + u" · "_s + guestCount(watch()->participants().size());
    return u"Aligné sur "_s + watch()->hostName();
}

void WatchTogetherBarModel::open() const
{
    // Without an application state the click does nothing.
    if (AppState* state = services().appState)
        state->setSelection(SidebarSelection::ofSection(SidebarSection::seance));
}
