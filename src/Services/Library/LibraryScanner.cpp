#include "Services/Library/LibraryScanner.h"

#include "Models/FrenchCount.h"
#include "Models/Media.h"
#include "Models/Text.h"
#include "Persistence/MediaFolders.h"
#include "Platform/InParallel.h"
#include "Platform/LogCategories.h"
#include "Services/Library/FilenameParser.h"

#include <QElapsedTimer>
#include <QMap>

QSet<QString> LibraryScanner::defaultExcludedFolderNames()
{
    return { QStringLiteral("sample"), QStringLiteral("samples"), QStringLiteral("extras"), QStringLiteral("extra"),
        QStringLiteral("bonus"), QStringLiteral("featurettes"), QStringLiteral("trailers"), QStringLiteral("trailer"),
        QStringLiteral("subs"), QStringLiteral("sub"), QStringLiteral("subtitles"), QStringLiteral("sous-titres"),
        QStringLiteral("proof"), QStringLiteral("screens"), QStringLiteral("artwork"), QStringLiteral("@eadir") };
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
        report.media += kind == MediaKind::movie ? scanMovies(*root, report) : scanSeries(*root, report);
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
    report.duration = double(clock.nsecsElapsed()) / 1e9;
    qCInfo(lcScanner).noquote() << QStringLiteral("Scan terminé: %1, %2 en %3s")
                                       .arg(FrenchCount::counted(report.media.size(), u"œuvre"),
                                           FrenchCount::counted(report.filesFound, u"fichier"))
                                       .arg(report.duration, 0, 'f', 2);
    return report;
}

bool LibraryScanner::isExcluded(const QString& folderName) const
{
    return excludedFolderNames.contains(Text::composed(folderName.toLower()));
}

QList<DirectoryEntry> LibraryScanner::entries(const QString& folder) const
{
    return stopping() ? QList<DirectoryEntry>() : DirectoryListing::entries(folder);
}

// ---- Films ----

namespace {

/// A film file with what its name says.
struct FilmFile
{
    ScannedFile file;
    ParsedName reading;
};

/// The first met among the largest.
ScannedFile largestFile(const QList<FilmFile>& films)
{
    return std::max_element(films.cbegin(), films.cend(), [](const FilmFile& a, const FilmFile& b) {
        return a.file.size < b.file.size;
    })->file;
}

/// The files a film keeps: when they name two parts or more, the largest of each part in the order
/// of the parts; otherwise the largest alone (another encode of the same film is not recorded).
QList<ScannedFile> filmFiles(const QList<FilmFile>& films)
{
    QMap<int, QList<FilmFile>> parts;
    for (const FilmFile& film : films) {
        if (film.reading.part)
            parts[*film.reading.part].append(film);
    }
    if (parts.size() < 2)
        return { largestFile(films) };
    QList<ScannedFile> kept;
    for (const QList<FilmFile>& part : std::as_const(parts))
        kept.append(largestFile(part));
    return kept;
}

/// Files of one title, in the order their keys first came.
struct FilmGroups
{
    QStringList keys;
    QHash<QString, QList<FilmFile>> files;

    void add(const QString& key, const FilmFile& film)
    {
        if (!files.contains(key))
            keys.append(key);
        files[key].append(film);
    }
};

ScannedMedia filmOf(const FilmFile& film)
{
    return { MediaKind::movie, film.file.url, film.reading.title, film.reading.year, { film.file }, film.reading.tags };
}

// Each file lying in the film folder is a title of its own, but the parts of one film are one: the
// films by the path of the first of their files. A whole encode beside the parts, or another copy
// of a part, stays a title of its own.
QHash<QString, ScannedMedia> looseMovies(const QList<FilmFile>& loose)
{
    const auto keyOf = [](const ParsedName& reading) {
        return Media::sortKey(reading.title) + QLatin1Char('|') + QString::number(reading.year.value_or(0));
    };
    FilmGroups groups;
    for (const FilmFile& film : loose)
        groups.add(keyOf(film.reading), film);
    QHash<QString, ScannedMedia> films;
    for (const QString& key : std::as_const(groups.keys)) {
        const QList<FilmFile>& group = groups.files.value(key);
        const QList<ScannedFile> parts = filmFiles(group);
        QList<FilmFile> partFiles;
        for (const FilmFile& film : group) {
            if (parts.size() >= 2 && parts.contains(film.file))
                partFiles.append(film);
            else
                films.insert(film.file.url, filmOf(film));
        }
        if (partFiles.isEmpty())
            continue;
        const ParsedName& first = partFiles.first().reading;
        films.insert(partFiles.first().file.url,
            { MediaKind::movie, largestFile(partFiles).url, first.title, first.year, parts, first.tags });
    }
    return films;
}

/// The files a folder's films are read from: those of the minimum size or more, or all of them when
/// none is that large; their names read until `stopping` says so.
QList<FilmFile> filmCandidates(
    const QList<ScannedFile>& files, qint64 minimumFileSize, const StopSwitch::Stopped& stopping)
{
    QList<FilmFile> candidates;
    for (const ScannedFile& file : files) {
        if (file.size >= minimumFileSize)
            candidates.append({ file, {} });
    }
    if (candidates.isEmpty()) {
        for (const ScannedFile& file : files)
            candidates.append({ file, {} });
    }
    for (FilmFile& candidate : candidates) {
        if (stopping())
            break;
        candidate.reading = FilenameParser::parse(candidate.file.fileName());
    }
    return candidates;
}

QList<ScannedMedia> filmsOfGroups(
    const DirectoryEntry& folder, const ParsedName& folderReading, const FilmGroups& groups, bool alternateMode)
{
    QList<ScannedMedia> films;
    if (groups.keys.size() == 1) {
        const QList<FilmFile>& group = groups.files.value(groups.keys.first());
        const ParsedName& reading = group.first().reading;
        const bool folderTitle = !alternateMode && Text::characterCount(folderReading.title) >= 2;
        films.append({ MediaKind::movie, folder.path, folderTitle ? folderReading.title : reading.title,
            folderReading.year ? folderReading.year : reading.year, filmFiles(group),
            reading.tags.isEmpty() ? folderReading.tags : reading.tags });
        return films;
    }
    for (const QString& key : groups.keys) {
        const QList<FilmFile>& group = groups.files.value(key);
        const ParsedName& reading = group.first().reading;
        films.append({ MediaKind::movie, largestFile(group).url, reading.title,
            reading.year ? reading.year : folderReading.year, filmFiles(group), reading.tags });
    }
    return films;
}

} // namespace

