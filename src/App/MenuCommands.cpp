#include "App/MenuCommands.h"

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "App/HelpTexts.h"
#include "App/ProfileTexts.h"
#include "Models/EnumText.h"
#include "Persistence/AppSettings.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/UpdateService.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHash>
#include <QSet>

namespace {

using S = SidebarSection;

const QString SectionPrefix = QStringLiteral("section.");
const QString SignOut = QStringLiteral("signOut");

// The items that act on the library's window (its sections, pages, search, sheets and TV mode): out
// of use while the welcome sheet covers it, which leaves the settings, the folders, quitting and the
// program's other windows.
bool actsOnTheLibrary(const QString& id)
{
    static const QSet<QString> ids { QStringLiteral("profile"), QStringLiteral("friends"), QStringLiteral("search"),
        QStringLiteral("back"), QStringLiteral("home"), QStringLiteral("watchTogether"), QStringLiteral("tvMode"),
        QStringLiteral("tour"), QStringLiteral("help") };
    return id.startsWith(SectionPrefix) || ids.contains(id);
}

MenuCommand separator()
{
    return {};
}

MenuCommand item(const char* id, const QString& title, const char* shortcut = "", bool enabled = true)
{
    return { QString::fromLatin1(id), title, QString::fromLatin1(shortcut), enabled };
}

// A command of the program rather than of its library window: its key works from the settings and
// the player's windows and over a sheet too, as a desktop's Ctrl+Q does.
MenuCommand everywhere(MenuCommand command)
{
    command.everywhere = true;
    return command;
}

// The menu has no place of its own to answer. Signed in, what the check found shows in the main
// window's banner; signed out, the library may be out of sight behind the first run, so the About
// page opens, where the check's row says why none is looked for.
QCoro::Task<> checkForUpdates(
    QPointer<MenuCommands> menu, QPointer<UpdateService> updates, QPointer<LibraryStore> store)
{
    auto checking = updates->check(true);
    co_await checking;
    if (!menu || !updates || !store || !updates->lastAnswer())
        co_return;
    const UpdateService::Answer answer = *updates->lastAnswer();
    if (answer.signedOut)
        Q_EMIT menu->settingsPageRequested(QStringLiteral("aPropos"));
    else
        store->postBanner(answer.failed ? BannerMessage::Kind::warning : BannerMessage::Kind::info, answer.text);
}

// A field that keeps what is typed until the typing ends (a number row of the settings) is told it
// ended, as leaving it would tell it: a quit keeps what was typed.
void finishTyping()
{
    QObject* focused = QGuiApplication::focusObject();
    if (focused && focused->inherits("QQuickTextInput"))
        focused->setProperty("focus", false);
}

using Action = void (*)(MenuCommands&, AppState&, LibraryStore&);

// What each item does, by its identifier (the section items aside).
const QHash<QString, Action>& actions()
{
    static const QHash<QString, Action> table {
        { QStringLiteral("about"), [](MenuCommands& menu, AppState&, LibraryStore&) { Q_EMIT menu.aboutRequested(); } },
        { QStringLiteral("profile"),
            [](MenuCommands&, AppState& state, LibraryStore&) { state.setShowsProfile(true); } },
        { QStringLiteral("friends"),
            [](MenuCommands&, AppState& state, LibraryStore&) {
                state.showList(SidebarSelection::ofSection(S::friends));
            } },
        { QStringLiteral("checkUpdates"),
            [](MenuCommands& menu, AppState&, LibraryStore& store) {
                (void)checkForUpdates(&menu, menu.container()->updates(), &store);
            } },
        { QStringLiteral("settings"),
            [](MenuCommands& menu, AppState&, LibraryStore&) { Q_EMIT menu.settingsRequested(); } },
        { QStringLiteral("quit"),
            [](MenuCommands& menu, AppState&, LibraryStore&) {
                finishTyping();
                Q_EMIT menu.quitRequested();
            } },
        { QStringLiteral("search"), [](MenuCommands&, AppState& state, LibraryStore&) { state.focusSearch(); } },
        { QStringLiteral("back"), [](MenuCommands&, AppState& state, LibraryStore&) { state.popRoute(); } },
        { QStringLiteral("home"), [](MenuCommands&, AppState& state, LibraryStore&) { state.goHome(); } },
        { QStringLiteral("watchTogether"),
            [](MenuCommands&, AppState& state, LibraryStore&) {
                state.showList(SidebarSelection::ofSection(S::seance));
            } },
        { QStringLiteral("tvMode"),
            [](MenuCommands&, AppState& state, LibraryStore&) { state.setForceTVMode(!state.forceTVMode()); } },
        { QStringLiteral("scan"), [](MenuCommands&, AppState&, LibraryStore& store) { store.startManualScan(); } },
        { QStringLiteral("refreshMetadata"),
            [](MenuCommands&, AppState&, LibraryStore& store) { (void)store.refreshMetadata(MetadataScope::all()); } },
        { QStringLiteral("cancel"),
            [](MenuCommands&, AppState&, LibraryStore& store) { store.cancelBackgroundWork(); } },
        { QStringLiteral("pickMovies"),
            [](MenuCommands& menu, AppState&, LibraryStore&) {
                Q_EMIT menu.folderRequested(QStringLiteral("movies"));
            } },
        { QStringLiteral("pickSeries"),
            [](MenuCommands& menu, AppState&, LibraryStore&) {
                Q_EMIT menu.folderRequested(QStringLiteral("series"));
            } },
        { QStringLiteral("pickRoot"),
            [](MenuCommands& menu, AppState&, LibraryStore&) { Q_EMIT menu.folderRequested(QStringLiteral("root")); } },
        { QStringLiteral("tour"), [](MenuCommands&, AppState& state, LibraryStore&) { state.setShowsWelcome(true); } },
        { QStringLiteral("report"), [](MenuCommands& menu, AppState&, LibraryStore&) { menu.reportProblem(); } },
        { QStringLiteral("help"), [](MenuCommands&, AppState& state, LibraryStore&) { state.selectSection(S::home); } },
    };
    return table;
}

} // namespace

