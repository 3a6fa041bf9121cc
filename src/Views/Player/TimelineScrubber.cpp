/*
 * Turns pointer positions on the bar into fractions and seconds, and reports them through signals.
 * Hovering stores a fraction from which the hover time and preview place are computed on demand;
 * dragging stores just a flag and emits seconds. Both ask the thumbnailer, when there is one, for
 * the frame at that time. A drag runs through drag() one or more times, then release().
 */
#include "TimelineScrubber.h"

#include "Services/Playback/FrameThumbnailer.h"

#include <algorithm>
#include <cmath>

TimelineScrubber::TimelineScrubber(QObject* parent)
    : QObject(parent)
{
}

double TimelineScrubber::clamped(double ratio)
{
    // A bar of width 0 makes x / m_barWidth NaN for x = 0, and infinity for a positive x, which
    // the min below turns into 1.
    if (std::isnan(ratio) || ratio < 0)
        return 0;
    return std::min(ratio, 1.0);
}

void TimelineScrubber::setBarWidth(double width)
{
    if (m_barWidth == width)
        return;
    m_barWidth = width;
    Q_EMIT geometryChanged();
    // previewCentre depends on the width but notifies through hoverChanged.
    Q_EMIT hoverChanged();
}

void TimelineScrubber::setPosition(double seconds)
{
    if (m_position == seconds)
        return;
    m_position = seconds;
    Q_EMIT geometryChanged();
}

void TimelineScrubber::setDuration(double seconds)
{
    if (m_duration == seconds)
        return;
    m_duration = seconds;
    Q_EMIT geometryChanged();
    // hoverTime is the stored fraction times the duration, so it moves too.
    Q_EMIT hoverChanged();
}

FrameThumbnailer* TimelineScrubber::thumbnails() const
{
    return m_thumbnails;
}

void TimelineScrubber::setThumbnails(FrameThumbnailer* thumbnails)
{
    if (m_thumbnails == thumbnails)
        return;
    m_thumbnails = thumbnails;
    Q_EMIT thumbnailsChanged();
}

double TimelineScrubber::previewCentre() const
{
    // Half the picture's width from both ends; on a bar narrower than the picture the right bound wins.
    const double half = PreviewWidth / 2;
    // On a bar of 400 the centre stays within 84…316: a hover at 0.1 gives 40, raised to 84. On a
    // bar of 100 the result is 100 - 84 = 16.
    return std::min(std::max(m_barWidth * hoverFraction(), half), m_barWidth - half);
}

void TimelineScrubber::hover(double x)
{
    m_hover = clamped(x / m_barWidth);
    Q_EMIT hoverChanged();
    askForFrame(hoverTime());
}

void TimelineScrubber::leave()
{
    if (m_hover < 0)
        return;
    m_hover = -1;
    Q_EMIT hoverChanged();
}

void TimelineScrubber::drag(double x)
{
    // The first step emits held before its own scrubbed, so the owner can prepare before the first
    // time arrives.
    if (!m_isDragging) {
        m_isDragging = true;
        Q_EMIT isDraggingChanged();
        Q_EMIT held();
    }
    const double seconds = timeAt(x);
    Q_EMIT scrubbed(seconds);
    askForFrame(seconds);
}

void TimelineScrubber::release(double x)
{
    // The flag falls before committed goes out: a slot that reads isDragging there sees false.
    if (m_isDragging) {
        m_isDragging = false;
        Q_EMIT isDraggingChanged();
    }
    Q_EMIT committed(timeAt(x));
}

void TimelineScrubber::askForFrame(double seconds)
{
    if (m_thumbnails)
        m_thumbnails->request(seconds);
}
