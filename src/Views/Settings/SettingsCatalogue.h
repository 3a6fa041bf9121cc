#pragma once

#include <QList>
#include <QString>
#include <optional>

/// The settings window's five sidebar groups and twelve pages, with every text the window shows
/// for them and the search rule that keeps or hides a page while the user types. Plain values,
/// pure functions, any thread.
namespace SettingsCatalogue {

enum class SettingsGroup { mediatheque, lecture, telechargements, compte, autre };

enum class SettingsPage {
    dossiers,
    metadonnees,
    entretien,
    lecteur,
    destination,
    sources,
    moteur,
    simultane,
    compte,
    synchronisation,
    apparence,
    aPropos
};

/// Every group, every page, in catalogue order.
[[nodiscard]] QList<SettingsGroup> allGroups();
[[nodiscard]] QList<SettingsPage> allPages();

/// The raw value, which is also the identifier ("aPropos").
[[nodiscard]] QString id(SettingsGroup group);
[[nodiscard]] QString id(SettingsPage page);
/// The case whose raw value is `text` exactly (case counts); none otherwise.
[[nodiscard]] std::optional<SettingsGroup> groupFromID(const QString& text);
[[nodiscard]] std::optional<SettingsPage> pageFromID(const QString& text);

/// The sidebar header, stored in capitals ("MA MÉDIATHÈQUE").
[[nodiscard]] QString title(SettingsGroup group);
/// The group's pages in catalogue order.
[[nodiscard]] QList<SettingsPage> pages(SettingsGroup group);

[[nodiscard]] SettingsGroup group(SettingsPage page);
[[nodiscard]] QString label(SettingsPage page);
[[nodiscard]] QString symbol(SettingsPage page);
[[nodiscard]] QString summary(SettingsPage page);
/// Hidden words the search also reads: lower case, without accents.
[[nodiscard]] QString keywords(SettingsPage page);

/// The search text as the rule compares it: blanks (space separators and tabs, not line breaks)
/// cut from both ends, full Unicode lower case, composed form.
[[nodiscard]] QString query(const QString& searchText);
/// Whether `page` stays listed for the search text as typed: an empty query keeps every page;
/// otherwise the label, the summary or the keywords must contain the query, compared without case
/// or accents ("clé" finds "cle"), a hyphen read as a space, each word of it in the singular ("clés"
/// finds "clé").
[[nodiscard]] bool matches(SettingsPage page, const QString& searchText);

} // namespace SettingsCatalogue
