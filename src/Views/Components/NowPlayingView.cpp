/*
 * Keeps a copy of the playback the coordinator follows and derives the bar's texts and fraction
 * from it. Each `nowPlayingChanged` leads to `refresh`, which replaces the copy and emits the one
 * signal that all properties share. The player is consulted by `stop`, to choose how the playback
 * ends.
 */
#include "NowPlayingView.h"

#include "Components/SourceBinding.h"
#include "Design/Format.h"
#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/PlaybackCoordinator.h"

#include <algorithm>

namespace {

constexpr double UnknownDurationLimit = 1; // seconds

} // namespace

NowPlayingView::NowPlayingView(QObject* parent)
    : QObject(parent)
{
}

void NowPlayingView::setPlayback(PlaybackCoordinator* playback)
{
    const bool moved = rebindSource(this, m_playback, playback, [this](PlaybackCoordinator* source) {
        connect(source, &PlaybackCoordinator::nowPlayingChanged, this, &NowPlayingView::refresh);
    });
    // Takes the new coordinator's playback at once, without waiting for its next signal.
    if (moved)
        refresh();
}

void NowPlayingView::setPlayer(NativePlayer* player)
{
    if (m_player == player)
        return;
    m_player = player;
    Q_EMIT changed();
}

double NowPlayingView::fractionOf(const NowPlaying& now)
{
    // Also keeps a zero duration out of the division. Past the limit, 30 of 120 seconds gives
    // 0.25, and a position beyond the end is held at 1.
    if (now.duration <= UnknownDurationLimit)
        return 0;
    return std::clamp(now.position / now.duration, 0.0, 1.0);
}

QString NowPlayingView::timeLabelOf(const NowPlaying& now)
{
    if (now.duration <= UnknownDurationLimit)
        return Format::duration(now.position);
    return Format::duration(now.position) + QStringLiteral(" / ") + Format::duration(now.duration);
}

void NowPlayingView::stop()
{
    // Closed, the player reports where the film stands and the coordinator stops following it.
    if (m_now && m_player && m_player->fileID() == m_now->fileID)
        m_player->close();
    else if (m_playback)
        m_playback->stopAndSave();
}

void NowPlayingView::refresh()
{
    m_now = m_playback ? m_playback->nowPlaying() : std::nullopt;
    Q_EMIT changed();
}
