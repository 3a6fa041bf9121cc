#pragma once

#include <QImage>

/// Small picture effects the design draws with where the scene graph offers none.
namespace ImageEffects {

/// A blur of `radius` pixels, in the way of the platform's view blur (a Gaussian of standard deviation
/// radius ÷ 2, run as three box passes). Pixels beyond the edges repeat the edge, so an opaque picture
/// stays opaque to its borders. Answers a premultiplied ARGB image.
[[nodiscard]] QImage blurred(const QImage& image, qreal radius);

/// The picture with its colour saturation multiplied by `factor` (1 leaves it as it is).
[[nodiscard]] QImage saturated(const QImage& image, qreal factor);

} // namespace ImageEffects
