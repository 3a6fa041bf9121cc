#pragma once

#include "Models/LibraryItem.h"

#include <QString>
#include <optional>

/// Everything an episode row shows of one file of a series, decided from the series as the store
/// last published it. Recomputed at every redraw; whether the file is on disk is not part of it.
struct EpisodeRowState
{
    bool watched = false;
    /// The shared resume rule: playing this file resumes where it stopped.
    bool inProgress = false;
    bool stripeShown = false;
    double stripeValue = 0; ///< 0 to 1
    std::optional<QString> episodeCode; ///< "S01E05"
    QString title;
    QString still; ///< image address; empty when neither the episode nor the series has one
    std::optional<QString> runtimeText;
    std::optional<QString> airDateText;
    std::optional<QString> ratingText; ///< "8.4"; none for a rating of 0 or none
    QString sizeText;
    std::optional<QString> overview; ///< none when absent or empty
    std::optional<QString> resumeHint; ///< only while in progress
    QString playTitle; ///< "Reprendre" or "Lire"
    QString watchedToggleTitle; ///< "Marquer comme non vu" or "Marquer comme vu"

    [[nodiscard]] static EpisodeRowState of(const LibraryItem& series, const VideoFile& file);

    bool operator==(const EpisodeRowState&) const = default;
};

/// The badge after the detail line: a missing file wins over an unfinished download.
namespace EpisodeBadge {
[[nodiscard]] std::optional<QString> text(bool filePresent, bool hollow);
/// Only the unfinished download carries a symbol; empty otherwise.
[[nodiscard]] QString symbol(bool filePresent, bool hollow);
}
