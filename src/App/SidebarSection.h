#pragma once

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

/// The sidebar's fixed sections: their order, French titles, symbols and keyboard shortcuts.
namespace Sidebar {
Q_NAMESPACE

/// Raw values (where a section is named in text) are the case names.
enum class SidebarSection {
    home,
    movies,
    series,
    discover,
    downloads,
    continueWatching,
    recentlyAdded,
    favorites,
    history,
    statistics,
    categories,
    reviews,
    friends,
    seance,
    envies,
};
Q_ENUM_NS(SidebarSection)

/// Every section, in the sidebar's order.
[[nodiscard]] QList<SidebarSection> allSections();
[[nodiscard]] QString title(SidebarSection section);
/// The name of the section's symbol in the icon table.
[[nodiscard]] QString symbol(SidebarSection section);
/// The key that selects the section with Ctrl; none for the sections without one.
[[nodiscard]] std::optional<QChar> shortcut(SidebarSection section);

} // namespace Sidebar

using SidebarSection = Sidebar::SidebarSection;
