#pragma once

#include <QList>
#include <QQuickWindow>

/// Counts the frames windows draw while nothing should change. The span is measured in frames of a
/// probe window of the test's own, which draws one frame after another and nothing else: a loaded
/// machine makes the span longer, never shorter, so a still window passes only by drawing nothing.
namespace FrameCount {

/// The probe's frames in a span: about a second and a half at the platform's pace, several steps of
/// any spinner and more than one blink of a cursor.
constexpr int Span = 90;

/// Has `window` draw the frame any change made so far asks for, and waits for it: what the span
/// then sees comes from what still moves. False when no frame came (a ceiling, not a timing).
bool drawn(QQuickWindow& window);

/// Waits until `windows` draw nothing over a short span: the last frames a change asks for (an
/// image, a layout finished on the next frame) are drawn. False when they never stop (a ceiling).
bool quiet(const QList<QQuickWindow*>& windows);

/// The frames `windows` draw while the probe draws `span` frames.
[[nodiscard]] int during(const QList<QQuickWindow*>& windows, int span = Span);

} // namespace FrameCount
