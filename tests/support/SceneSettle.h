#pragma once

#include <QQuickWindow>

/// Waits for a Qt Quick window to reach what a render of it should show: no transition or finite
/// animation running, no view in motion, no image or loader still loading.
namespace SceneSettle {

/// Whether a picture may still be loading when the scene counts as settled: only a scene that
/// shows a load that never ends on purpose allows it.
enum class Loads { finished, mayRun };

/// Whether nothing in `window` is still moving or loading.
[[nodiscard]] bool isSettled(QQuickWindow& window, Loads loads = Loads::finished);
/// Whether nothing under `root` (itself included) is still moving or loading.
[[nodiscard]] bool isSettled(QQuickItem& root, Loads loads = Loads::finished);

/// Runs the event loop until `window` is settled; false after a ceiling for slow machines.
bool wait(QQuickWindow& window, Loads loads = Loads::finished);

} // namespace SceneSettle
