// The library folders: paths and bookmarks of the root, films and series folders.
#include "Persistence/AppSettings.h"
#include "Persistence/MediaFolders.h"
#include "Persistence/SettingsKeys.h"
#include "Platform/FolderBookmark.h"
#include "Platform/UserDefaults.h"

#include <QDir>

namespace K = SettingsKeys;

namespace {

// Keeps the root, films and series folders in step between memory, the stored settings and
// listeners. Each setter goes through storeOptional, which skips equal values, writes or removes
// the key and then emits signals. Choosing a folder turns its URL into a cleaned local path, then
// stores that path and a bookmark made from it. Reading back for use prefers the bookmark and
// falls back to the path. A root on its own does not count as having library folders; only a films
// or series path does.
QUrl folderURL(const std::optional<QString>& path)
{
    return path && !path->isEmpty() ? QUrl::fromLocalFile(*path) : QUrl();
}

std::optional<QString> pathOf(const QUrl& folder)
{
    // Rejects URLs without the file scheme as well as empty paths, so callers can treat nullopt as
    // "leave the settings alone".
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty())
        return std::nullopt;
    // Cleaning gives one spelling per path, so "/media/x/../Films/" is stored as "/media/Films"
    // and choosing it again compares equal in storeOptional.
    return QDir::cleanPath(folder.toLocalFile());
}

} // namespace

template <typename T>
void AppSettings::storeOptional(
    std::optional<T>& field, const std::optional<T>& value, const QString& key, Signal changed)
{
    if (field == value)
        return;
    // Must be read before the field changes, since hasLibraryFolders looks at the same members;
    // taken later, the comparison at the end would find no difference.
    const bool hadFolders = hasLibraryFolders();
    field = value;
    // No value removes the key instead of storing an empty one, so absence survives a restart.
    if (!value)
        m_defaults.remove(key);
    else if constexpr (std::is_same_v<T, QByteArray>)
        m_defaults.setData(key, *value);
    else
        m_defaults.setValue(key, *value);
    // Emitted after both the field and the store are updated, so a directly connected slot reads
    // the new value.
    Q_EMIT(this->*changed)();
    // Fires only when the answer flips between no folder and at least one. Setting films first
    // emits it; adding series, or moving films from "/a" to "/b", does not.
    if (hadFolders != hasLibraryFolders())
        Q_EMIT libraryFoldersChanged();
}

// clang-format off
void AppSettings::setLibraryRootPath(const std::optional<QString>& path) { storeOptional(m_libraryRootPath, path, K::libraryRootPath, &AppSettings::libraryRootPathChanged); }
void AppSettings::setMoviesFolderPath(const std::optional<QString>& path) { storeOptional(m_moviesFolderPath, path, K::moviesFolderPath, &AppSettings::moviesFolderPathChanged); }
void AppSettings::setSeriesFolderPath(const std::optional<QString>& path) { storeOptional(m_seriesFolderPath, path, K::seriesFolderPath, &AppSettings::seriesFolderPathChanged); }
void AppSettings::setLibraryBookmark(const std::optional<QByteArray>& bookmark) { storeOptional(m_libraryBookmark, bookmark, K::libraryBookmark, &AppSettings::libraryBookmarkChanged); }
void AppSettings::setMoviesBookmark(const std::optional<QByteArray>& bookmark) { storeOptional(m_moviesBookmark, bookmark, K::moviesBookmark, &AppSettings::moviesBookmarkChanged); }
void AppSettings::setSeriesBookmark(const std::optional<QByteArray>& bookmark) { storeOptional(m_seriesBookmark, bookmark, K::seriesBookmark, &AppSettings::seriesBookmarkChanged); }
// clang-format on

QUrl AppSettings::libraryRootURL() const
{
    return folderURL(m_libraryRootPath);
}
QUrl AppSettings::moviesFolderURL() const
{
    return folderURL(m_moviesFolderPath);
}
QUrl AppSettings::seriesFolderURL() const
{
    return folderURL(m_seriesFolderPath);
}

