#pragma once

#include "Services/Download/DownloadEngine.h"

#include <QSet>
#include <QString>
#include <functional>

class DesktopNotifier;
class AppSettings;
class LibraryStore;
class SourceReputation;
class StorageJanitor;
class VimboDatabase;

/// The callbacks through which one service tells another that something happened, as the
/// composition root installs them. Each holds the services it calls without owning them and does
/// nothing once they are gone: a resolver then answers nothing, a set-returning callback the empty
/// set.
namespace ServiceCallbacks {

/// The engine's artwork resolver: the transfer's name read as a film or a series folder, and the
/// store's metadata service asked for that title and year. Nothing for a title under 2 characters
/// or a title TMDB does not know.
[[nodiscard]] DownloadEngine::ArtworkResolver transferArtwork(LibraryStore& store);

/// The engine's completion handler: a success banner and a desktop notification naming the
/// transfer, then, when the settings ask for it, a scan for the new files followed by the pruning
/// of the wish list.
[[nodiscard]] DownloadEngine::CompletionHandler downloadCompleted(
    LibraryStore& store, AppSettings& settings, DownloadEngine& engine, DesktopNotifier& notifier);

/// The engine's record of completions already reported: a JSON array of info hashes in the
/// database's key-value table under "reportedCompletions" (unreadable: none).
[[nodiscard]] DownloadEngine::CompletionRecord completionRecord(VimboDatabase& database);

/// The video files of a finished transfer, recorded for the storage clean-up: each file's place
/// under the transfer's folder (a name that would lead out of it is left out).
[[nodiscard]] DownloadEngine::CompletionHandler rememberDownloads(StorageJanitor& janitor);

/// Release availability's health reporter: a warning banner when a source stops answering, a
/// success banner when it answers again, posted from the GUI thread.
[[nodiscard]] std::function<void(const QString&, bool)> sourceHealth(LibraryStore& store);

/// The engine's source of library file names (names, not paths; each once).
[[nodiscard]] DownloadEngine::LibraryFilenames libraryFilenames(LibraryStore& store);

/// What the store must not rename or trash: whatever the engine's transfers hold.
[[nodiscard]] std::function<HeldFiles()> heldFiles(DownloadEngine& engine);

/// The engine's tracker-health reports, kept by the source reputation: a failing source gains a
/// failure, a source with peers is forgiven, a cut link forgives every source. The container ends
/// the reputation and the engine together, between two passes.
[[nodiscard]] DownloadEngine::SourceReports sourceReports(SourceReputation& reputation);

} // namespace ServiceCallbacks
