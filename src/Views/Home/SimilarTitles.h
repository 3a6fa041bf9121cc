#pragma once

#include "CatalogueEntry.h"
#include "Models/LibraryItem.h"
#include "Models/TasteProfile.h"

#include <QList>
#include <QStringList>
#include <optional>

/// The similar-titles section of a title page: library titles sharing a genre, ordered by taste and
/// rating, and the catalogue's recommendations without the title itself or disliked titles.
namespace SimilarTitles {

inline constexpr qsizetype Limit = 18;

/// Titles of `kind` (not `localID`, not disliked) sharing a genre with `genres` (lower-cased, accents
/// kept); by taste affinity plus TMDB rating / 20, then title in code point order, then library order.
[[nodiscard]] QList<LibraryItem> fromLibrary(const QList<LibraryItem>& items, const TasteProfile& taste, MediaKind kind,
    const QStringList& genres, const std::optional<QString>& localID);
/// The first three genres joined with " · "; none without genres.
[[nodiscard]] std::optional<QString> sharedGenresLabel(const QStringList& genres);
/// The recommendations kept: not `excluding`, not the TMDB id of a disliked title of either kind;
/// the first 18, each with its library id for `kind`.
[[nodiscard]] QList<CatalogueEntry> catalogue(const QList<MetadataCandidate>& candidates,
    const QList<LibraryItem>& items, MediaKind kind, std::optional<qint64> excluding);

} // namespace SimilarTitles
