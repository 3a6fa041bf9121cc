#pragma once

#include "App/AppState.h"
#include "Components/LibraryActions.h"
#include "LibraryStoreFixture.h"
#include "Persistence/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"

#include <memory>

/// A real library store with a playback coordinator (no player: every play is refused with an
/// error) and a navigation state, as the shared components reach them through `LibraryActions`.
class ServicesFixture : public LibraryStoreFixture
{
protected:
    ServicesFixture()
        : images(sandbox.path(QStringLiteral("cache/images")))
        , playback(*settings, images, clock)
        , appState(*defaults)
    {
    }

    [[nodiscard]] LibraryActions::Services services() { return { store.get(), &playback, &appState, settings.get() }; }

    ImageCache images;
    PlaybackCoordinator playback;
    AppState appState;
};
