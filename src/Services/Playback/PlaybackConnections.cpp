#include "Services/Playback/PlaybackConnections.h"

#include "Persistence/AppSettings.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"

void connectPlayback(NativePlayer& player, PlaybackCoordinator& coordinator, AppSettings& settings, QObject& library,
    ProgressRecorder record)
{
    coordinator.setNative(&player);
    // The coordinator reports only where the user stopped following.
    QObject::connect(&coordinator, &PlaybackCoordinator::progressReported, &library,
        [record](const QString& fileID, double position, double duration, bool finished) {
            record(fileID, position, duration, finished, true);
        });
    // The library first, then what plays now: a finished file is marked before the bar moves.
    QObject::connect(&player, &NativePlayer::progressReported, &library, record);
    QObject::connect(&player, &NativePlayer::progressReported, &coordinator,
        [&coordinator](const QString&, double position, double duration, bool) {
            coordinator.nativeProgress(position, duration);
        });
    QObject::connect(&player, &NativePlayer::closed, &coordinator, &PlaybackCoordinator::stopTracking);
    QObject::connect(&player, &NativePlayer::subtitleScaleChanged, &settings, &AppSettings::setSubtitleScale);
    QObject::connect(
        &player, &NativePlayer::subtitleImported, &coordinator, &PlaybackCoordinator::rememberImportedSubtitle);
    QObject::connect(
        &player, &NativePlayer::subtitlesNeeded, &coordinator, &PlaybackCoordinator::fetchSubtitlesForCurrentFilm);
    QObject::connect(
        &player, &NativePlayer::naturalEndReached, &coordinator, [&coordinator] { coordinator.offerNextIfAny(true); });
    QObject::connect(
        &player, &NativePlayer::approachingEnd, &coordinator, [&coordinator] { coordinator.offerNextIfAny(false); });
}

void connectPlayback(NativePlayer& player, PlaybackCoordinator& coordinator, AppSettings& settings, LibraryStore& store)
{
    connectPlayback(player, coordinator, settings, store,
        [&store](const QString& fileID, double position, double duration, bool finished, bool settled) {
            store.recordProgress(fileID, position, duration, finished, settled);
        });
    // A file left for another without a closing report may still have a quiet one held back.
    QObject::connect(&player, &NativePlayer::closed, &store, &LibraryStore::publishHeldProgress);
}