MenuCommands::MenuCommands(QObject* parent)
    : QObject(parent)
    , m_applicationMenu(new MenuModel(this))
    , m_libraryMenu(new MenuModel(this))
    , m_helpMenu(new MenuModel(this))
    , m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    refresh();
}

void MenuCommands::setContainer(AppContainer* container)
{
    if (m_container == container)
        return;
    if (m_container) {
        disconnect(m_container->appState(), nullptr, this, nullptr);
        disconnect(m_container->store(), nullptr, this, nullptr);
        disconnect(m_container->account(), nullptr, this, nullptr);
        disconnect(m_container->social(), nullptr, this, nullptr);
        disconnect(m_container->settings(), nullptr, this, nullptr);
    }
    m_container = container;
    if (m_container) {
        // The titles and enabled states that follow the navigation state and the library's work.
        AppState* state = m_container->appState();
        connect(state, &AppState::pathChanged, this, &MenuCommands::refresh);
        connect(state, &AppState::forceTVModeChanged, this, &MenuCommands::refresh);
        connect(m_container->store(), &LibraryStore::phaseChanged, this, &MenuCommands::refresh);
        connect(m_container->account(), &AccountService::sessionChanged, this, &MenuCommands::refresh);
        connect(m_container->social(), &SocialService::profileChanged, this, &MenuCommands::refresh);
        connect(m_container->settings(), &AppSettings::libraryFoldersChanged, this, &MenuCommands::refresh);
    }
    refresh();
    Q_EMIT containerChanged();
}

void MenuCommands::refresh()
{
    m_applicationMenu->setCommands(withLibraryCovered(applicationCommands()));
    m_libraryMenu->setCommands(withLibraryCovered(libraryCommands()));
    m_helpMenu->setCommands(withLibraryCovered(helpCommands()));
}

// Without a library folder the main window shows the welcome sheet over the library.
QList<MenuCommand> MenuCommands::withLibraryCovered(QList<MenuCommand> commands) const
{
    if (!m_container || m_container->settings()->hasLibraryFolders())
        return commands;
    for (MenuCommand& command : commands) {
        if (actsOnTheLibrary(command.id))
            command.enabled = false;
    }
    return commands;
}

QString MenuCommands::aboutHeadline()
{
    return HelpTexts::aboutHeadline();
}

QString MenuCommands::aboutCredits()
{
    return HelpTexts::aboutCredits();
}

QString MenuCommands::aboutCopyright()
{
    return HelpTexts::aboutCopyright();
}

QList<MenuCommand> MenuCommands::allCommands() const
{
    return m_applicationMenu->rows() + m_libraryMenu->rows() + m_helpMenu->rows();
}

