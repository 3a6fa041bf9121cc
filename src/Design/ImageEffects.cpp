#include "Design/ImageEffects.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Channels = std::array<int, 4>;

constexpr int MaximumBox = 2'047; // the widest box whose mean the reciprocal gives exactly

Channels channelsOf(QRgb pixel)
{
    return { qAlpha(pixel), qRed(pixel), qGreen(pixel), qBlue(pixel) };
}

/// One box pass over `count` pixels spaced `stride` apart, starting at `line`; edges repeat.
void boxPass(QRgb* line, int count, int stride, int radius, std::vector<QRgb>& scratch)
{
    scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[size_t(i)] = line[i * stride];
    const auto at = [&](int i) { return channelsOf(scratch[size_t(std::clamp(i, 0, count - 1))]); };
    Channels sum {};
    for (int i = -radius; i <= radius; ++i) {
        const Channels c = at(i);
        for (size_t k = 0; k < 4; ++k)
            sum[k] += c[k];
    }
    const int width = 2 * radius + 1;
    // Dividing by the width as a multiplication by its reciprocal, exact for every sum of 8-bit
    // channels below 4,096 pixels wide: a division per channel was most of the blur's time.
    const quint64 reciprocal = ((quint64(1) << 32) + quint64(width) - 1) / quint64(width);
    for (int i = 0; i < count; ++i) {
        // Rounded, not truncated: six passes would otherwise darken the picture.
        const auto mean = [&](size_t k) { return int((quint64(sum[k] + width / 2) * reciprocal) >> 32); };
        line[i * stride] = qRgba(mean(1), mean(2), mean(3), mean(0));
        const Channels leaving = at(i - radius);
        const Channels entering = at(i + radius + 1);
        for (size_t k = 0; k < 4; ++k)
            sum[k] += entering[k] - leaving[k];
    }
}

} // namespace

namespace ImageEffects {

QImage blurred(const QImage& image, qreal radius)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal sigma = radius / 2;
    // Three box passes of this half-width have about the variance of the Gaussian.
    const int box = std::min(int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)), MaximumBox);
    if (box < 1 || result.isNull())
        return result;
    std::vector<QRgb> scratch;
    const int width = result.width();
    const int height = result.height();
    auto* pixels = reinterpret_cast<QRgb*>(result.bits());
    const int stride = int(result.bytesPerLine() / sizeof(QRgb));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxPass(pixels + y * stride, width, 1, box, scratch);
        for (int x = 0; x < width; ++x)
            boxPass(pixels + x, height, stride, box, scratch);
    }
    return result;
}

QImage saturated(const QImage& image, qreal factor)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            // Rec. 709 luminance: the grey that the saturation moves each colour away from.
            const qreal grey = 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
            const auto push
                = [&](int channel) { return std::clamp(int(std::lround(grey + (channel - grey) * factor)), 0, 255); };
            line[x] = qRgba(push(qRed(pixel)), push(qGreen(pixel)), push(qBlue(pixel)), qAlpha(pixel));
        }
    }
    return result;
}

} // namespace ImageEffects
