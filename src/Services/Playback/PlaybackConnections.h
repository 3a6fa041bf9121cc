#pragma once

#include <QString>
#include <functional>

class AppSettings;
class LibraryStore;
class NativePlayer;
class PlaybackCoordinator;
class QObject;

/// Where progress reports are kept: the library store's `recordProgress`, which marks a finished
/// file watched and writes it to the history. A `settled` report gives the position where the
/// film stands (paused, stopped, closed, ended); the others come once a second while it plays.
using ProgressRecorder
    = std::function<void(const QString& fileID, double position, double duration, bool finished, bool settled)>;

/// Connects the player and the playback coordinator the way the program runs them: the player's
/// progress goes to the library and then to what the coordinator publishes; its close ends the
/// following; its approaching and natural end offer the queue; its subtitle requests reach the
/// coordinator; its subtitle size becomes the setting. The coordinator's last position goes to
/// the library too. Connections to the library end with `library`. Called once by the
/// composition root.
void connectPlayback(NativePlayer& player, PlaybackCoordinator& coordinator, AppSettings& settings, QObject& library,
    ProgressRecorder record);

/// The same with the library store as the library, which also publishes the quiet reports still
/// held back when the player closes.
void connectPlayback(
    NativePlayer& player, PlaybackCoordinator& coordinator, AppSettings& settings, LibraryStore& store);
