#include "Services/Library/LibraryScanner.h"

#include "Models/FrenchCount.h"
#include "Models/Media.h"
#include "Persistence/MediaFolders.h"
#include "Platform/InParallel.h"
#include "Platform/LogCategories.h"
#include "Services/Library/EpisodeNumbering.h"
#include "Services/Library/FilenameParser.h"

#include <QElapsedTimer>
#include <QMap>
#include <algorithm>

namespace {

/// The start of the warning that names a video left out for a name that is no text.
QString unreadableVideo()
{
    return QStringLiteral("Ignoré (nom de fichier illisible) : ");
}

// A pipe, a socket or a device named like a video is no film: it could never be played.
QList<DirectoryEntry> foldersAndRegularFiles(QList<DirectoryEntry> entries)
{
    entries.removeIf([](const DirectoryEntry& entry) { return !entry.isDirectory && !entry.isRegular; });
    return entries;
}

// A link that leads nowhere is named unless its name is that of some other file ("poster.jpg"):
// a folder's name may hold full stops ("Mr. Nobody (2009)"), an extension none but letters and digits.
bool mayBeFolderOrVideo(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QStringView extension = dot < 0 ? QStringView() : QStringView(name).sliced(dot + 1);
    const bool hasExtension = !extension.isEmpty() && extension.size() <= 5
        && std::all_of(extension.begin(), extension.end(), [](QChar c) { return c.isLetterOrNumber(); });
    return !hasExtension || FilenameParser::isVideoName(name);
}

} // namespace

QSet<QString> LibraryScanner::defaultExcludedFolderNames()
{
    return { QStringLiteral("sample"), QStringLiteral("samples"), QStringLiteral("extras"), QStringLiteral("extra"),
        QStringLiteral("bonus"), QStringLiteral("featurettes"), QStringLiteral("trailers"), QStringLiteral("trailer"),
        QStringLiteral("subs"), QStringLiteral("sub"), QStringLiteral("subtitles"), QStringLiteral("sous-titres"),
        QStringLiteral("proof"), QStringLiteral("screens"), QStringLiteral("artwork"), QStringLiteral("@eadir") };
}

LibraryReconciler::NameReading LibraryScanner::namesForReconciler()
{
    const auto film = [](const QString& fileName) {
        const ParsedName reading = FilenameParser::parse(fileName);
        return std::pair(reading.title, reading.year ? std::optional<qint64>(*reading.year) : std::nullopt);
    };
    return { film, &EpisodeNumbering::namedEpisode };
}

Result<ScanReport, ScanError> LibraryScanner::scan(
    const std::optional<QString>& moviesRoot, const std::optional<QString>& seriesRoot, const Progress& progress) const
{
    QElapsedTimer clock;
    clock.start();
    if (!moviesRoot && !seriesRoot)
        return ScanError { ScanError::Kind::noFolderConfigured };
    // One file must never belong to a film and a series at once.
    if (moviesRoot && seriesRoot && MediaFolders::foldersOverlap(*moviesRoot, *seriesRoot))
        return ScanError { ScanError::Kind::foldersOverlap, *moviesRoot, *seriesRoot };

    // The walks know the library folders, to leave a link into one to that folder's own walk.
    LibraryScanner walker(*this);
    for (const std::optional<QString>& root : { moviesRoot, seriesRoot }) {
        if (root && MediaFolders::isAvailable(*root))
            walker.m_libraryFolders.append(FolderVisits::realPath(*root));
    }
    ScanReport report;
    const auto walk = [&](const std::optional<QString>& root, MediaKind kind, const QString& progressText) {
        if (!root)
            return;
        if (!MediaFolders::isAvailable(*root)) {
            report.unavailableFolders.append({ kind, *root });
            return;
        }
        if (progress)
            progress(progressText);
        report.media += kind == MediaKind::movie ? walker.scanMovies(*root, report) : walker.scanSeries(*root, report);
        report.scannedKinds.insert(kind);
    };
    walk(moviesRoot, MediaKind::movie, QStringLiteral("Analyse des films…"));
    walk(seriesRoot, MediaKind::series, QStringLiteral("Analyse des séries…"));
    if (stopping()) {
        qCInfo(lcScanner).noquote()
            << QStringLiteral("Scan interrompu au bout de %1 s").arg(double(clock.nsecsElapsed()) / 1e9, 0, 'f', 2);
        return ScanError { ScanError::Kind::stopped };
    }

    for (const ScannedMedia& media : std::as_const(report.media))
        report.filesFound += int(media.files.size());
    report.unreadableVideos = int(std::count_if(report.warnings.cbegin(), report.warnings.cend(),
        [](const QString& warning) { return warning.startsWith(unreadableVideo()); }));
    report.duration = double(clock.nsecsElapsed()) / 1e9;
    qCInfo(lcScanner).noquote() << QStringLiteral("Scan terminé: %1, %2 en %3s")
                                       .arg(FrenchCount::counted(report.media.size(), u"œuvre"),
                                           FrenchCount::counted(report.filesFound, u"fichier"))
                                       .arg(report.duration, 0, 'f', 2);
    return report;
}

bool LibraryScanner::isExcluded(const QString& folderName) const
{
    return FolderRoles::isExtrasFolder(folderName, excludedFolderNames);
}

QList<DirectoryEntry> LibraryScanner::entries(const QString& folder) const
{
    if (stopping())
        return {};
    FolderVisits visits;
    return foldersAndRegularFiles(visits.toRead(folder, DirectoryListing::entries(folder), m_libraryFolders));
}

QList<DirectoryEntry> LibraryScanner::entries(const QString& folder, Gathered& gathered) const
{
    if (stopping())
        return {};
    DirectoryListing::Listing listing = DirectoryListing::listing(folder);
    const auto shown = [&gathered](const QString& path) {
        return path.size() > gathered.root.size() ? path.sliced(gathered.root.size() + 1) : path;
    };
    if (!listing.readable)
        gathered.warnings.append(QStringLiteral("Ignoré (dossier illisible) : ") + shown(folder));
    // A path made of such a name would name no file: the video could be neither played nor renamed.
    for (const DirectoryEntry& entry : std::as_const(listing.unreadable)) {
        if (entry.isDirectory)
            gathered.warnings.append(QStringLiteral("Ignoré (nom de dossier illisible) : ") + shown(entry.path));
        else if (FilenameParser::isVideoName(entry.name))
            gathered.warnings.append(unreadableVideo() + shown(entry.path));
    }
    for (const DirectoryEntry& link : std::as_const(listing.brokenLinks)) {
        if (mayBeFolderOrVideo(link.name))
            gathered.warnings.append(
                QStringLiteral("Ignoré (lien vers un emplacement introuvable) : ") + shown(link.path));
    }
    return foldersAndRegularFiles(gathered.visits.toRead(folder, std::move(listing.entries), m_libraryFolders));
}
