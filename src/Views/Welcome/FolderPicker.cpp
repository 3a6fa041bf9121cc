/*
 * Lets the user choose the library's folders, either one root holding both subfolders or the films
 * and series folders separately, and suggests where each dialog opens. A choice is checked in full
 * before any setting is written: a refusal fills the alert and leaves the settings alone, while an
 * accepted folder clears the alert, is saved and starts a rescan. Clearing a folder also rescans.
 * Settings and store are set from outside and may be null; without settings, choosing and clearing
 * do nothing.
 */
#include "FolderPicker.h"

#include "Components/SourceBinding.h"
#include "Persistence/MediaFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

FolderPicker::FolderPicker(QObject* parent)
    : QObject(parent)
{
}

void FolderPicker::setSettings(AppSettings* settings)
{
    const bool moved = rebindSource(this, m_settings, settings, [this](AppSettings* source) {
        // All three paths feed the suggested starting folders, so a change to one of them makes
        // QML ask for the starts again.
        for (const auto signal : { &AppSettings::libraryRootPathChanged, &AppSettings::moviesFolderPathChanged,
                 &AppSettings::seriesFolderPathChanged })
            connect(source, signal, this, &FolderPicker::startsChanged);
    });
    if (!moved)
        return;
    Q_EMIT sourcesChanged();
    Q_EMIT startsChanged();
}

void FolderPicker::setStore(LibraryStore* store)
{
    if (m_store == store)
        return;
    m_store = store;
    // The starting folders don't depend on the store, so startsChanged isn't needed here.
    Q_EMIT sourcesChanged();
}

// Takes the first that applies: the slot's own folder, the library root, the folder around the
// sibling, the desktop's videos folder, then home. The sibling's parent and the videos folder must
// also exist on disk.
QUrl FolderPicker::startIn(const std::optional<QString>& path, const std::optional<QString>& sibling) const
{
    if (path && !path->isEmpty())
        return QUrl::fromLocalFile(*path);
    if (m_settings && m_settings->libraryRootPath() && !m_settings->libraryRootPath()->isEmpty())
        return QUrl::fromLocalFile(*m_settings->libraryRootPath());
    // The films and the series folders usually lie side by side ("Vidéos/Films", "Vidéos/Séries").
    if (sibling && !sibling->isEmpty()) {
        // cleanPath() drops a trailing slash, without which absolutePath() would give the sibling
        // itself: "/media/Vidéos/Séries/" must lead to "/media/Vidéos".
        const QString beside = QFileInfo(QDir::cleanPath(*sibling)).absolutePath();
        if (QFileInfo(beside).isDir())
            return QUrl::fromLocalFile(beside);
    }
    // Where the desktop keeps videos ("Vidéos", as the user's folders name it), else home: Qt's own
    // dialog, drawn where no desktop portal draws one, would open in the program's working folder.
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The videos location can be empty or name a folder that was not created, hence both tests.
    return QUrl::fromLocalFile(!videos.isEmpty() && QFileInfo(videos).isDir() ? videos : QDir::homePath());
}

QUrl FolderPicker::rootStart() const
{
    // With neither a slot nor a sibling, the choice is between the root, the videos folder and
    // home.
    return startIn(std::nullopt, std::nullopt);
}

QUrl FolderPicker::moviesStart() const
{
    // The films folder is the slot and the series folder its sibling; seriesStart() passes them
    // the other way round.
    return m_settings ? startIn(m_settings->moviesFolderPath(), m_settings->seriesFolderPath())
                      : startIn(std::nullopt, std::nullopt);
}

QUrl FolderPicker::seriesStart() const
{
    return m_settings ? startIn(m_settings->seriesFolderPath(), m_settings->moviesFolderPath())
                      : startIn(std::nullopt, std::nullopt);
}

bool FolderPicker::chooseRoot(const QUrl& folder)
{
    // A URL that isn't a local file is turned down without an alert.
    if (!m_settings || !folder.isLocalFile())
        return false;
    const QString root = folder.toLocalFile();
    const Result<MediaFolders::Subfolders, ScanError> found = MediaFolders::resolveSubfolders(root);
    if (!found) {
        // A missing subfolder is the one failure for which the alert offers to use the folders
        // separately; an overlap below doesn't.
        const bool separately = found.error().kind == ScanError::Kind::subfolderMissing;
        refuse(RootTitle, found.error().description() + SeparateHint, folder, separately);
        return false;
    }
    // A series folder that is a link into the films would file every video twice.
    if (MediaFolders::foldersOverlap(found->movies, found->series)) {
        const ScanError overlap { ScanError::Kind::foldersOverlap, found->movies, found->series };
        refuse(RefusedTitle, overlap.description(), folder, false);
        return false;
    }
    // An earlier refusal is cleared only now that the new folder has passed every check.
    dismissAlert();
    m_settings->setLibraryRoot(folder);
    // Asked for after the setting is written, so that the scan can find the new folder.
    rescan();
    return true;
}

