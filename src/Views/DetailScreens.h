#pragma once

#include "App/AppRoute.h"
#include "App/SidebarSelection.h"

#include <QList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

class LibraryStore;

/// A screen of the main window's detail column: the QML file that draws it, the properties it is
/// made with, and its identity (a new identity makes a new screen with fresh state).
struct DetailScreen
{
    QUrl source;
    QVariantMap arguments;
    QString identity;

    bool operator==(const DetailScreen&) const = default;
};

/// Which screen the detail column shows for each selection of the sidebar and each page pushed on
/// it. Lookups in the library run at each call, so a page whose title or collection went away
/// turns into its empty state.
namespace DetailScreens {

/// The sections whose screens stay alive (hidden, not destroyed) while another is shown, in order.
[[nodiscard]] QList<SidebarSection> keptAliveSections();
/// The selection's section when it is one of the kept-alive ones.
[[nodiscard]] std::optional<SidebarSection> keptAliveSection(const SidebarSelection& selection);
/// The screen of a selection (kept-alive sections included).
[[nodiscard]] DetailScreen screenFor(const SidebarSelection& selection, const LibraryStore* store);
/// The page of a pushed route.
[[nodiscard]] DetailScreen pageFor(const AppRoute& route, const LibraryStore* store);
/// Whether the typed search text shows the search results (spaces and tabs alone do not).
[[nodiscard]] bool showsSearchResults(const QString& searchText);
/// The global search results screen.
[[nodiscard]] DetailScreen searchResults();
/// The screen as it can be drawn now: a screen whose file the program does not carry yet gives
/// way to a placeholder under its French name, with the same identity and arguments.
[[nodiscard]] DetailScreen drawn(const DetailScreen& screen);
/// The screen as a screen loader takes it, whole: { source, arguments, identity }.
[[nodiscard]] QVariantMap toVariant(const DetailScreen& screen);

} // namespace DetailScreens
