#pragma once

#include "Models/VideoFile.h"

#include <QList>
#include <QStringList>
#include <optional>

/// The parts of a film stored as several files ("CD1" and "CD2", "Partie 1" and "Partie 2"), read
/// from the files' names together: a "Part N" that alone would belong to a title ("Dune Part 2")
/// names a part once another file of the same title names another.
namespace FilmParts {

/// The part each name names, in the names' order, when the names are the parts of one film: two
/// or more, each read as one of several files (`FilenameParser::parseAmongParts`), all of one
/// title, each naming a part no other one names. None otherwise.
[[nodiscard]] std::optional<QList<int>> of(const QStringList& fileNames);
/// `of` the stored names of a title's files.
[[nodiscard]] std::optional<QList<int>> ofFiles(const QList<VideoFile>& files);

} // namespace FilmParts
