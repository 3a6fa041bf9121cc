#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

/// The playback state of one file; at most one per file, keyed by `fileID`.
struct PlaybackProgress
{
    QString fileID;
    QString mediaID;
    double position = 0; ///< seconds
    double duration = 0; ///< seconds; 0 while unknown
    bool watched = false;
    qint64 playCount = 0; ///< times the file went from not watched to watched
    std::optional<QDateTime> lastPlayedAt;

    bool operator==(const PlaybackProgress&) const = default;
};

// Only values and implicitly shared handles inside: lists of records grow by moving bytes.
Q_DECLARE_TYPEINFO(PlaybackProgress, Q_RELOCATABLE_TYPE);

[[nodiscard]] size_t qHash(const PlaybackProgress& progress, size_t seed = 0);
