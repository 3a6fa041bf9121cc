// Any bytes as a poster and as a friend's avatar: the walk over a picture's parts is its own fixed
// point (what reaches the decoder is what was judged, and judged the same again), it never keeps
// more than it was given, and a picture it lets through comes out within the caller's bounds.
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
    FUZZ_EXPECT(again->joined() == joined);
}

void checkWithin(const std::optional<QImage>& image, int side)
{
    FUZZ_EXPECT(!image || (!image->isNull() && image->width() <= side && image->height() <= side));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    checkParts(bytes);
    checkWithin(OutsidePicture::decode(bytes, Poster, PosterPixel), PosterPixel);
    checkWithin(AvatarImage::decode(QString::fromLatin1(bytes.toBase64())), AvatarImage::MaximumSide);
    return 0;
}