// Signing out needs someone signed in.
QList<MenuCommand> MenuCommands::applicationCommands() const
{
    const bool signedIn = m_container && m_container->account()->isSignedIn();
    const std::optional<QString> handle = m_container && m_container->social()->hasProfile()
        ? std::optional<QString>(m_container->social()->handle())
        : std::nullopt;
    return {
        item("about", QStringLiteral("À propos de Vimbo")),
        separator(),
        item("profile", ProfileTexts::menuItem(handle), "Ctrl+Shift+P"),
        item("friends", QStringLiteral("Mes amis")),
        item("checkUpdates", QStringLiteral("Rechercher une mise à jour…")),
        separator(),
        item("signOut", ProfileTexts::signOutItem(handle), "", signedIn),
        everywhere(item("settings", QStringLiteral("Réglages…"), "Ctrl+,")),
        separator(),
        everywhere(item("quit", QStringLiteral("Quitter Vimbo"), "Ctrl+Q")),
    };
}

QList<MenuCommand> MenuCommands::libraryCommands() const
{
    const AppState* state = m_container ? m_container->appState() : nullptr;
    const bool tvMode = state && state->forceTVMode();
    const bool busy = libraryBusy();
    // The TV screen searches with the same key, in its own search field.
    QList<MenuCommand> commands {
        item("search", QStringLiteral("Rechercher…"), "Ctrl+F", !tvMode),
        item("back", QStringLiteral("Retour"), "Ctrl+[", state && !state->path().isEmpty()),
        item("home", QStringLiteral("Accueil"), "Ctrl+1"),
        item("watchTogether", QStringLiteral("Regarder à deux…"), "Ctrl+Shift+D"),
        separator(),
        item("tvMode", tvMode ? QStringLiteral("Quitter le mode télévision") : QStringLiteral("Mode télévision"),
            "Ctrl+Shift+T"),
        separator(),
    };
    commands += sectionCommands();
    commands += {
        separator(),
        item("scan", QStringLiteral("Analyser le dossier"), "Ctrl+R", !busy),
        item("refreshMetadata", QStringLiteral("Actualiser toutes les métadonnées"), "Ctrl+Shift+R", !busy),
        item("cancel", QStringLiteral("Interrompre les tâches en cours"), "Ctrl+.", busy),
        separator(),
        item("pickMovies", QStringLiteral("Choisir le dossier des films…"), "Ctrl+Shift+O"),
        item("pickSeries", QStringLiteral("Choisir le dossier des séries…"), "Ctrl+Alt+O"),
        item("pickRoot", QStringLiteral("Choisir un dossier racine (/Films + /Series)…")),
    };
    return commands;
}

// A section without a digit of its own gets no shortcut: one key for several items would select
// none of them. Home and watching together have their own items above: listed once, "Accueil"
// keeps the home section's digit.
QList<MenuCommand> MenuCommands::sectionCommands() const
{
    QList<MenuCommand> commands;
    for (const SidebarSection section : Sidebar::allSections()) {
        if (section == S::home || section == S::seance)
            continue;
        const std::optional<QChar> digit = Sidebar::shortcut(section);
        commands.append({ SectionPrefix + EnumText::rawValue(section), Sidebar::title(section),
            digit ? QStringLiteral("Ctrl+") + *digit : QString(), true });
    }
    return commands;
}

QList<MenuCommand> MenuCommands::helpCommands() const
{
    return {
        item("tour", QStringLiteral("Découvrir Vimbo")),
        separator(),
        item("report", QStringLiteral("Signaler un problème…")),
        item("help", QStringLiteral("Aide de Vimbo")),
    };
}

bool MenuCommands::libraryBusy() const
{
    return m_container && m_container->store()->phase().isBusy();
}

void MenuCommands::trigger(const QString& id)
{
    const QList<MenuCommand> all = allCommands();
    const auto found
        = std::find_if(all.cbegin(), all.cend(), [&](const MenuCommand& command) { return command.id == id; });
    if (found == all.cend() || found->isSeparator() || !found->enabled)
        return;
    run(id);
}

void MenuCommands::run(const QString& id)
{
    if (!m_container)
        return;
    AppState& state = *m_container->appState();
    if (id.startsWith(SectionPrefix)) {
        if (const auto section = EnumText::fromRawValue<SidebarSection>(id.mid(SectionPrefix.size())))
            state.showList(SidebarSelection::ofSection(*section));
        return;
    }
    if (id == SignOut) {
        (void)m_container->account()->signOut();
        return;
    }
    if (const Action action = actions().value(id))
        action(*this, state, *m_container->store());
}

void MenuCommands::reportProblem()
{
    m_openUrl(HelpTexts::problemReport(HelpTexts::problemReportBody(HelpTexts::systemDescription())));
}
