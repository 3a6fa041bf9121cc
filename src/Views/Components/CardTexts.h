#pragma once

#include "Models/LibraryItem.h"

#include <QString>
#include <optional>

/// What poster cards and continue cards show of a title, decided from the item alone.
namespace CardTexts {

/// The second caption line of a poster card: "2019 · 1 h 52", "2020 · 8 ép.", "Film".
[[nodiscard]] QString posterCaption(const LibraryItem& item);
/// Every file watched, and at least one file.
/// Identification ran and found nothing, or failed.
[[nodiscard]] bool isUnidentified(const LibraryItem& item);
/// "Reprendre" when the next file is in progress, else "Lire".
[[nodiscard]] QString playTitle(const LibraryItem& item);
/// The symbol of missing artwork: "tv" for a series, "film" for a film.
[[nodiscard]] QString artworkSymbol(const LibraryItem& item);

/// A series' next episode on the continue card: "S02E03 · Le retour", "S02E03", the episode title,
/// or an empty text; none for a film or a title without files.
[[nodiscard]] std::optional<QString> episodeLabel(const LibraryItem& item);
/// The continue card's stripe: how far into the next file, 0 to 1.
[[nodiscard]] double continueFraction(const LibraryItem& item);
/// The continue card's second line: the time left, "À commencer · 52 min" or "Prêt à regarder".
[[nodiscard]] QString remainingLabel(const LibraryItem& item);

} // namespace CardTexts
