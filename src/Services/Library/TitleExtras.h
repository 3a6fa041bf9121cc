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

/// Whether a video whose name announces an extra is one where it lies, in the folder `folderName`
/// (empty: loose in a library folder). An extras suffix or a dash says so wherever it lies
/// ("Heat-trailer", "Chernobyl - Making of"); extras words alone ("Interview", "The Making of a Lady")
/// only where a film of that name could not lie: a film's own dated folder names its film
/// ("Interview (2007)/Interview.mkv"), and elsewhere than in another title's folder a name with a
/// year is a film ("The.Making.of.a.Lady.2012.720p").
[[nodiscard]] bool isExtra(QStringView fileName, QStringView folderName);

/// The paths of the videos that are extras: those `isExtra` says are, and in each folder holding a
/// DVD's title sets, its menus and the title sets but the largest (the film).
[[nodiscard]] QSet<QString> extrasAmong(const QList<Video>& videos);
/// The files without their extras, in their order.
[[nodiscard]] QList<ScannedFile> withoutExtras(const QList<ScannedFile>& files);

} // namespace TitleExtras
