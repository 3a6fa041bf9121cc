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
    // The start is in the history even when the coordinator then refuses the file.
    store.markPlaybackStart(item, choice->file);
    playback.play(item, choice->file, choice->resume && !fromStart);
}
