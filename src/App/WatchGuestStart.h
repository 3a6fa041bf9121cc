#pragma once

class AppState;
class LibraryStore;
class PlaybackCoordinator;
struct WatchSession;

/// What a guest's program does once it has joined a shared viewing: plays the title from the
/// library by the shared play rule; when the library does not hold it, says so in a banner and
/// opens the release picker for it. Following the host's position is the service's own work.
void startGuestCopy(const WatchSession& session, LibraryStore& store, PlaybackCoordinator& playback, AppState& state);
