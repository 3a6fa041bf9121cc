/*
 * Decides which files of a film its title keeps and which are set aside, and finds the folder that
 * belongs to each film alone. Files whose names give a part are grouped by a key drawn from those
 * names, each group is reduced to one file per part, and the fullest group is weighed by size
 * against the largest file without a part. Nothing is remembered between calls, and choosing a
 * largest file needs a list that is not empty.
 */
#include "Services/Library/FilmCopies.h"

#include "Services/Library/FilenameParser.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <numeric>

namespace FilmCopies {

namespace {

/// The first met among the largest.
ScannedFile largestFilmFile(const QList<FilmFile>& films)
{
    return std::max_element(films.cbegin(), films.cend(), [](const FilmFile& a, const FilmFile& b) {
        return a.file.size < b.file.size;
    })->file;
}

/// The folders between `folder` and the file at `path`, outermost first.
QStringList foldersBetween(const QString& folder, const QString& path)
{
    QStringList folders;
    // The search starts past the slash that follows `folder`, so `folder` itself is not listed:
    // "/films" and "/films/SF/Heat/a.mkv" give "/films/SF" and "/films/SF/Heat". A file directly
    // in `folder` gives none.
    for (qsizetype slash = path.indexOf(u'/', folder.size() + 1); slash >= 0; slash = path.indexOf(u'/', slash + 1))
        folders.append(path.first(slash));
    return folders;
}

/// The files of `films` that `kept` does not hold, in their order.
QList<ScannedFile> leftOutOf(const QList<FilmFile>& films, const QList<ScannedFile>& kept)
{
    QList<ScannedFile> leftOut;
    for (const FilmFile& film : films) {
        // URLs are compared because `partFiles` may have changed the part of a kept copy.
        const bool isKept = std::any_of(
            kept.cbegin(), kept.cend(), [&film](const ScannedFile& file) { return file.url == film.file.url; });
        if (!isKept)
            leftOut.append(film.file);
    }
    return leftOut;
}

// Files are of one release when their names hold the same words besides their title and their part, and
// the same container; a DVD's parts when they are of one title set ("VTS_01_1.VOB", "VTS_01_2.VOB").
QString releaseKey(const QString& fileName)
{
    if (const std::optional<FilenameParser::DvdTitleFile> dvd = FilenameParser::dvdTitleFile(fileName))
        return QStringLiteral("vts %1.vob").arg(dvd->titleSet);
    QStringList words = FilenameParser::releaseWords(fileName);
    // Sorted so that the same words in another order give the same key.
    words.sort();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return words.join(QLatin1Char(' ')) + QLatin1Char('.') + (dot < 0 ? QString() : fileName.sliced(dot + 1).toLower());
}

// The parts of one film come from one release, whose cut points they share.
QList<ReleaseParts> partReleases(const QList<FilmFile>& films)
{
    // A key and its release share one index, so both lists must grow together.
    QStringList keys;
    QList<ReleaseParts> releases;
    for (const FilmFile& film : films) {
        if (!film.reading.part)
            continue;
        const QString key = releaseKey(film.file.fileName());
        if (!keys.contains(key)) {
            keys.append(key);
            releases.append(ReleaseParts());
        }
        releases[keys.indexOf(key)][*film.reading.part].append(film);
    }
    return releases;
}

qint64 totalSize(const QList<ScannedFile>& files)
{
    // The qint64 start value fixes the type of the sum; a plain 0 would narrow it to int.
    return std::accumulate(
        files.cbegin(), files.cend(), qint64(0), [](qint64 sum, const ScannedFile& file) { return sum + file.size; });
}

/// The parts of the release that names the most of them, the largest first among equals; none when
/// no release names two.
QList<ScannedFile> fullestRelease(const QList<FilmFile>& films)
{
    QList<ScannedFile> fullest;
    for (const ReleaseParts& release : joinedReleases(films)) {
        const QList<ScannedFile> parts = partFiles(release);
        // Both size comparisons are strict, so the first release met wins a full tie.
        if (parts.size() >= 2
            && (parts.size() > fullest.size()
                || (parts.size() == fullest.size() && totalSize(parts) > totalSize(fullest))))
            fullest = parts;
    }
    return fullest;
}

} // namespace

QList<ReleaseParts> joinedReleases(const QList<FilmFile>& films)
{
    QList<ReleaseParts> releases = partReleases(films);
    const bool anyWhole = std::any_of(
        releases.cbegin(), releases.cend(), [](const ReleaseParts& release) { return release.size() >= 2; });
    if (anyWhole || releases.size() < 2)
        return releases;
    // Each release here has a single part. A CD1 in one and a CD2 in another become a map of two
    // parts, while two CD1 become one part with two candidates, which `fullestRelease` then turns
    // down.
    ReleaseParts joined;
    for (const ReleaseParts& release : std::as_const(releases)) {
        for (auto part = release.cbegin(); part != release.cend(); ++part)
            joined[part.key()] += *part;
    }
    return { joined };
}

QList<ScannedFile> partFiles(const ReleaseParts& release)
{
    QList<ScannedFile> files;
    for (auto part = release.cbegin(); part != release.cend(); ++part) {
        files.append(largestFilmFile(*part));
        files.last().part = part.key();
    }
    return files;
}

const ScannedFile& largestOf(const QList<ScannedFile>& files)
{
    return *std::max_element(
        files.cbegin(), files.cend(), [](const ScannedFile& a, const ScannedFile& b) { return a.size < b.size; });
}

TitleFiles titleFiles(const QList<FilmFile>& films)
{
    QList<FilmFile> wholes;
    std::copy_if(films.cbegin(), films.cend(), std::back_inserter(wholes),
        [](const FilmFile& film) { return !film.reading.part; });
    TitleFiles files;
    files.kept = fullestRelease(films);
    // Without two parts to keep, the largest file wins even if it names a part. Otherwise parts of
    // 700 MB each lose to a whole copy of 1400 MB but beat one of 1300.
    if (files.kept.isEmpty())
        files.kept.append(largestFilmFile(films));
    else if (!wholes.isEmpty() && largestFilmFile(wholes).size >= totalSize(files.kept))
        files.kept = { largestFilmFile(wholes) };
    files.leftOut = leftOutOf(films, files.kept);
    return files;
}

TitleFiles largestCopy(const QList<FilmFile>& films)
{
    TitleFiles files;
    files.kept.append(largestFilmFile(films));
    files.leftOut = leftOutOf(films, files.kept);
    return files;
}

QStringList ownFolders(const QString& folder, const QList<QList<FilmFile>>& films)
{
    QHash<QString, int> filmsBelow;
    for (const QList<FilmFile>& film : films) {
        // A set, so that several files of one film in the same folder count as one film.
        QSet<QString> below;
        for (const FilmFile& file : film) {
            for (const QString& inner : foldersBetween(folder, file.file.url))
                below.insert(inner);
        }
        for (const QString& inner : std::as_const(below))
            ++filmsBelow[inner];
    }
    QStringList own;
    for (const QList<FilmFile>& film : films) {
        QString found;
        for (const QString& inner : foldersBetween(folder, film.first().file.url)) {
            if (filmsBelow.value(inner) != 1)
                continue;
            // The closing slash keeps "Heat" from matching files in "Heat 2".
            const QString within = inner + u'/';
            if (std::all_of(film.cbegin(), film.cend(),
                    [&within](const FilmFile& file) { return file.file.url.startsWith(within); }))
                found = inner;
            // The outermost unshared folder settles it: if it misses one of the film's files, so
            // does every folder inside it. A film split over "SF/CD1" and "SF/CD2", with other
            // films in "SF", gets an empty text.
            break;
        }
        own.append(found);
    }
    return own;
}

} // namespace FilmCopies
