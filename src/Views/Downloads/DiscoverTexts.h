#pragma once

#include "Models/MediaKind.h"

#include <QString>

/// The discover screen's French texts, from its state.
namespace DiscoverTexts {

/// What the subtitle says about the list.
struct ListState
{
    bool hasSources = true;
    qsizetype count = 0;
    bool isLoading = false;
    bool usingCatalogue = false;
    QString submittedQuery;
    bool hasGenre = false;
};

/// The line under the title: the reason nothing is offered, what is being read, or the count.
[[nodiscard]] QString subtitle(const ListState& state);
/// "Chercher un film…" or "Chercher une série…".
[[nodiscard]] QString placeholder(MediaKind kind);
/// The line under the progress indicator while the first titles are read.
[[nodiscard]] QString loadingText(const QString& submittedQuery);
/// "12 fiches identifiées"; empty before the first one.
[[nodiscard]] QString checkedText(int checkedCount);
/// Why the list is empty: no source is active, or loading is over and found nothing.
[[nodiscard]] QString emptyMessage(bool hasSources, const QString& submittedQuery);
/// The text trimmed of spaces and tabs, as the search takes it.
[[nodiscard]] QString trimmedQuery(const QString& text);
/// Whether the "Rechercher" button can be pressed: two characters or more once trimmed.
[[nodiscard]] bool canSubmit(const QString& text);

} // namespace DiscoverTexts
