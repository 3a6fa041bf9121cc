#pragma once

#include "App/AppState.h"
#include "Components/LibraryActions.h"
#include "LibraryStoreFixture.h"
#include "LibraryStoreMetadataFixture.h"
#include "RefusedPlays.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"

#include <memory>

/// A real library store with a playback coordinator (no player: every play is refused with an
/// error) and a navigation state, as the shared components reach them through `LibraryActions`.
/// Over `LibraryStoreMetadataFixture`, the store also talks to fake TMDB and OMDb servers.
template <typename StoreFixture> class ServicesOver : public StoreFixture
{
protected:
    ServicesOver()
        : images(this->sandbox.path(QStringLiteral("cache/images")))
        , playback(*this->settings, images, this->clock)
        , appState(*this->defaults)
    {
    }

    [[nodiscard]] LibraryActions::Services services()
    {
        return { this->store.get(), &playback, &appState, this->settings.get() };
    }

    ImageCache images;
    PlaybackCoordinator playback;
    RefusedPlays refusedPlays { playback };
    AppState appState;
};

using ServicesFixture = ServicesOver<LibraryStoreFixture>;
