#include "Services/Playback/PlayFromLibrary.h"

#include "Models/FrenchText.h"
#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"

std::optional<PlayChoice> choosePlay(const LibraryItem& item, const std::optional<VideoFile>& file)
{
    const std::optional<VideoFile> chosen = file ? file : item.nextUpFile();
    if (!chosen)
        return std::nullopt;
    return PlayChoice { *chosen, LibraryItem::isInProgress(item.progressFor(*chosen)) };
}

void playFromLibrary(LibraryStore& store, PlaybackCoordinator& playback, const LibraryItem& item,
    const std::optional<VideoFile>& file, bool fromStart)
{
    const auto choice = choosePlay(item, file);
    if (!choice) {
        store.postBanner(BannerMessage::Kind::warning,
            QStringLiteral("Aucun fichier lisible pour ") + FrenchText::quoted(item.media.title) + QStringLiteral("."));
        return;
    }
    // Asked again for what it plays (a double click, a second press), the player comes forward and
    // goes on: one play, one start. Only « depuis le début » starts it over.
    if (!fromStart && playback.holds(choice->file)) {
        playback.bringForward();
        return;
    }
    // A file the coordinator refuses (and says why) was not played: a retry is the one start.
    if (playback.play(item, choice->file, choice->resume && !fromStart))
        store.markPlaybackStart(item, choice->file);
}
