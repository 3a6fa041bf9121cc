#pragma once

#include "Models/LibraryItem.h"

#include <QList>
#include <optional>

class AppState;
class LibraryStore;
class PlaybackCoordinator;
struct WatchSession;

/// The library's copy of a shared viewing's title: the first title, files or not, whose key is the
/// session's. A guest finds it when its library identifies the title as the host's did.
[[nodiscard]] std::optional<LibraryItem> localCopy(const WatchSession& session, const QList<LibraryItem>& items);

/// Asks for the release picker for the session's title, a series when its key says so.
void askForDownload(const WatchSession& session, AppState& state);

/// What a guest's program does once it has joined a shared viewing: plays the title from the
/// library by the shared play rule; when the library does not hold it, says so in a banner and
/// opens the release picker for it. Following the host's position is the service's own work.
void startGuestCopy(const WatchSession& session, LibraryStore& store, PlaybackCoordinator& playback, AppState& state);
