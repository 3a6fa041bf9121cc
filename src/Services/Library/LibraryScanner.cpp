/*
 * Runs one scan of the film and series folders and lists single folders for it. The scan refuses
 * missing or overlapping roots, then walks films and series in turn into one report, both walks
 * sharing a fresh FolderVisits held by a copy of the scanner. Folder content passes through the
 * two entries methods: one only looks, the other also gathers warnings and records the places it
 * could not reach. A requested stop makes both return nothing, so the scan then ends in an error
 * rather than a partial report.
 */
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

/// "Ignoré (why) : shown".
QString ignoredWarning(QStringView why, const QString& shown)
{
    return QStringLiteral("Ignoré (%1) : %2").arg(why, shown);
}

/// A path as the user is told of it: from the folder below `root` on.
QString shownFromRoot(const QString& root, const QString& path)
{
    // The extra 1 skips the separator, so the root must come without a trailing slash and the path
    // must lie below it: with "/films", "/films/Heat/a.mkv" becomes "Heat/a.mkv". The root itself
    // is shown whole.
    return path.size() > root.size() ? path.sliced(root.size() + 1) : path;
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
    // In "Mr. Nobody (2009)" the text after the dot is too long and holds spaces, so it counts as
    // no extension and the link is told of. "poster.jpg" has a real extension that is no video's,
    // so it is not.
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
    // Captures nothing, so the reading outlives any scanner. A name without a year gives an empty
    // optional, never a zero.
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

    // The walks know the library folders, to leave a link into one to that folder's own walk, and
    // share one record of what they read.
    QStringList libraryFolders;
    for (const std::optional<QString>& root : { moviesRoot, seriesRoot }) {
        if (root && MediaFolders::isAvailable(*root))
            libraryFolders.append(FolderVisits::realPath(*root));
    }
    // This method is const and may not replace its own record, so a copy with the same settings
    // does the walking. Each scan thus starts with an empty record and leaves this scanner's
    // untouched.
    LibraryScanner walker(*this);
    walker.m_visits = std::make_shared<FolderVisits>(libraryFolders);
    ScanReport report;
    const auto walk = [&](const std::optional<QString>& root, MediaKind kind, const QString& progressText) {
        if (!root)
            return;
        // An unavailable folder is no error: it is reported, and its kind stays out of
        // scannedKinds, which tells it apart from a folder that was read and found empty.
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
    // Must come before the report is returned: once stopped, folders list as empty, and titles
    // still on disk would be missing from it.
    if (stopping()) {
        qCInfo(lcScanner).noquote()
            << QStringLiteral("Scan interrompu au bout de %1 s").arg(double(clock.nsecsElapsed()) / 1e9, 0, 'f', 2);
        return ScanError { ScanError::Kind::stopped };
    }

    // Read only after both walks, since either may add to the shared record.
    report.unreachedFolders = walker.m_visits->unreachedPaths();
    for (const ScannedMedia& media : std::as_const(report.media))
        report.filesFound += int(media.files.size());
    // Counts by the opening words, which noteUnread takes from the same function; a warning on an
    // unreadable folder name opens differently and is not counted.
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

// For looking ahead, as holdsTitles does: it adds no warning, even when the folder could not be
// read whole.
QList<DirectoryEntry> LibraryScanner::entries(const QString& folder) const
{
    if (stopping())
        return {};
    return foldersAndRegularFiles(m_visits->toLook(folder, DirectoryListing::entries(folder)).entries);
}

QList<DirectoryEntry> LibraryScanner::entries(const QString& folder, Gathered& gathered) const
{
    if (stopping())
        return {};
    DirectoryListing::Listing listing = DirectoryListing::listing(folder, m_visits->listedAs(folder));
    noteUnread(folder, listing, gathered);
    // Only the entries are moved out of the listing; its broken links are still needed below.
    FolderVisits::Reading reading = m_visits->toRead(gathered.walk, folder, std::move(listing.entries));
    // Links found here to lead nowhere join those the listing already found, so both are handled
    // alike below. A fate other than nowhere or loop is told as a link to a system folder.
    for (const auto& [link, fate] : std::as_const(reading.leftLinks)) {
        if (fate == FolderVisits::LinkFate::nowhere)
            listing.brokenLinks.append(link);
        else
            gathered.warnings.append(ignoredWarning(fate == FolderVisits::LinkFate::loop ? u"lien en boucle"
                                                                                  : u"lien vers un dossier du système",
                shownFromRoot(gathered.root, link.path)));
    }
    for (const DirectoryEntry& link : std::as_const(listing.brokenLinks)) {
        // Recorded before the name is judged, so a broken link that gets no warning still counts
        // as unreached.
        m_visits->unreached(link.path);
        if (mayBeFolderOrVideo(link.name))
            gathered.warnings.append(
                ignoredWarning(u"lien vers un emplacement introuvable", shownFromRoot(gathered.root, link.path)));
    }
    return foldersAndRegularFiles(std::move(reading.entries));
}

void LibraryScanner::noteUnread(
    const QString& folder, const DirectoryListing::Listing& listing, Gathered& gathered) const
{
    using State = DirectoryListing::Listing::State;
    // Every state but whole marks the folder as unreached; only the wording of the warning depends
    // on which state it is.
    if (listing.state != State::whole)
        m_visits->unreached(folder);
    if (listing.state == State::partial)
        gathered.warnings.append(ignoredWarning(u"dossier illisible", shownFromRoot(gathered.root, folder)));
    else if (listing.state != State::whole)
        gathered.warnings.append(ignoredWarning(u"dossier changé pendant l'analyse", shownFromRoot(gathered.root, folder)));
    // A path made of such a name would name no file: the video could be neither played nor renamed.
    for (const DirectoryEntry& entry : listing.unreadable) {
        // An unreadable name that is neither a folder's nor a video's is passed over silently.
        if (entry.isDirectory)
            gathered.warnings.append(ignoredWarning(u"nom de dossier illisible", shownFromRoot(gathered.root, entry.path)));
        else if (FilenameParser::isVideoName(entry.name))
            gathered.warnings.append(unreadableVideo() + shownFromRoot(gathered.root, entry.path));
    }
}

// Expects `walks` to run parallel to `entries`, one result per entry at the same index. The new
// result replaces the old one whole, so titles and warnings from the first pass are not doubled.
void LibraryScanner::walkOvertakenAgain(MediaKind kind, const QList<DirectoryEntry>& entries,
    QList<FolderWalk>& walks, const std::function<FolderWalk(const DirectoryEntry&, FolderVisits::Walk)>& walk) const
{
    for (const FolderVisits::Walk overtaken : m_visits->takeOvertaken()) {
        // Walk numbers follow the listing: if the first entry's were 1000, an overtaken 1003 would
        // be entry 3. Numbers outside this listing, and entries that are no folders, are skipped.
        const qsizetype index = qsizetype(overtaken - FolderVisits::walkOf(kind, 0));
        if (index < 0 || index >= entries.size() || !entries.at(index).isDirectory)
            continue;
        qCDebug(lcScanner).noquote() << QStringLiteral("Relu : %1, dont une partie est lue ailleurs").arg(entries.at(index).path);
        walks[index] = walk(entries.at(index), overtaken);
    }
}
