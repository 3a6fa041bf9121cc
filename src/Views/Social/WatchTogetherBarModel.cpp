/*
 * Words the bar of a shared viewing session from the inherited session accessors, and opens the
 * session's section by changing the application's selection.
 */
#include "WatchTogetherBarModel.h"

#include "App/AppState.h"
#include "Services/Account/WatchTogetherService.h"

using namespace Qt::StringLiterals;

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
    // This test comes first because the branches below dereference `watch()` without a check of
    // their own.
    if (!hasSession())
        return {};
    if (isHost())
        return u"Vous menez · code "_s + sessionCode() + u" · "_s + QString::number(watch()->participants().size())
            + u" invité(s)"_s;
    return u"Aligné sur "_s + watch()->hostName();
}

void WatchTogetherBarModel::open() const
{
    if (AppState* state = services().appState)
        state->setSelection(SidebarSelection::ofSection(SidebarSection::seance));
}
