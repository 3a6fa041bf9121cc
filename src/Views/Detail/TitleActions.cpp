#include "TitleActions.h"

#include "Services/Playback/PlayFromLibrary.h"
#include "Design/Format.h"
#include "Persistence/LibraryStore.h"
#include "Services/Playback/NativePlayer.h"

#include <algorithm>
#include <cmath>

TitleActions::TitleActions(LibraryStore& store, PlaybackCoordinator& playback, QString mediaID, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_playback(playback)
    , m_mediaID(std::move(mediaID))
{
    connect(&m_store, &LibraryStore::itemsChanged, this, &TitleActions::itemChanged);
    connect(&m_store, &LibraryStore::itemsChanged, this, &TitleActions::playStateChanged);
}

void TitleActions::followPlayer(NativePlayer* player, PresentPlayer present)
{
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    m_present = std::move(present);
    if (player) {
        for (auto change :
            { &NativePlayer::fileIDChanged, &NativePlayer::positionChanged, &NativePlayer::isPlayingChanged })
            connect(player, change, this, &TitleActions::playStateChanged);
    }
    emit playStateChanged();
}

QString TitleActions::playLabel(const LibraryItem& item, std::optional<double> playingPosition)
{
    if (playingPosition)
        return QStringLiteral("En cours · ") + Format::duration(*playingPosition);
    if (const auto resume = item.resumeProgress())
        return QStringLiteral("Reprendre à ") + Format::duration(resume->position);
    const auto next = item.nextUpFile();
    if (item.media.kind == MediaKind::series && next && next->season && next->episode) {
        if (item.watchedFileCount() < 1)
            return QStringLiteral("Commencer la série");
        return QStringLiteral("Lire S%1E%2")
            .arg(*next->season, 2, 10, QLatin1Char('0'))
            .arg(*next->episode, 2, 10, QLatin1Char('0'));
    }
    if (!item.files.isEmpty() && item.watchedFileCount() == item.files.size())
        return QStringLiteral("Revoir");
    return QStringLiteral("Lire");
}

QString TitleActions::playLabel() const
{
    const auto title = item();
    if (!title)
        return QStringLiteral("Lire");
    return playLabel(*title, isPlayingHere() ? std::optional<double>(m_player->position()) : std::nullopt);
}

QString TitleActions::playSymbol() const
{
    if (!isPlayingHere())
        return QStringLiteral("play.fill");
    return m_player->isPlaying() ? QStringLiteral("waveform") : QStringLiteral("pause.fill");
}

bool TitleActions::isPlayingHere() const
{
    return m_player && !m_player->fileID().isEmpty() && m_player->mediaID() == m_mediaID;
}

bool TitleActions::showsProgress() const
{
    const auto title = item();
    return title && title->resumeProgress().has_value();
}

double TitleActions::progressFraction() const
{
    const auto title = item();
    const auto progress = title ? title->resumeProgress() : std::nullopt;
    if (!progress)
        return 0;
    if (progress->duration > 1) {
        const double fraction = progress->position / progress->duration;
        return std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    }
    return progress->watched ? 1 : 0;
}

QString TitleActions::remainingText() const
{
    const auto title = item();
    const auto progress = title ? title->resumeProgress() : std::nullopt;
    return progress ? Format::remaining(std::max(0.0, progress->duration - progress->position)) : QString();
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
    return title && title->media.trailerURL && !title->media.trailerURL->isEmpty();
}

QString TitleActions::trailerURL() const
{
    const auto title = item();
    return title ? title->media.trailerURL.value_or(QString()) : QString();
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
    return isFavorite() ? QStringLiteral("Retirer des favoris") : QStringLiteral("Ajouter aux favoris");
}

QString TitleActions::dislikeHelp() const
{
    return isDisliked() ? QStringLiteral("Reproposer ce titre")
                        : QStringLiteral("Je n'aime pas — Vimbo cessera de vous proposer ce genre de titres");
}

void TitleActions::play() const
{
    if (isPlayingHere()) {
        // Only brought forward: nothing restarts and a pause stays a pause.
        if (m_present)
            m_present(*m_player);
        return;
    }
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
