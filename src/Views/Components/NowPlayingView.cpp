#include "NowPlayingView.h"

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
    if (m_playback == playback)
        return;
    if (m_playback)
        disconnect(m_playback, nullptr, this, nullptr);
    m_playback = playback;
    if (m_playback)
        connect(m_playback, &PlaybackCoordinator::nowPlayingChanged, this, &NowPlayingView::refresh);
    refresh();
}

double NowPlayingView::fractionOf(const NowPlaying& now)
{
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
    if (m_playback)
        m_playback->stopAndSave();
}

void NowPlayingView::refresh()
{
    m_now = m_playback ? m_playback->nowPlaying() : std::nullopt;
    Q_EMIT changed();
}