bool FolderPicker::chooseMovies(const QUrl& folder)
{
    return chooseSlot(Slot::movies, folder);
}

bool FolderPicker::chooseSeries(const QUrl& folder)
{
    return chooseSlot(Slot::series, folder);
}

bool FolderPicker::chooseSlot(Slot slot, const QUrl& folder)
{
    if (!m_settings || !folder.isLocalFile())
        return false;
    const QString path = folder.toLocalFile();
    // The checks against the disk and the other slot come before any write, so a refused folder
    // leaves the previous one in place.
    if (const std::optional<ScanError> problem = slotProblem(slot, path)) {
        refuse(RefusedTitle, problem->description(), folder, false);
        return false;
    }
    dismissAlert();
    if (slot == Slot::movies)
        m_settings->setMoviesFolder(folder);
    else
        m_settings->setSeriesFolder(folder);
    rescan();
    return true;
}

// Reports the first problem found: not a folder, then not available, then overlapping the other
// slot. Nothing is returned when the folder can be used.
std::optional<ScanError> FolderPicker::slotProblem(Slot slot, const QString& path) const
{
    if (!QFileInfo(path).isDir())
        return ScanError { ScanError::Kind::rootMissing, path };
    if (!MediaFolders::isAvailable(path))
        return ScanError { ScanError::Kind::notReadable, path };
    const std::optional<QString> other
        = slot == Slot::movies ? m_settings->seriesFolderPath() : m_settings->moviesFolderPath();
    // With the other slot unset there is nothing to overlap.
    if (!other || other->isEmpty() || !MediaFolders::foldersOverlap(path, *other))
        return std::nullopt;
    // The films path goes first whichever slot is being chosen, the same order chooseRoot() uses.
    // If "/v/Films/S" is picked for series while films are in "/v/Films", the error holds
    // "/v/Films", then "/v/Films/S".
    return slot == Slot::movies ? ScanError { ScanError::Kind::foldersOverlap, path, *other }
                                : ScanError { ScanError::Kind::foldersOverlap, *other, path };
}

void FolderPicker::clearMovies()
{
    if (!m_settings)
        return;
    // The path and the bookmark are cleared together so that neither half of the old choice stays
    // behind, and before the rescan.
    m_settings->setMoviesFolderPath(std::nullopt);
    m_settings->setMoviesBookmark(std::nullopt);
    rescan();
}

void FolderPicker::clearSeries()
{
    if (!m_settings)
        return;
    m_settings->setSeriesFolderPath(std::nullopt);
    m_settings->setSeriesBookmark(std::nullopt);
    rescan();
}

// Sets the whole alert before its single signal, so QML doesn't pair a new title with an old text.
// An empty title means no alert, so a real refusal needs a title.
void FolderPicker::refuse(const QString& title, const QString& text, const QUrl& folder, bool separately)
{
    m_alertTitle = title;
    m_alertText = text;
    m_refusedFolder = folder;
    m_canUseSeparately = separately;
    Q_EMIT alertChanged();
}

void FolderPicker::dismissAlert()
{
    // Spares QML a signal when no alert is up.
    if (m_alertTitle.isEmpty())
        return;
    refuse({}, {}, {}, false);
}

bool FolderPicker::exists(const QUrl& folder)
{
    // False as well for an empty URL or one that isn't local, without looking at the disk.
    return folder.isLocalFile() && QFileInfo(folder.toLocalFile()).isDir();
}

QString FolderPicker::statusText(const QUrl& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("Aucun dossier sélectionné");
    // A URL that isn't local is shown in full, and since exists() is false for it, it gets the
    // "Introuvable" prefix.
    const QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.toString();
    return exists(folder) ? path : QStringLiteral("Introuvable — ") + path;
}

void FolderPicker::rescan()
{
    // Without a store the folder choice still stands in the settings; just the scan is skipped.
    if (!m_store)
        return;
    // A scan already under way keeps its phase: the store queues this one behind it.
    if (!m_store->phase().isBusy())
        m_store->setPhase(LibraryPhase::idle());
    (void)m_store->scan(LibraryStore::ScanReason::manual);
}

QString FolderPicker::dialogTitle(const QString& which)
{
    if (which == u"movies")
        return MoviesMessage;
    // Any other key, an empty one included, gets the root folder's message.
    return which == u"series" ? SeriesMessage : RootMessage;
}
