#pragma once

#include <QString>

/// Library files as earlier versions of the program wrote them (schema versions 1 to 10), each
/// with the same few rows, to check that migration keeps them.
///
/// Rows: titles "m1" and "m2" with one file each ("f1", "f2"); progress of "f1"; marks on both
/// titles; history rows 1 and 2 of the two titles, and, below version 3 (when history did not yet
/// reference its title), row 3 of a vanished title "gone"; collection "c1" holding both titles;
/// the key "wishlist".
namespace OldLibraryFiles {

/// Writes the file at `path` at schema `version` (1 to 10). Fails the calling test on error.
void write(const QString& path, int version);

/// Adds two films identified automatically, as any version before the one that kept the reading an
/// identification searched wrote them: "/films/Hate.1995.1080p.BluRay.mkv" identified « La Haine »
/// (TMDB 406) and "/films/Spirited.Away.2001.1080p.mkv" identified « Le Voyage de Chihiro » (TMDB
/// 129), their original titles the catalogue's; neither file spells a title its record knows.
void addIdentifiedFilms(const QString& path);

} // namespace OldLibraryFiles
