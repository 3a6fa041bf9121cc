#pragma once

#include "CatalogueEntry.h"
#include "Models/LibraryItem.h"
#include "Models/TasteProfile.h"
#include "Models/WishlistEntry.h"
#include "Persistence/AppSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class AppState;

/// What the home screen shows, as plain functions of the library: its rows' contents and texts,
/// the genre rows, the seed of the suggestions and the fingerprint that says when the costly rows
/// must be computed again.
namespace HomeRules {

/// Every poster row shows at most this many titles.
inline constexpr qsizetype RowLimit = 18;
inline constexpr qsizetype NewsLimit = 14;
inline constexpr qsizetype SuggestionLimit = 16;
inline constexpr qsizetype ForYouLimit = 18;
/// Identifications of the latest releases at once.
inline constexpr int NewsConcurrency = 6;
inline constexpr qsizetype GenreRowCount = 4;
/// A genre needs this many mentions in the library to get a row.
inline constexpr qsizetype GenreMinimum = 3;
/// The genre draw's seed when the screen drew 0.
inline constexpr quint64 ZeroSeedReplacement = 0x9E3779B97F4A7C15ULL;

/// Changes when a title enters or leaves the library or its identification state changes; titles,
/// genres, files and marks do not count. Compared only within one run.
[[nodiscard]] size_t fingerprint(const QList<LibraryItem>& items);
/// The titles identification did not match (unmatched or failed), in the library's order.
[[nodiscard]] QList<LibraryItem> unidentified(const QList<LibraryItem>& items);

/// The genres that get a row: those named at least 3 times (exact text); up to 4 in code point
/// order, else 4 drawn from the sorted names with the seed.
[[nodiscard]] QStringList genreHighlights(const QList<LibraryItem>& items, quint64 seed);

struct GenreRow
{
    QString genre;
    QList<LibraryItem> items;

    bool operator==(const GenreRow&) const = default;
};
/// One row per highlighted genre with its first 18 titles in the library's order; empty rows left out.
[[nodiscard]] QList<GenreRow> genreRows(const QList<LibraryItem>& items, quint64 seed);

/// The poster width in points: 148, 186 or 232 by density, times 1.45 in TV mode.
[[nodiscard]] double cardWidth(AppSettings::PosterDensity density, bool tvMode);
/// The same from the settings and the navigation state; comfortable outside TV mode when absent.
[[nodiscard]] double cardWidth(const AppSettings* settings, const AppState* state);
/// The number of titles of a kind, counted in place (the store's film and series lists are copies).
[[nodiscard]] qsizetype titlesOfKind(const QList<LibraryItem>& items, MediaKind kind);
/// The first `limit` titles (of `kind` only, when given), latest added first; titles added at the
/// same instant keep their order. Chosen among row numbers: only the titles kept are copied.
[[nodiscard]] QList<LibraryItem> newestAddedFirst(
    const QList<LibraryItem>& items, qsizetype limit, std::optional<MediaKind> kind = std::nullopt);

/// "3 titres mis de côté".
[[nodiscard]] QString wishlistSubtitle(qsizetype count);
/// "1 titre en cours"; none for an empty list.
[[nodiscard]] std::optional<QString> continueSubtitle(qsizetype count);
/// "1 titre", "12 titres".
[[nodiscard]] QString filmCount(qsizetype count);
/// "1 série", "3 séries".
[[nodiscard]] QString seriesCount(qsizetype count);
/// "Parce que vous avez regardé <titre>", or "Suggestions pour vous" without a seed title.
[[nodiscard]] QString suggestionTitle(const std::optional<QString>& source);
/// "D'après vos favoris et vos notes — drame, comédie, thriller"; none for an empty profile.
[[nodiscard]] std::optional<QString> tasteLabel(const TasteProfile& taste);

/// The title whose recommendations fill the suggestion row: the latest played title that is fully
/// watched or in progress and has a TMDB id, else the first title with a TMDB id.
[[nodiscard]] std::optional<LibraryItem> suggestionSeed(const QList<LibraryItem>& items);
/// Wished titles as cards, each with its own kind, without overview, rating or library id.
[[nodiscard]] QList<CatalogueEntry> wishlistEntries(const QList<WishlistEntry>& wishlist);

} // namespace HomeRules
