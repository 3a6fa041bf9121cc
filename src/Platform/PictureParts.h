#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFlags>
#include <QList>
#include <QSize>
#include <optional>

/// The parts of a JPEG or a PNG that make its pixels, found by one walk over its segments or chunks
/// without decoding anything: the size it declares, how many scans a JPEG holds (each one a pass of
/// the decoder over the whole picture), and where those parts lie, to join them only once the size
/// and the scans are found acceptable. Comments, text,
/// colour profiles and other metadata are left out (a JPEG keeps its first Exif block, which says
/// its orientation): a PNG's compressed text, which its reader inflates up to megabytes a chunk,
/// never reaches it.
namespace PictureParts {

enum class Format {
    jpeg = 0x1,
    png = 0x2,
};
Q_DECLARE_FLAGS(Formats, Format)
Q_DECLARE_OPERATORS_FOR_FLAGS(Formats)

struct Parts
{
    Format format = Format::jpeg;
    QSize size; ///< as the header declares it, in pixels
    int scans = 0; ///< a JPEG's scans; 0 for a PNG
    bool progressive = false; ///< a JPEG whose every scan refines the whole picture
    /// A JPEG's blocks of 8 × 8 samples over its components: its decoder keeps them all (128 bytes
    /// each) while it reads a picture of several scans.
    qint64 blocks = 0;
    int sampleBits = 8; ///< a PNG's bits per sample
    /// A PNG of RGB samples without transparency, which Qt reads in a format it reduces in place.
    bool opaqueColour = false;
    QList<QByteArrayView> kept; ///< within the bytes read, which must outlive them

    /// The picture with only the parts kept.
    [[nodiscard]] QByteArray joined() const;
};

/// None for bytes that are neither a JPEG of a kind image servers write (baseline, extended or
/// progressive, Huffman coded; grey, colour or CMYK) nor a PNG, whole as far as its structure goes.
[[nodiscard]] std::optional<Parts> read(const QByteArray& bytes);

} // namespace PictureParts
