#include "Services/Library/LibraryScanner.h"

#include "Models/FrenchCount.h"
#include "Models/Media.h"
#include "Models/Text.h"
#include "Persistence/MediaFolders.h"
#include "Platform/InParallel.h"
#include "Platform/LogCategories.h"
#include "Services/Library/FilenameParser.h"

#include <QElapsedTimer>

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

    for (const ScannedMedia& media : std::as_const(report.media))
        report.filesFound += int(media.files.size());
    report.duration = double(clock.nsecsElapsed()) / 1e9;
    qCInfo(lcScanner).noquote() << QStringLiteral("Scan terminé: %1, %2 en %3s")
                                       .arg(FrenchCount::counted(report.media.size(), u"œuvre"),
                                           FrenchCount::counted(report.filesFound, u"fichier"))
                                       .arg(report.duration, 0, 'f', 2);
    return report;
}

bool LibraryScanner::isVideoName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && FilenameParser::videoExtensions().contains(name.mid(dot + 1).toLower());
}

bool LibraryScanner::isExcluded(const QString& folderName) const
{
    return excludedFolderNames.contains(Text::composed(folderName.toLower()));
}

// ---- Films ----

QList<ScannedMedia> LibraryScanner::scanMovies(const QString& root, ScanReport& report) const
{
    const QList<DirectoryEntry> entries = DirectoryListing::entries(root);
    // Film folders share nothing: each is walked and its names read on its own.
    const QList<QList<ScannedMedia>> inFolders = InParallel::map(entries,
        [this](const DirectoryEntry& entry) { return entry.isDirectory ? moviesIn(entry) : QList<ScannedMedia>(); });
    QList<ScannedMedia> films;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const DirectoryEntry& entry = entries.at(index);
        if (entry.isDirectory) {
            films += inFolders.at(index);
            continue;
        }
        if (!isVideoName(entry.name))
            continue;
        if (entry.size < minimumFileSize) {
            report.warnings.append(QStringLiteral("Ignoré (trop petit) : ") + entry.name);
            continue;
        }
        const ParsedName parsed = FilenameParser::parse(entry.name);
        if (parsed.isSample)
            continue;
        films.append({ MediaKind::movie, entry.path, parsed.title, parsed.year,
            { ScannedFile { entry.path, entry.size, entry.modifiedAt } }, parsed.tags });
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
    for (const DirectoryEntry& entry : DirectoryListing::entries(folder)) {
        if (entry.isDirectory) {
            if (!isExcluded(entry.name))
                files += videoFiles(entry.path);
        } else if (isVideoName(entry.name)) {
            files.append(ScannedFile { entry.path, entry.size, entry.modifiedAt });
        }
    }
    return files;
}

QList<ScannedMedia> LibraryScanner::moviesFromFolder(
    const DirectoryEntry& folder, const QList<ScannedFile>& files) const
{
    const ParsedName folderReading = FilenameParser::parse(folder.name);

    QList<ScannedFile> candidates;
    for (const ScannedFile& file : files) {
        if (file.size >= minimumFileSize)
            candidates.append(file);
    }
    if (candidates.isEmpty())
        candidates = files;

    QList<ParsedName> readings;
    for (const ScannedFile& file : std::as_const(candidates))
        readings.append(FilenameParser::parse(file.fileName()));
    const bool alternateMode = candidates.size() > 2
        && std::all_of(readings.cbegin(), readings.cend(),
            [&](const auto& r) { return r.title == readings.first().title && r.alternateTitle.has_value(); });

    struct Group
    {
        ParsedName reading;
        QList<ScannedFile> files;
    };
    QList<QString> keys;
    QHash<QString, Group> groups;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        ParsedName reading = readings[i];
        if (alternateMode && Text::characterCount(*reading.alternateTitle) >= 2)
            reading.title = *reading.alternateTitle;
        if (reading.isSample)
            continue;
        const QString title = Text::characterCount(reading.title) >= 2 ? reading.title : folderReading.title;
        const int year = reading.year.value_or(folderReading.year.value_or(0));
        const QString key = Media::sortKey(title) + QLatin1Char('|') + QString::number(year);
        if (!groups.contains(key)) {
            keys.append(key);
            groups.insert(key, Group { reading, {} });
        }
        groups[key].files.append(candidates[i]);
    }

    const auto largest = [](const QList<ScannedFile>& group) {
        return *std::max_element(
            group.cbegin(), group.cend(), [](const ScannedFile& a, const ScannedFile& b) { return a.size < b.size; });
    };
    QList<ScannedMedia> films;
    if (keys.size() == 1) {
        const Group& group = groups[keys.first()];
        const bool folderTitle = !alternateMode && Text::characterCount(folderReading.title) >= 2;
        films.append({ MediaKind::movie, folder.path, folderTitle ? folderReading.title : group.reading.title,
            folderReading.year ? folderReading.year : group.reading.year, { largest(group.files) },
            group.reading.tags.isEmpty() ? folderReading.tags : group.reading.tags });
        return films;
    }
    for (const QString& key : std::as_const(keys)) {
        const Group& group = groups[key];
        const ScannedFile file = largest(group.files);
        films.append({ MediaKind::movie, file.url, group.reading.title,
            group.reading.year ? group.reading.year : folderReading.year, { file }, group.reading.tags });
    }
    return films;
}
