/*
 * Answers what a title page's buttons show and carries out their clicks, looking the title up in
 * the store afresh on every call. It keeps the media ID rather than the item, so there is no copy
 * here that could go stale. An ID the store doesn't know makes the queries false and the actions
 * do nothing. One store signal, passed on as itemChanged, has QML read all the properties again.
 */
#include "TitleActions.h"

#include "Components/PlayFromLibrary.h"
#include "Persistence/LibraryStore.h"

TitleActions::TitleActions(LibraryStore& store, PlaybackCoordinator& playback, QString mediaID, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_playback(playback)
    , m_mediaID(std::move(mediaID))
{
    // Not filtered by ID: a change to another title also makes QML read these cheap properties
    // again.
    connect(&m_store, &LibraryStore::itemsChanged, this, &TitleActions::itemChanged);
}

std::optional<LibraryItem> TitleActions::item() const
{
    return m_store.item(m_mediaID);
}

bool TitleActions::canPlay() const
{
    const auto title = item();
    return title && !title->files.isEmpty();
}

bool TitleActions::canStartOver() const
{
    const auto title = item();
    return title && title->resumeProgress().has_value();
}

bool TitleActions::hasTrailer() const
{
    const auto title = item();
    // A trailer address can be absent or present but empty; both hide the trailer.
    return title && title->media.trailerURL && !title->media.trailerURL->isEmpty();
}

bool TitleActions::isFavorite() const
{
    const auto title = item();
    return title && title->userData.favorite;
}

bool TitleActions::isDisliked() const
{
    const auto title = item();
    return title && title->userData.disliked;
}

QString TitleActions::favoriteHelp() const
{
    // A title missing from the store reads as not favourite and so gets the "Ajouter" text.
    return isFavorite() ? QStringLiteral("Retirer des favoris") : QStringLiteral("Ajouter aux favoris");
}

QString TitleActions::dislikeHelp() const
{
    return isDisliked() ? QStringLiteral("Reproposer ce titre")
                        : QStringLiteral("Je n'aime pas — Vimbo cessera de vous proposer ce genre de titres");
}

void TitleActions::play() const
{
    if (const auto title = item())
        playFromLibrary(m_store, m_playback, *title);
}

void TitleActions::startOver() const
{
    if (const auto title = item())
        playFromLibrary(m_store, m_playback, *title, std::nullopt, true);
}

void TitleActions::toggleFavorite() const
{
    if (const auto title = item())
        m_store.toggleFavorite(*title);
}

void TitleActions::toggleDisliked() const
{
    if (const auto title = item())
        m_store.toggleDisliked(*title);
}
