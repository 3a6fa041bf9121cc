/*
 * Derives the player view's labels, symbols and timeline values from the player and the chrome,
 * either of which may be null. Signals from both feed one changed signal, after which bindings
 * read the properties again. During a drag, m_scrubbing overrides the player's position. A drag
 * runs through holdTimeline, then scrub for each move, then commit, which alone seeks and clears
 * the drag time.
 */
#include "PlayerOverlay.h"

#include "Design/Format.h"
#include "Player/PlayerChrome.h"
#include "Services/Playback/NativePlayer.h"

#include <algorithm>
#include <cmath>

PlayerOverlay::PlayerOverlay(QObject* parent)
    : QObject(parent)
{
}

NativePlayer* PlayerOverlay::player() const
{
    return m_player;
}

void PlayerOverlay::setPlayer(NativePlayer* player)
{
    if (m_player == player)
        return;
    m_player = player;
    follow();
}

PlayerChrome* PlayerOverlay::chrome() const
{
    return m_chrome;
}

void PlayerOverlay::setChrome(PlayerChrome* chrome)
{
    if (m_chrome == chrome)
        return;
    m_chrome = chrome;
    follow();
}

// Rebuilds the connections to both objects when either is replaced. Without the clearing step,
// changing the chrome would connect the same player twice and emit changed twice per signal.
void PlayerOverlay::follow()
{
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_player) {
        for (auto signal :
            { &NativePlayer::positionChanged, &NativePlayer::durationChanged, &NativePlayer::isPlayingChanged,
                &NativePlayer::volumeChanged, &NativePlayer::isMutedChanged, &NativePlayer::upNextChanged })
            m_connections.append(connect(m_player, signal, this, &PlayerOverlay::changed));
    }
    if (m_chrome)
        m_connections.append(connect(m_chrome, &PlayerChrome::isFullScreenChanged, this, &PlayerOverlay::changed));
    Q_EMIT changed();
}

double PlayerOverlay::shownPosition() const
{
    // With the player at 100 and a drag at 250, this stays 250 even as playback moves on.
    return m_scrubbing.value_or(m_player ? m_player->position() : 0.0);
}

double PlayerOverlay::timelineDuration() const
{
    // The floor of 1 keeps the timeline's range from being empty while the duration is 0.
    return std::max(m_player ? m_player->duration() : 0.0, 1.0);
}

QString PlayerOverlay::elapsedText() const
{
    return Format::duration(shownPosition());
}

QString PlayerOverlay::remainingText() const
{
    // From the raw duration: an unknown length shows "−0:00", never a negative time.
    const double duration = m_player ? m_player->duration() : 0.0;
    // A duration of 600 with a drag at 90 leaves 510; a position slightly past the end gives 0.
    return QStringLiteral("−") + Format::duration(std::max(duration - shownPosition(), 0.0));
}

QString PlayerOverlay::playSymbol() const
{
    // The symbol shows what a press would do, so a playing film shows pause.
    return m_player && m_player->isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString PlayerOverlay::speakerSymbolFor(int volume, bool muted)
{
    // Mute wins over the level. Otherwise 44 gives one wave and 45 gives two.
    if (muted || volume <= 0)
        return QStringLiteral("speaker.slash.fill");
    return volume < 45 ? QStringLiteral("speaker.wave.1.fill") : QStringLiteral("speaker.wave.2.fill");
}

QString PlayerOverlay::speakerSymbol() const
{
    return m_player ? speakerSymbolFor(m_player->volume(), m_player->isMuted()) : speakerSymbolFor(0, true);
}

QString PlayerOverlay::fullScreenSymbol() const
{
    return m_chrome && m_chrome->isFullScreen() ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                                : QStringLiteral("arrow.up.left.and.arrow.down.right");
}

bool PlayerOverlay::hasUpNext() const
{
    return m_player && m_player->upNext().has_value();
}

QString PlayerOverlay::upNextTitle() const
{
    // hasUpNext covers both a null player and an empty optional, so it must come before the
    // dereference.
    return hasUpNext() ? m_player->upNext()->title : QString();
}

QString PlayerOverlay::upNextHeading() const
{
    // Any other kind, or nothing up next, falls back to the episode heading.
    const bool part = hasUpNext() && m_player->upNext()->kind == UpNextKind::nextPart;
    return part ? QStringLiteral("Partie suivante") : QStringLiteral("Épisode suivant");
}

QString PlayerOverlay::upNextPlayText() const
{
    const int remaining = hasUpNext() ? m_player->upNext()->remaining : 0;
    return QStringLiteral("Lire · %1 s").arg(remaining);
}

void PlayerOverlay::holdTimeline()
{
    if (m_chrome)
        m_chrome->stopHiding();
}

void PlayerOverlay::scrub(double seconds)
{
    m_scrubbing = seconds;
    Q_EMIT changed();
}

void PlayerOverlay::commit(double seconds)
{
    // Seeking comes before the reset, so the position that bindings read next is the one after the
    // request.
    if (m_player)
        m_player->seek(seconds);
    m_scrubbing.reset();
    Q_EMIT changed();
    if (m_chrome)
        m_chrome->reveal();
}

void PlayerOverlay::setVolume(double value)
{
    // NaN and infinities have no int value, so they are dropped before the cast. 79.9 becomes 79,
    // and 120 is clamped to 100.
    if (m_player && std::isfinite(value))
        m_player->setVolume(std::clamp(int(std::trunc(value)), 0, 100));
}

void PlayerOverlay::close()
{
    if (m_player)
        m_player->close();
}
