#pragma once

#include "Models/ScanReport.h"

#include <QList>
#include <QSet>
#include <QString>

/// The videos lying with a title that are no title's: its extras as their names announce them, and a
/// DVD's menus and bonus title sets. Asked by the scan and by the search for videos no title holds, so
/// that neither shows them.
namespace TitleExtras {

/// A file's path and size, as a walk lists it.
struct Video
{
    QString path;
    qint64 size = 0;
};

/// The paths of the videos that are extras: those whose names announce one, and in each folder
/// holding a DVD's title sets, its menus and the title sets but the largest (the film).
[[nodiscard]] QSet<QString> extrasAmong(const QList<Video>& videos);
/// The files without their extras, in their order.
[[nodiscard]] QList<ScannedFile> withoutExtras(const QList<ScannedFile>& files);

} // namespace TitleExtras