QList<ScannedMedia> LibraryScanner::scanMovies(const QString& root, ScanReport& report) const
{
    const QList<DirectoryEntry> entries = this->entries(root);
    // Film folders share nothing: each is walked and its names read on its own.
    const QList<QList<ScannedMedia>> inFolders = InParallel::map(entries,
        [this](const DirectoryEntry& entry) { return entry.isDirectory ? moviesIn(entry) : QList<ScannedMedia>(); });
    QList<FilmFile> looseFiles;
    for (const DirectoryEntry& entry : entries) {
        if (stopping())
            break;
        if (entry.isDirectory || !FilenameParser::isVideoName(entry.name))
            continue;
        if (entry.size < minimumFileSize) {
            report.warnings.append(QStringLiteral("Ignoré (trop petit) : ") + entry.name);
            continue;
        }
        ParsedName parsed = FilenameParser::parse(entry.name);
        if (!parsed.isSample)
            looseFiles.append({ ScannedFile { entry.path, entry.size, entry.modifiedAt }, std::move(parsed) });
    }
    if (stopping())
        return {}; // what was read so far goes unused
    const QHash<QString, ScannedMedia> loose = looseMovies(looseFiles);
    QList<ScannedMedia> films;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const DirectoryEntry& entry = entries.at(index);
        if (entry.isDirectory)
            films += inFolders.at(index);
        else if (const auto film = loose.constFind(entry.path); film != loose.cend())
            films.append(*film);
    }
    return films;
}

QList<ScannedMedia> LibraryScanner::moviesIn(const DirectoryEntry& folder) const
{
    const QList<ScannedFile> files = videoFiles(folder.path);
    return files.isEmpty() ? QList<ScannedMedia>() : moviesFromFolder(folder, files);
}

QList<ScannedFile> LibraryScanner::videoFiles(const QString& folder) const
{
    QList<ScannedFile> files;
    for (const DirectoryEntry& entry : entries(folder)) {
        if (entry.isDirectory) {
            if (!isExcluded(entry.name))
                files += videoFiles(entry.path);
        } else if (FilenameParser::isVideoName(entry.name)) {
            files.append(ScannedFile { entry.path, entry.size, entry.modifiedAt });
        }
    }
    return files;
}

QList<ScannedMedia> LibraryScanner::moviesFromFolder(
    const DirectoryEntry& folder, const QList<ScannedFile>& files) const
{
    const ParsedName folderReading = FilenameParser::parse(folder.name);
    QList<FilmFile> candidates = filmCandidates(files, minimumFileSize, [this] { return stopping(); });
    const bool alternateMode
        = candidates.size() > 2 && std::all_of(candidates.cbegin(), candidates.cend(), [&](const FilmFile& film) {
              return film.reading.title == candidates.first().reading.title && film.reading.alternateTitle.has_value();
          });
    const auto titleOf = [&folderReading](const ParsedName& reading) {
        return Text::characterCount(reading.title) >= 2 ? reading.title : folderReading.title;
    };
    const auto keyOf = [&](const ParsedName& reading) {
        return Media::sortKey(titleOf(reading)) + QLatin1Char('|')
            + QString::number(reading.year.value_or(folderReading.year.value_or(0)));
    };
    if (alternateMode) {
        for (FilmFile& film : candidates) {
            if (Text::characterCount(*film.reading.alternateTitle) >= 2)
                film.reading.title = *film.reading.alternateTitle;
        }
    }
    FilmGroups groups;
    for (const FilmFile& film : std::as_const(candidates)) {
        if (!film.reading.isSample)
            groups.add(keyOf(film.reading), film);
    }
    return filmsOfGroups(folder, folderReading, groups, alternateMode);
}
