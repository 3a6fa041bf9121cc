#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

/// One video file of a `Media`, identified by `id`.
struct VideoFile
{
    QString id; ///< UUID text; a file found again at a known path keeps the id of that path
    QString mediaID;
    QString path; ///< absolute; unique among all files
    QString filename; ///< last component of the path
    qint64 size = 0; ///< bytes
    std::optional<qint64> season;
    std::optional<qint64> episode;
    std::optional<QString> episodeTitle;
    std::optional<QString> episodeOverview;
    std::optional<QString> episodeStill; ///< address of the episode's still image
    std::optional<QString> episodeAirDate; ///< year-month-day text as the metadata gives it
    std::optional<double> episodeRating; ///< 0 to 10
    std::optional<qint64> runtime; ///< minutes
    QDateTime addedAt;
    std::optional<QDateTime> fileModifiedAt; ///< as seen by the last scan
    /// The user gave the file its former name back: the renaming after a scan leaves it alone until
    /// the user asks for a renaming.
    bool nameKept = false;
    /// For a film stored as several files, which part of it this one is (1 for the first), as the
    /// scan read it in the file's name and folders.
    std::optional<qint64> part;
    /// When this computer's scan gave the file a number another file of its show held before, by the
    /// file's place or a change of its reading: a sync row of that number written earlier was the
    /// other file's.
    std::optional<QDateTime> numberedAt;

    /// "S01E05" when both the season and the episode number are known.
    [[nodiscard]] std::optional<QString> episodeCode() const;
    /// The name shown in lists of files and episodes: the episode title, else "S01E05", else the file name.
    [[nodiscard]] QString displayTitle() const;

    bool operator==(const VideoFile&) const = default;
};

// Only values and implicitly shared handles inside: lists of records grow by moving bytes.
Q_DECLARE_TYPEINFO(VideoFile, Q_RELOCATABLE_TYPE);

[[nodiscard]] size_t qHash(const VideoFile& file, size_t seed = 0);
