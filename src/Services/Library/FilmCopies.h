#pragma once

#include "Models/ScanReport.h"
#include "Services/Library/ParsedName.h"

#include <QList>
#include <QMap>

/// Which of a film's files its title keeps: the parts of one release, or its largest copy, and the
/// files it leaves out (other copies, another release's parts).
namespace FilmCopies {

/// A film file with what its name and its folders say.
struct FilmFile
{
    ScannedFile file;
    ParsedName reading;
};

/// What a title keeps of its files, and the files it leaves out.
struct TitleFiles
{
    QList<ScannedFile> kept;
    QList<ScannedFile> leftOut;
};

/// The files of one release that name a part, by part.
using ReleaseParts = QMap<int, QList<FilmFile>>;

/// The releases of the files that name a part. Where no release names two parts, the parts come
/// from several (another container, a proper of one part): one release of the largest file of each.
[[nodiscard]] QList<ReleaseParts> joinedReleases(const QList<FilmFile>& films);
/// The largest file of each part, in the order of the parts, each with its part.
[[nodiscard]] QList<ScannedFile> partFiles(const ReleaseParts& release);
/// The first met among the largest.
[[nodiscard]] const ScannedFile& largestOf(const QList<ScannedFile>& files);
/// The files of one film's title: the parts of one release, or the largest whole copy when it is at
/// least as large as those parts together (a copy that plays through); with neither, its largest file.
[[nodiscard]] TitleFiles titleFiles(const QList<FilmFile>& films);
/// The largest copy of films that are all one film's whole copies.
[[nodiscard]] TitleFiles largestCopy(const QList<FilmFile>& films);
/// For each film of a folder (its files, none empty), the outermost folder below `folder` that holds
/// all its files and none of another film's ("Science-Fiction/Le Voyage de Chihiro (2001)" beside
/// "Science-Fiction/Gattaca (1997)"), or an empty text where its files lie among others'.
[[nodiscard]] QStringList ownFolders(const QString& folder, const QList<QList<FilmFile>>& films);

} // namespace FilmCopies
