#pragma once

#include "Models/VideoFile.h"

#include <QList>
#include <QStringList>
#include <optional>

/// The parts of a film stored as several files ("CD1" and "CD2", "1993 - partie 1" and "1993 -
/// partie 2", "CD1/" and "CD2/" folders). Names that differ by a "Part N" alone are a saga's films
/// ("Dune Part 1", "Dune Part 2"): "Part N" names a part only where the title has ended.
namespace FilmParts {

/// The part each name names, in the names' order, when the names are the parts of one film: two
/// or more, each naming a part (`ParsedName::part`), all of one title, each naming a part no other
/// one names. None otherwise.
[[nodiscard]] std::optional<QList<int>> of(const QStringList& fileNames);
/// The part a title's file is: the one the scan recorded, read in its folders, else the one its
/// name names.
[[nodiscard]] std::optional<int> partOf(const VideoFile& file);
/// The part of each of a title's files, in their order, when they are the parts of one film: the
/// parts the scan recorded, each a part no other one is, else `of` their names.
[[nodiscard]] std::optional<QList<int>> ofFiles(const QList<VideoFile>& files);

} // namespace FilmParts
