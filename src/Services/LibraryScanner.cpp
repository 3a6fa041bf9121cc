#include "Services/LibraryScanner.h"

#include "Models/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

const QStringList MovieFolderNames = {
    QStringLiteral("Films"), QStringLiteral("films"), QStringLiteral("FILMS"),
    QStringLiteral("Movies"), QStringLiteral("movies")};
const QStringList SeriesFolderNames = {
    QStringLiteral("Series"), QStringLiteral("series"), QStringLiteral("SERIES"),
    QStringLiteral("Séries"), QStringLiteral("séries"), QStringLiteral("SÉRIES"),
    QStringLiteral("TV"), QStringLiteral("Shows")};

/// Every entry name of the folder, hidden ones included, in the file system's order.
std::optional<QStringList> entryNames(const QString& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return std::nullopt;
    QStringList names;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return std::nullopt;
        names.append(QFile::decodeName(QByteArray::fromStdString(it->path().filename().string())));
    }
    if (error)
        return std::nullopt;
    return names;
}

/// The listed name that matches a candidate: exact (canonically equal) names in candidate order
/// first, then listed names in listing order that equal a candidate ignoring case. The listed
/// spelling is returned so that the path exists on a file system that does not normalise names.
std::optional<QString> findFolder(const QStringList& listed, const QStringList& candidates)
{
    QStringList composed;
    for (const QString& name : listed)
        composed.append(Text::composed(name));
    for (const QString& candidate : candidates) {
        if (const qsizetype at = composed.indexOf(candidate); at >= 0)
            return listed.at(at);
    }
    for (qsizetype i = 0; i < listed.size(); ++i) {
        for (const QString& candidate : candidates) {
            if (composed.at(i).compare(candidate, Qt::CaseInsensitive) == 0)
                return listed.at(i);
        }
    }
    return std::nullopt;
}

} // namespace

Result<LibraryScanner::Subfolders, ScanError> LibraryScanner::resolveSubfolders(const QString& root)
{
    if (!QFileInfo(root).isDir())
        return ScanError{ScanError::Kind::rootMissing, root};
    const std::optional<QStringList> listed = entryNames(root);
    if (!listed)
        return ScanError{ScanError::Kind::notReadable, root};
    const std::optional<QString> movies = findFolder(*listed, MovieFolderNames);
    if (!movies)
        return ScanError{ScanError::Kind::subfolderMissing, QStringLiteral("Films")};
    const std::optional<QString> series = findFolder(*listed, SeriesFolderNames);
    if (!series)
        return ScanError{ScanError::Kind::subfolderMissing, QStringLiteral("Series")};
    const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return Subfolders{base + *movies, base + *series};
}
