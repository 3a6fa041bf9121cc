#pragma once

#include <QJsonArray>
#include <QString>
#include <optional>

/// Where a transfer added for seeding expects its video file, relative to its download folder.
/// The seeding rescue moves the library file there before the transfer's data is verified.
struct TorrentLayout
{
    qint64 id = 0; ///< the daemon's id of the added transfer
    QString hash; ///< its info hash
    /// The transfer's own top folder: its name when it has several files or its one file sits in
    /// a folder; nothing for a single bare file, an unread file list, or names that would lead
    /// out of the download folder.
    std::optional<QString> rootFolder;
    /// The video file as the daemon names it (folder/file or a bare file); the transfer's name
    /// when no file is a video or the list could not be read.
    std::optional<QString> videoPath;

    bool operator==(const TorrentLayout&) const = default;

    /// The layout from the daemon's "files" list of the transfer; nothing read gives a layout
    /// without root folder and the transfer's name as video path.
    [[nodiscard]] static TorrentLayout from(
        qint64 id, const QString& hash, const QString& name, const std::optional<QJsonArray>& files);
};
