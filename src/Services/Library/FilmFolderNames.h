#pragma once

#include "Services/Library/ParsedName.h"

#include <QString>
#include <QStringList>
#include <optional>

/// What the names around a film's file say of it: the disc's folder it lies in, which of a film's own
/// folder and its file spells the title as it is shown, and whether a short file is the film's last part.
namespace FilmFolderNames {

/// Where a file lies below a film's folder, by its path from there: 0 in it, the part of the disc's
/// folder it lies in ("CD1/", "Disc 2/"), none deeper or in another folder.
[[nodiscard]] std::optional<int> partFolderOf(const QString& relativePath);
/// The title a film's own folder shows until the film is identified: the folder's as its user wrote it,
/// unless the file spells the same title more fully (accents, apostrophes, an article a folder without
/// a year leaves out): "Le.Fabuleux.Destin.d.Amelie.Poulain.2001/" holding "Le Fabuleux Destin d'Amélie
/// Poulain (2001).mkv".
[[nodiscard]] QString shownTitle(const ParsedName& folder, const QString& fileTitle);

/// Whether a file too short for a film is one's last part all the same, as short as the film's end: a
/// DVD's title set's, or one named for the title of a larger part lying with it ("Amadeus (1984) -
/// partie 2.VOB" beside "partie 1").
[[nodiscard]] bool isShortPart(const QString& fileName, const QStringList& largeFileNames);

} // namespace FilmFolderNames
