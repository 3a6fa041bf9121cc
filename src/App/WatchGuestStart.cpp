/*
 * Looks up a shared session's title in the library by its media key, then either plays the item
 * found or turns the session into a pending download held by the application's state.
 */
#include "App/WatchGuestStart.h"

#include "App/AppState.h"
#include "App/PendingDownload.h"
#include "Models/FrenchText.h"
#include "Models/MediaKey.h"
#include "Services/Account/WatchRows.h"
#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/PlayFromLibrary.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<LibraryItem> localCopy(const WatchSession& session, const QList<LibraryItem>& items)
{
    const auto found = std::find_if(items.cbegin(), items.cend(), [&session](const LibraryItem& item) {
        const Media& media = item.media;
        // The key is rebuilt from the item's own fields at each comparison and must match in full;
        // there is no looser search by title alone.
        return MediaKey::make(media.kind, media.tmdbID, media.title, media.year) == session.mediaKey;
    });
    if (found == items.cend())
        return std::nullopt;
    // Returned by value, so the result does not depend on the list staying alive or unchanged.
    return *found;
}

void askForDownload(const WatchSession& session, AppState& state)
{
    ReleaseQuery query;
    query.title = session.title;
    // The key's prefix alone decides: any key that does not start with "series" is asked for as a
    // film.
    query.kind = session.mediaKey.startsWith(u"series"_s) ? MediaKind::series : MediaKind::movie;
    state.setPendingDownload(PendingDownload::make(query, std::nullopt, session.posterURL));
}

void startGuestCopy(const WatchSession& session, LibraryStore& store, PlaybackCoordinator& playback, AppState& state)
{
    if (const std::optional<LibraryItem> copy = localCopy(session, store.items())) {
        playFromLibrary(store, playback, *copy);
        return;
    }
    store.postBanner(BannerMessage::Kind::info,
        FrenchText::quoted(session.title)
            + u" n'est pas dans votre médiathèque : téléchargez‑le pour rejoindre la séance."_s);
    askForDownload(session, state);
}
