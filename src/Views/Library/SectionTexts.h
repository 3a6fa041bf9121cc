#pragma once

#include "Models/HistoryEntry.h"
#include "Models/LibraryItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// The texts and groupings of the library's sidebar sections, decided from the store's lists alone.
namespace SectionTexts {

/// "1 titre commencé", "3 titres commencés": the count, then each word with an "s" above 1.
[[nodiscard]] QString countLine(qint64 count, const QStringList& words);

/// One age group of the recently-added screen; `title` is also its identity.
struct AgeGroup
{
    QString title;
    QList<LibraryItem> items;

    bool operator==(const AgeGroup&) const = default;
};

/// The recently-added titles cut into "Aujourd'hui", "Cette semaine", "Ce mois-ci" and "Plus
/// ancien" by whole days since they entered the library; empty groups are left out.
[[nodiscard]] QList<AgeGroup> ageGroups(const QList<LibraryItem>& newestFirst, const QDateTime& now);

/// "Continuer à regarder"'s subtitle; none without a title in progress.
[[nodiscard]] std::optional<QString> continueSubtitle(qint64 count);
/// "Dernière analyse il y a 2 heures"; none before the first scan.
[[nodiscard]] std::optional<QString> lastScanSubtitle(const std::optional<QDateTime>& lastScan, const QDateTime& now);
/// "Mes favoris"' subtitle, counting the favourites the library filters let through.
[[nodiscard]] std::optional<QString> favoritesSubtitle(qint64 shown);
/// "4 titres mis de côté".
[[nodiscard]] QString wishlistSubtitle(qint64 count);
/// "57 événements enregistrés", also for none.
[[nodiscard]] QString historyCount(qint64 count);
/// "3 titres · créée il y a 2 jours".
[[nodiscard]] QString collectionSubtitle(qint64 count, const QDateTime& createdAt, const QDateTime& now);

/// "Lecture démarrée", "Progression", "Terminé".
[[nodiscard]] QString eventLabel(HistoryEvent event);
/// What a history row says of the episode after its event label: "S01E05 · Le retour", "S01E05";
/// none when the title or the file left the library or the file has no episode code.
[[nodiscard]] std::optional<QString> historyEpisode(const std::optional<LibraryItem>& item, const HistoryEntry& entry);
/// "12:04 / 45:10", only for a known duration (above 1 s).
[[nodiscard]] std::optional<QString> historyPosition(const HistoryEntry& entry);
/// The history row's bar: the position over the larger of the duration and 1.
[[nodiscard]] double historyFraction(const HistoryEntry& entry);

} // namespace SectionTexts
