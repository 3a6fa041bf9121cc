// Any bytes as a poster and as a friend's avatar: the walk over a picture's parts is its own fixed
// point (what reaches the decoder is what was judged, and judged the same again), it never keeps
// more than it was given, a JPEG's blocks cover its pixels, and a picture it lets through declared
// no more memory than the caller allows and comes out within the caller's bounds.
#include "FuzzInput.h"
#include "Platform/OutsidePicture.h"
#include "Platform/PictureParts.h"
#include "Services/Account/AvatarImage.h"
#include "Services/Network/ImageCache.h"

namespace {

const OutsidePicture::Bounds Poster = ImageCacheLimits {}.picture;
constexpr int PosterPixel = 500;

void checkParts(const QByteArray& bytes)
{
    const std::optional<PictureParts::Parts> parts = PictureParts::read(bytes);
    if (!parts)
        return;
    FUZZ_EXPECT(parts->size.isValid() && !parts->size.isEmpty());
    FUZZ_EXPECT((parts->format == PictureParts::Format::jpeg) == (parts->scans > 0));
    const QByteArray joined = parts->joined();
    // A JPEG's end marker is added where the bytes ended without one.
    FUZZ_EXPECT(joined.size() <= bytes.size() + 2);
    const std::optional<PictureParts::Parts> again = PictureParts::read(joined);
    FUZZ_EXPECT(again.has_value());
    FUZZ_EXPECT(again->format == parts->format && again->size == parts->size && again->scans == parts->scans);
    FUZZ_EXPECT(again->blocks == parts->blocks && again->progressive == parts->progressive);
    FUZZ_EXPECT(again->joined() == joined);
    const qint64 pixelBlocks = qint64((parts->size.width() + 7) / 8) * ((parts->size.height() + 7) / 8);
    FUZZ_EXPECT(parts->format == PictureParts::Format::png || parts->blocks >= pixelBlocks);
}

void checkWithin(const std::optional<QImage>& image, int side)
{
    FUZZ_EXPECT(!image || (!image->isNull() && image->width() <= side && image->height() <= side));
}

void checkPoster(const QByteArray& bytes)
{
    const std::optional<QImage> image = OutsidePicture::decode(bytes, Poster, PosterPixel);
    checkWithin(image, PosterPixel);
    if (image)
        FUZZ_EXPECT(OutsidePicture::memory(*PictureParts::read(bytes), PosterPixel) <= Poster.memory);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    checkParts(bytes);
    checkPoster(bytes);
    checkWithin(AvatarImage::decode(QString::fromLatin1(bytes.toBase64())), AvatarImage::MaximumSide);
    return 0;
}