bool AppSettings::hasLibraryFolders() const
{
    return !moviesFolderURL().isEmpty() || !seriesFolderURL().isEmpty();
}

bool AppSettings::signedInHere() const
{
    return m_defaults.boolValue(K::signedInHere);
}

void AppSettings::markSignedInHere()
{
    if (!signedInHere())
        m_defaults.setValue(K::signedInHere, true);
}

void AppSettings::setLibraryRoot(const QUrl& folder)
{
    const std::optional<QString> root = pathOf(folder);
    if (!root)
        return;
    // The root is kept even when the subfolder lookup below fails, so these two calls come before
    // it.
    setLibraryRootPath(root);
    setLibraryBookmark(FolderBookmark::create(*root));
    // Without recognisable subfolders the films and series folders stay as they were; the folder
    // picker checks the subfolders itself and tells the user.
    const Result<MediaFolders::Subfolders, ScanError> subfolders = MediaFolders::resolveSubfolders(*root);
    if (!subfolders)
        return;
    setMoviesFolderPath(subfolders->movies);
    setMoviesBookmark(FolderBookmark::create(subfolders->movies));
    setSeriesFolderPath(subfolders->series);
    setSeriesBookmark(FolderBookmark::create(subfolders->series));
}

void AppSettings::storeChosenFolder(const QUrl& folder, void (AppSettings::*setPath)(const std::optional<QString>&),
    void (AppSettings::*setBookmark)(const std::optional<QByteArray>&))
{
    // An unusable URL leaves both path and bookmark untouched, so the pair keeps describing the
    // same earlier choice.
    const std::optional<QString> path = pathOf(folder);
    if (!path)
        return;
    (this->*setPath)(path);
    (this->*setBookmark)(FolderBookmark::create(*path));
}

void AppSettings::setMoviesFolder(const QUrl& folder)
{
    storeChosenFolder(folder, &AppSettings::setMoviesFolderPath, &AppSettings::setMoviesBookmark);
}

void AppSettings::setSeriesFolder(const QUrl& folder)
{
    storeChosenFolder(folder, &AppSettings::setSeriesFolderPath, &AppSettings::setSeriesBookmark);
}

std::optional<QString> AppSettings::resolvedFolder(
    const std::optional<QByteArray>& bookmark, const std::optional<QString>& path) const
{
    // An empty path is treated like a missing one, so callers get either a non-empty fallback or
    // nullopt.
    const std::optional<QString> byPath = path && !path->isEmpty() ? path : std::nullopt;
    if (!bookmark)
        return byPath;
    // A stale bookmark (its folder gone) stays stored and is tried again at the next scan.
    const std::optional<QString> resolved = FolderBookmark::resolve(*bookmark);
    // The bookmark wins when both are usable: if it resolves to "/new/Films" while the stored path
    // is "/old/Films", the result is "/new/Films" and the stored path stays unchanged.
    return resolved ? resolved : byPath;
}

AppSettings::LibraryFolders AppSettings::resolveLibraryBookmarks() const
{
    // There is no access to start here: the folders are reachable as they stand.
    return { resolvedFolder(m_moviesBookmark, m_moviesFolderPath),
        resolvedFolder(m_seriesBookmark, m_seriesFolderPath) };
}

void AppSettings::migrateLegacyRootIfNeeded()
{
    // Runs only while neither folder path is set, so it cannot replace a user's choice. The root
    // check also guarantees that the optional dereferenced below holds a value.
    if (m_moviesFolderPath || m_seriesFolderPath || libraryRootURL().isEmpty())
        return;
    const Result<MediaFolders::Subfolders, ScanError> subfolders = MediaFolders::resolveSubfolders(*m_libraryRootPath);
    // Nothing has been stored at this point, so a later call can try the lookup again.
    if (!subfolders)
        return;
    // Only paths are filled in here; without a bookmark, resolvedFolder uses the path as it is.
    setMoviesFolderPath(subfolders->movies);
    setSeriesFolderPath(subfolders->series);
}
