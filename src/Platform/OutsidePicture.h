#pragma once

#include "Platform/PictureParts.h"

#include <QByteArray>
#include <QImage>
#include <optional>

/// The one way picture bytes from outside (a poster, a backdrop, a still, a friend's avatar) become
/// pixels. Before any pixel is decoded the bytes are walked once (`PictureParts`): only a JPEG or a
/// PNG of a format the caller takes, whose declared size, scans and memory are within its bounds,
/// and a PNG whose data inflates to no more than its rows, reaches Qt's reader for that format, and
/// only with the parts that make its pixels. What a decoding can cost is so bounded by what the
/// caller allows, however the bytes were built; Qt's other readers (TIFF, GIF, WebP…) are never
/// asked. The decodings under way at once share the pictures' allotment
/// (`OutsideReading::picturesMemory()`), each waiting for the room it declares. Blocking: run it
/// under `OutsideReading`.
namespace OutsidePicture {

using Format = PictureParts::Format;
using Formats = PictureParts::Formats;

/// Scans of a JPEG beyond which it is refused: each is a pass of the decoder over the whole picture,
/// libjpeg's progression writes ten and encoders that tune theirs a few dozen at most.
constexpr int MostScans = 64;

/// Bytes a decoding may take unless its caller says otherwise: a progressive 4K backdrop of full
/// colour keeps 50 MB of coefficients while it is read.
constexpr qint64 MostMemory = qint64(64) << 20;

/// What a caller takes.
struct Bounds
{
    Formats formats;
    int side = 0; ///< pixels, on either side
    qint64 pixels = 0; ///< width × height
    int scans = MostScans;
    qint64 memory = MostMemory; ///< bytes, as `memory()` counts them
};

/// What decoding `parts` reduced to `maxPixel` takes at most, in bytes, as the size it declares
/// says: the picture made (and, for a JPEG, the one libjpeg makes on the way, up to twice as wide
/// and high), a PNG's whole picture, which Qt's reader makes before reducing it, with the
/// premultiplied copy the reduction works on unless it is of opaque colour, and the coefficients
/// a JPEG of several scans keeps until its last.
[[nodiscard]] qint64 memory(const PictureParts::Parts& parts, int maxPixel);

/// The bounds of a picture asked at `size` and read at `maxPixel`, within `any`: no larger, and
/// taking no more memory than the costliest picture of that size taken: a CMYK JPEG read in several
/// scans, or a PNG of 16-bit samples.
[[nodiscard]] Bounds asked(QSize size, int maxPixel, Bounds any);

/// The picture reduced to `maxPixel` on its longer side while decoding (full size when below 1),
/// its orientation applied; none for bytes outside `bounds` or that do not decode.
[[nodiscard]] std::optional<QImage> decode(const QByteArray& bytes, const Bounds& bounds, int maxPixel = 0);

} // namespace OutsidePicture
