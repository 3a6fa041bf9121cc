#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

/// One release found by one source.
struct ReleaseResult
{
    QUuid id = QUuid::createUuid();
    QString title; ///< the release name as the source publishes it
    qint64 sizeBytes = 0; ///< 0 when the source gives none
    std::optional<int> seeders;
    std::optional<int> leechers;
    std::optional<QDateTime> date;
    QString source; ///< display name of the source, also its reputation key
    QString link; ///< a magnet link or the address of a .torrent file
    bool isPublicSource = false;
};
