/*
 * Gives the action buttons of a title page their labels, states and commands. It keeps a copy of
 * the store's item, replaced when the store reports a real difference, and watches the player to
 * know whether this title is the one loaded there. Labels and progress are derived from those two
 * sources on each read. Commands go to the store or to playFromLibrary(), except that play() on a
 * title already in the player only presents it.
 */
#include "TitleActions.h"

#include "Components/SourceBinding.h"
#include "Design/Format.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlayFromLibrary.h"
#include "Store/LibraryStore.h"

#include <algorithm>
#include <cmath>

TitleActions::TitleActions(LibraryStore& store, PlaybackCoordinator& playback, QString mediaID, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_playback(playback)
    , m_mediaID(std::move(mediaID))
    , m_item(m_store.item(m_mediaID))
{
    connect(&m_store, &LibraryStore::itemsChanged, this, &TitleActions::followStore);
    connect(&m_store, &LibraryStore::itemChanged, this, &TitleActions::followStore);
}

void TitleActions::followStore()
{
    std::optional<LibraryItem> latest = m_store.item(m_mediaID);
    // The store's signals may concern other titles; comparing the items keeps those from redrawing
    // this page. A title that left the library becomes an empty optional, which also counts as a
    // change.
    if (latest == m_item)
        return;
    m_item = std::move(latest);
    emit itemChanged();
    emit playLabelChanged();
}

void TitleActions::followPlayerState()
{
    emit playStateChanged();
    emit playLabelChanged();
}

void TitleActions::followPosition()
{
    // Only the label of a title the player holds shows the position.
    if (isPlayingHere())
        emit playLabelChanged();
}

void TitleActions::followPlayer(NativePlayer* player, PresentPlayer present)
{
    rebindSource(this, m_player, player, [this](NativePlayer* source) {
        for (auto change : { &NativePlayer::fileIDChanged, &NativePlayer::isPlayingChanged })
            connect(source, change, this, &TitleActions::followPlayerState);
        connect(source, &NativePlayer::positionChanged, this, &TitleActions::followPosition);
    });
    m_present = std::move(present);
    // The new player may already hold this title, so its state is announced without waiting for
    // its first signal.
    followPlayerState();
}

// The cases go from most to least specific and the first match wins: playing now, a position to
// resume, a later part, the next episode, a finished title, then plain "Lire".
QString TitleActions::playLabel(const LibraryItem& item, std::optional<double> playingPosition)
{
    if (playingPosition)
        return QStringLiteral("En cours · ") + Format::duration(*playingPosition);
    const std::optional<PartPlace> part = item.currentPart();
    // The trailing space lets the part slot into "Reprendre la partie 2 à …"; it stays empty for a
    // first part, so that one is not named.
    const QString partNamed = part && part->rank > 1 ? QStringLiteral("la partie %1 ").arg(part->rank) : QString();
    if (const auto resume = item.resumeProgress())
        return QStringLiteral("Reprendre ") + partNamed + QStringLiteral("à ") + Format::duration(resume->position);
    if (!partNamed.isEmpty() && !item.isAllWatched())
        return QStringLiteral("Lire ") + partNamed.trimmed();
    const auto next = item.nextUpFile();
    // Both numbers must be present to build the code; season 1, episode 5 gives "Lire S01E05". A
    // file lacking either falls through to the general labels.
    if (item.media.kind == MediaKind::series && next && next->season && next->episode) {
        if (item.watchedFileCount() < 1)
            return QStringLiteral("Commencer la série");
        return QStringLiteral("Lire S%1E%2")
            .arg(*next->season, 2, 10, QLatin1Char('0'))
            .arg(*next->episode, 2, 10, QLatin1Char('0'));
    }
    if (item.isAllWatched())
        return QStringLiteral("Revoir");
    return QStringLiteral("Lire");
}

QString TitleActions::playLabel() const
{
    if (!m_item)
        return QStringLiteral("Lire");
    return playLabel(*m_item, isPlayingHere() ? std::optional<double>(m_player->position()) : std::nullopt);
}

QString TitleActions::playSymbol() const
{
    if (!isPlayingHere())
        return QStringLiteral("play.fill");
    return m_player->isPlaying() ? QStringLiteral("waveform") : QStringLiteral("pause.fill");
}

bool TitleActions::isPlayingHere() const
{
    // A player with an empty file id does not count as playing here, even if its media id matches.
    // Callers rely on this test before using m_player without a null check.
    return m_player && !m_player->fileID().isEmpty() && m_player->mediaID() == m_mediaID;
}

bool TitleActions::showsProgress() const
{
    return m_item && m_item->resumeProgress().has_value();
}

double TitleActions::progressFraction() const
{
    const auto progress = m_item ? m_item->resumeProgress() : std::nullopt;
    if (!progress)
        return 0;
    // A duration of one or less gives no usable ratio, so the bar is then full or empty according
    // to the watched mark. Otherwise position 30 of 120 gives 0.25.
    if (progress->duration > 1) {
        const double fraction = progress->position / progress->duration;
        // NaN would pass through std::clamp unchanged, so it is turned into 0 first.
        return std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    }
    return progress->watched ? 1 : 0;
}

QString TitleActions::remainingText() const
{
    const auto progress = m_item ? m_item->resumeProgress() : std::nullopt;
    // A position past the end counts as nothing remaining rather than a negative time.
    return progress ? Format::remaining(std::max(0.0, progress->duration - progress->position)) : QString();
}

bool TitleActions::canPlay() const
{
    return m_item && !m_item->files.isEmpty();
}

bool TitleActions::canStartOver() const
{
    return m_item && m_item->resumeProgress().has_value();
}

bool TitleActions::hasTrailer() const
{
    return m_item && m_item->media.trailerURL && !m_item->media.trailerURL->isEmpty();
}

QString TitleActions::trailerURL() const
{
    return m_item ? m_item->media.trailerURL.value_or(QString()) : QString();
}

bool TitleActions::isFavorite() const
{
    return m_item && m_item->userData.favorite;
}

bool TitleActions::isDisliked() const
{
    return m_item && m_item->userData.disliked;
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
    // Works on a copy because a store signal during the call can make followStore() replace
    // m_item. The same holds for the other commands below.
    if (const auto title = m_item)
        playFromLibrary(m_store, m_playback, *title);
}

void TitleActions::startOver() const
{
    // Unlike play(), this does not check the player first, so a title already playing here is also
    // sent to playFromLibrary().
    if (const auto title = m_item)
        playFromLibrary(m_store, m_playback, *title, std::nullopt, true);
}

void TitleActions::toggleFavorite() const
{
    if (const auto title = m_item)
        m_store.toggleFavorite(*title);
}

void TitleActions::toggleDisliked() const
{
    if (const auto title = m_item)
        m_store.toggleDisliked(*title);
}
