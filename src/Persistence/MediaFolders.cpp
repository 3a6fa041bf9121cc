/*
 * Finds the film and series folders of a root by matching its entries against fixed name lists,
 * and checks folders for access and overlap. The root is listed once and searched twice, films
 * first, so a root lacking both reports the film folder. Names are compared through Text::composed
 * on both sides, while overlap is judged on resolved paths.
 */
#include "Persistence/MediaFolders.h"

#include "Models/Text.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {

// The order is a preference: if both "Films" and "Movies" exist, "Films" is taken.
const QStringList MovieFolderNames = { QStringLiteral("Films"), QStringLiteral("films"), QStringLiteral("FILMS"),
    QStringLiteral("Movies"), QStringLiteral("movies") };
const QStringList SeriesFolderNames
    = { QStringLiteral("Series"), QStringLiteral("series"), QStringLiteral("SERIES"), QStringLiteral("Séries"),
          QStringLiteral("séries"), QStringLiteral("SÉRIES"), QStringLiteral("TV"), QStringLiteral("Shows") };

// Exact names first, candidates in their order; then listed names, as spelled, ignoring case.
std::optional<QString> findSubfolder(const QStringList& listed, const QStringList& candidates)
{
    // Candidates form the outer loop so that their order decides, not the order of the listing.
    for (const QString& candidate : candidates) {
        for (const QString& name : listed) {
            if (Text::composed(name) == Text::composed(candidate))
                return name;
        }
    }
    // The loops are swapped here, so the first listed entry wins. "FiLmS" fails the exact pass and
    // matches "Films" here; the entry's own spelling is returned because the path is built from
    // it.
    for (const QString& name : listed) {
        for (const QString& candidate : candidates) {
            if (Text::composed(name).compare(Text::composed(candidate), Qt::CaseInsensitive) == 0)
                return name;
        }
    }
    return std::nullopt;
}

// The added slash keeps siblings apart: "/media/Films 2" starts with "/media/Films" but is not
// inside it.
bool contains(const QString& outer, const QString& inner)
{
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

/// Where a folder really is: links resolved, when it exists.
QString resolvedFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QString resolved = info.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist; the cleaned absolute path then
    // stands in, so such folders can still be compared.
    return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}

} // namespace

namespace MediaFolders {

Result<Subfolders, ScanError> resolveSubfolders(const QString& root)
{
    if (!QFileInfo(root).isDir())
        return ScanError { ScanError::Kind::rootMissing, root };
    QDir folder(root);
    if (!folder.isReadable())
        return ScanError { ScanError::Kind::notReadable, root };
    // The listing is unsorted, so the case-insensitive pass has no fixed preference between
    // several matches.
    const QStringList listed
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    const auto movies = findSubfolder(listed, MovieFolderNames);
    if (!movies)
        return ScanError { ScanError::Kind::subfolderMissing, QStringLiteral("Films") };
    const auto series = findSubfolder(listed, SeriesFolderNames);
    if (!series)
        return ScanError { ScanError::Kind::subfolderMissing, QStringLiteral("Series") };
    return Subfolders { folder.filePath(*movies), folder.filePath(*series) };
}

bool isAvailable(const QString& folder)
{
    const QFileInfo info(folder);
    // access() asks the system about the process's real user, and encodeName() gives it the path
    // in the file system's encoding.
    return info.isDir() && ::access(QFile::encodeName(folder).constData(), R_OK) == 0;
}

bool foldersOverlap(const QString& a, const QString& b)
{
    const QString first = resolvedFolder(a);
    const QString second = resolvedFolder(b);
    return contains(first, second) || contains(second, first);
}

} // namespace MediaFolders
