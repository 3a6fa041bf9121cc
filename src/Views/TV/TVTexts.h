#pragma once

#include "Models/LibraryItem.h"

#include <QString>
#include <QStringList>

/// The TV screen's rules for the focused title and its sizes: drawn for a ten-foot distance, every
/// base size is multiplied by a scale factor taken from the screen's height.
namespace TVTexts {

/// The scale factor for a screen `height` points high: 1 at 900 points, never below 0.62 nor
/// above 1.25.
[[nodiscard]] double echelle(double height);
/// The height of one rail row at scale `echelle`: the poster, its title and the row's paddings.
[[nodiscard]] double hauteurDeRangee(double echelle);

/// The short facts of the header, in order: year, runtime (film) or episodes/seasons (series),
/// certification, first genre; each only when it applies.
[[nodiscard]] QStringList metadonnees(const LibraryItem& item);
/// The play label: "Reprendre à 12:05", "Revoir", "Lire", "Lire la suite" or "Commencer la série".
[[nodiscard]] QString intituleDeLecture(const LibraryItem& item);
/// The header's IMDb rating ("8.0"); empty when absent or not above 0.
[[nodiscard]] QString noteIMDb(const LibraryItem& item);
/// What the progress stripe of a tile fills, 0 to 1; only meaningful with a resume point.
[[nodiscard]] double fractionDeReprise(const LibraryItem& item);

} // namespace TVTexts
