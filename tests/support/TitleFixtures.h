#pragma once

#include "Models/LibraryItem.h"

#include <QString>
#include <optional>

/// Library titles built in memory for the component tests.
namespace TitleFixtures {

[[nodiscard]] LibraryItem film(
    const QString& title, std::optional<qint64> year = std::nullopt, std::optional<qint64> runtime = std::nullopt);
[[nodiscard]] LibraryItem series(const QString& title, std::optional<qint64> year = std::nullopt);
/// Adds a file (an episode when `season` and `episode` are given) and returns it.
VideoFile addFile(LibraryItem& item, std::optional<qint64> season = std::nullopt,
    std::optional<qint64> episode = std::nullopt, std::optional<QString> episodeTitle = std::nullopt);
void setProgress(LibraryItem& item, const VideoFile& file, double position, double duration, bool watched = false);

} // namespace TitleFixtures
