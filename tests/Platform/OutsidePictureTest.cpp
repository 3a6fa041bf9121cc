#include "Platform/OutsidePicture.h"

#include "HostilePictures.h"
#include "Platform/OutsideReading.h"
#include "TestPaths.h"
#include "TestWait.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <limits>
#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

using OutsidePicture::Format;

constexpr OutsidePicture::Bounds Small { Format::jpeg | Format::png, 64, 64 * 40 };
constexpr OutsidePicture::Bounds JpegOnly { Format::jpeg, 64, 64 * 64 };
constexpr OutsidePicture::Bounds Poster { Format::jpeg | Format::png, 6000, 24'000'000 };

QByteArray written(const QImage& image, const char* format, const std::function<void(QImageWriter&)>& set = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (set)
        set(writer);
    writer.write(image);
    return bytes;
}

QImage captioned(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.setText(u"Description"_s, u"Une légende assez longue pour être compressée dans le fichier."_s);
    return image;
}

/// Small pictures in the formats Qt reads besides JPEG and PNG.
std::vector<std::pair<const char*, QByteArray>> otherFormats()
{
    // Qt writes no GIF: one pixel as GIF89a.
    const QByteArray gif
        = QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
    return { { "TIFF", HostilePictures::plain(QSize(8, 8), "TIFF") }, { "GIF", gif },
        { "WebP", HostilePictures::plain(QSize(8, 8), "WEBP") },
        { "BMP", HostilePictures::plain(QSize(8, 8), "BMP") } };
}

struct Case
{
    const char* name;
    QByteArray bytes;
    OutsidePicture::Bounds bounds;
    std::optional<QSize> read; ///< none: refused
};

// Each bound at its edge and one past it, and the formats Qt reads that a caller never takes.
TEST(OutsidePicture, OnlyWhatTheBoundsAllowIsDecoded)
{
    const std::vector<Case> cases {
        { "a JPEG at the side", HostilePictures::plain(QSize(64, 40), "JPEG"), Small, QSize(64, 40) },
        { "a JPEG one past the side", HostilePictures::plain(QSize(65, 10), "JPEG"), Small, std::nullopt },
        { "a PNG at the pixels", HostilePictures::plain(QSize(40, 64), "PNG"), Small, QSize(40, 64) },
        { "a PNG one column past the pixels", HostilePictures::plain(QSize(41, 64), "PNG"), Small, std::nullopt },
        { "a PNG where only JPEG is taken", HostilePictures::plain(QSize(8, 8), "PNG"), JpegOnly, std::nullopt },
        { "a PNG declaring 20,000 px a side", HostilePictures::blackPng(QSize(20'000, 20'000)), Small, std::nullopt },
        { "a PNG whose data ends with its rows", HostilePictures::overfullPng(QSize(8, 8), 0), Small, QSize(8, 8) },
        { "a PNG of one pixel whose data inflates to 64 MiB more",
            HostilePictures::overfullPng(QSize(1, 1), qint64(64) << 20), Small, std::nullopt },
        { "a progressive JPEG as an encoder writes it", HostilePictures::manyScans(QSize(48, 32), 10), Small,
            QSize(48, 32) },
        { "a JPEG of the most scans", HostilePictures::manyScans(QSize(48, 32), OutsidePicture::MostScans), Small,
            QSize(48, 32) },
        { "a JPEG of one scan more", HostilePictures::manyScans(QSize(48, 32), OutsidePicture::MostScans + 1), Small,
            std::nullopt },
        { "a TIFF declaring 20,000 px a side", HostilePictures::tiff(QSize(8, 8), QSize(20'000, 20'000)), Small,
            std::nullopt },
        { "a JPEG cut before its frame", HostilePictures::plain(QSize(8, 8), "JPEG").first(20), Small, std::nullopt },
        { "a PNG without its end", HostilePictures::plain(QSize(8, 8), "PNG").chopped(12), Small, std::nullopt },
        { "nothing", QByteArray(), Small, std::nullopt },
    };
    for (const Case& each : cases) {
        const std::optional<QImage> image = OutsidePicture::decode(each.bytes, each.bounds);
        EXPECT_EQ(image ? std::optional(image->size()) : std::nullopt, each.read) << each.name;
    }
    for (const auto& [format, bytes] : otherFormats()) {
        ASSERT_FALSE(QImage::fromData(bytes).isNull()) << format << ": Qt reads it";
        EXPECT_FALSE(OutsidePicture::decode(bytes, Small)) << format;
    }
}

// Comments and text never reach the reader: a PNG's compressed text is what its reader inflated up
// to megabytes a chunk. The orientation does.
TEST(OutsidePicture, OnlyThePartsThatMakeThePixelsReachTheReader)
{
    const std::vector<std::tuple<const char*, QByteArray, QSize>> cases {
        { "a PNG with a caption", written(captioned(QSize(30, 20)), "PNG"), QSize(30, 20) },
        { "a JPEG with a caption", written(captioned(QSize(30, 20)), "JPEG"), QSize(30, 20) },
        { "a PNG of compressed text chunks", HostilePictures::pngWithTexts(QSize(30, 20), 3, 100'000), QSize(30, 20) },
        { "a JPEG turned a quarter",
            written(captioned(QSize(30, 20)), "JPEG",
                [](QImageWriter& writer) { writer.setTransformation(QImageIOHandler::TransformationRotate90); }),
            QSize(20, 30) },
    };
    for (const auto& [name, bytes, size] : cases) {
        ASSERT_FALSE(QImage::fromData(bytes).textKeys().isEmpty()) << name << ": Qt alone reads its text";
        const std::optional<QImage> image = OutsidePicture::decode(bytes, Small);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->size(), size) << name;
        EXPECT_TRUE(image->textKeys().isEmpty()) << name;
    }
}

// A poster of one colour, as an encoder writes it in one bit a pixel: Qt's smooth reduction filled
// it with noise.
QByteArray oneBitPng(QSize size)
{
    QImage image(size, QImage::Format_Mono);
    image.setColorTable({ qRgb(60, 90, 120), qRgb(255, 255, 255) });
    image.fill(0);
    return written(image, "PNG");
}

TEST(OutsidePicture, APictureIsReducedToTheSizeAskedWhileDecoding)
{
    const OutsidePicture::Bounds large { Format::jpeg | Format::png, 4000, 4000 * 4000 };
    const std::vector<std::tuple<const char*, QByteArray, int, QSize>> cases {
        { "a JPEG", HostilePictures::plain(QSize(2000, 3000), "JPEG"), 500, QSize(333, 500) },
        { "a PNG", HostilePictures::plain(QSize(300, 100), "PNG"), 30, QSize(30, 10) },
        { "a JPEG already small enough", HostilePictures::plain(QSize(20, 10), "JPEG"), 500, QSize(20, 10) },
        { "a JPEG at full size", HostilePictures::plain(QSize(300, 100), "JPEG"), 0, QSize(300, 100) },
        { "a PNG of one bit a pixel", oneBitPng(QSize(500, 750)), 150, QSize(100, 150) },
    };
    for (const auto& [name, bytes, maxPixel, size] : cases) {
        const std::optional<QImage> image = OutsidePicture::decode(bytes, large, maxPixel);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->size(), size) << name;
        const QImage plain = image->convertToFormat(QImage::Format_RGB32);
        for (const QPoint at :
            { QPoint(0, 0), QPoint(size.width() / 2, size.height() / 2), QPoint(size.width() - 1, size.height() - 1) })
            EXPECT_EQ(plain.pixel(at), plain.pixel(0, 0)) << name << ": a picture of one colour stays one";
    }
}

QByteArray fixture(const QString& name)
{
    QFile file(TestPaths::fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture of one colour declaring 6000 × 4000 px in four components and 64 scans, arithmetic
// coded (libjpeg's encoder): 1.3 KB that cost Qt's reader 200 MB and two seconds, reduced or not.
const QString Arithmetic = u"pictures/arithmetic-progressive-cmyk.jpg"_s;

// What a JPEG declares is what its decoding takes: a progressive one keeps every block's
// coefficients until its last scan, whatever size it is reduced to. The same picture by another
// route (Huffman coded, which costs a bit a block), in one scan, smaller, or in fewer components.
TEST(OutsidePicture, AJpegIsDecodedOnlyWhenWhatItDeclaresFitsItsMemory)
{
    OutsidePicture::Bounds unbounded = Poster;
    unbounded.memory = std::numeric_limits<qint64>::max();
    OutsidePicture::Bounds tight = Poster;
    tight.memory = 4 << 20;
    using HostilePictures::oneColourJpeg;
    const std::vector<std::tuple<const char*, QByteArray, OutsidePicture::Bounds, std::optional<QSize>>> cases {
        { "arithmetic coded", fixture(Arithmetic), Poster, std::nullopt },
        { "arithmetic coded, whatever the memory", fixture(Arithmetic), unbounded, std::nullopt },
        { "Huffman coded, CMYK in 64 scans", oneColourJpeg(QSize(6000, 4000), 4, 64), Poster, std::nullopt },
        { "in five scans", oneColourJpeg(QSize(6000, 4000), 4, 5), Poster, std::nullopt },
        { "grey, in two scans", oneColourJpeg(QSize(4000, 3000), 1, 2), Poster, QSize(500, 375) },
        { "in one scan, reduced while decoding", oneColourJpeg(QSize(6000, 4000), 4, 1), Poster, QSize(500, 333) },
        { "a third the size", oneColourJpeg(QSize(2000, 1500), 4, 64), Poster, QSize(500, 375) },
        { "small, its coefficients past a tight bound", oneColourJpeg(QSize(600, 400), 4, 64), tight, std::nullopt },
        { "small, in one scan", oneColourJpeg(QSize(600, 400), 4, 1), tight, QSize(500, 333) },
    };
    for (const auto& [name, bytes, bounds, size] : cases) {
        ASSERT_FALSE(bytes.isEmpty()) << name;
        const std::optional<QImage> image = OutsidePicture::decode(bytes, bounds, 500);
        EXPECT_EQ(image ? std::optional(image->size()) : std::nullopt, size) << name;
    }
    EXPECT_FALSE(QImage::fromData(fixture(Arithmetic)).isNull()) << "Qt alone decodes it";
}

/// A field of this process's status, in bytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
qint64 statusBytes(QByteArrayView field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field) && line.at(field.size()) == ':')
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

/// How far the resident memory of this process rose over what it held while `work` ran, in bytes;
/// none where the system does not let its peak be read afresh. Large blocks are mapped, and given
/// back as they are freed, so that what earlier work left in the heap hides nothing.
std::optional<qint64> peakGrowth(const std::function<void()>& work)
{
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    malloc_trim(0);
    QFile peak(u"/proc/self/clear_refs"_s);
    if (!peak.open(QIODevice::WriteOnly) || peak.write("5") != 1)
        return std::nullopt;
    peak.close();
    const qint64 before = statusBytes("VmRSS");
    work();
    const qint64 highest = statusBytes("VmHWM");
    return before < 0 || highest < 0 ? std::nullopt : std::optional(highest - before);
}

QImage filled(QSize size, QImage::Format format)
{
    QImage image(size, format);
    image.fill(QColor(40, 90, 160, 200));
    return image;
}

// A PNG estimated at 64 MiB took 117 MB (8-bit RGBA) and 129 MB (16-bit): Qt reduces a picture
// smoothly from a premultiplied copy of the whole. Each estimate is held against the decoder's real
// peak, reduced or not, in each kind of pixel a PNG holds.
TEST(OutsidePicture, APngsEstimateCountsWhatItsDecoderReallyTakes)
{
    // The reader's own state besides the pictures: zlib's window, a row or two, the bytes kept.
    constexpr qint64 ReaderState = qint64(1) << 20;
    OutsidePicture::Bounds bounds = Poster;
    bounds.memory = std::numeric_limits<qint64>::max();
    const struct
    {
        const char* name;
        QImage::Format format;
        QSize size;
        int maxPixel;
    } cases[] = {
        { "RGBA, 8 bits, reduced", QImage::Format_ARGB32, QSize(2048, 2048), 600 },
        { "RGBA, 16 bits, reduced", QImage::Format_RGBA64, QSize(1448, 1448), 600 },
        { "RGB, reduced", QImage::Format_RGB32, QSize(2048, 2048), 600 },
        { "RGB, 16 bits, reduced", QImage::Format_RGBX64, QSize(1448, 1448), 600 },
        { "grey, reduced", QImage::Format_Grayscale8, QSize(2048, 2048), 600 },
        { "palette, reduced", QImage::Format_Indexed8, QSize(2048, 2048), 600 },
        { "RGBA, 8 bits, whole", QImage::Format_ARGB32, QSize(2048, 2048), 0 },
        { "RGBA, 16 bits, whole", QImage::Format_RGBA64, QSize(1448, 1448), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = filled(c.size, c.format);
        if (c.format == QImage::Format_Indexed8)
            image = filled(c.size, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
        const QByteArray bytes = written(image, "PNG");
        const std::optional<PictureParts::Parts> parts = PictureParts::read(bytes);
        ASSERT_TRUE(parts);
        const qint64 estimate = OutsidePicture::memory(*parts, c.maxPixel);
        bool read = false;
        const std::optional<qint64> peak
            = peakGrowth([&] { read = OutsidePicture::decode(bytes, bounds, c.maxPixel).has_value(); });
        if (!peak)
            GTEST_SKIP() << "no peak of memory to read here";
        EXPECT_TRUE(read);
        EXPECT_LE(*peak, estimate + ReaderState) << "estimate " << estimate;
        EXPECT_LE(estimate, *peak * 3 / 2) << "peak " << *peak;
    }
}

// A poster of exactly the size its address asks is read whatever it is made of: a CMYK progressive
// JPEG (780 × 1170 from a "w780" address) was refused, its estimate past that of a full colour one.
TEST(OutsidePicture, APosterOfTheSizeAskedIsReadWhateverItIsMadeOf)
{
    const QSize poster(780, 1170);
    const QImage colour = filled(poster, QImage::Format_RGB32);
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool read;
    } cases[] = {
        { "CMYK, progressive", HostilePictures::oneColourJpeg(poster, 4, 10), true },
        { "full colour, progressive", HostilePictures::oneColourJpeg(poster, 3, 10), true },
        { "grey, in one scan", HostilePictures::oneColourJpeg(poster, 1, 1), true },
        { "PNG, RGBA of 16 bits", written(filled(poster, QImage::Format_RGBA64), "PNG"), true },
        { "PNG, RGBA of 8 bits", written(filled(poster, QImage::Format_ARGB32), "PNG"), true },
        { "JPEG as Qt writes it", written(colour, "JPEG"), true },
        { "CMYK, progressive, taller than asked", HostilePictures::oneColourJpeg(QSize(780, 1300), 4, 10), false },
    };
    for (const int maxPixel : { 0, 600, 900 }) {
        // As the image cache asks a "w780" address: that wide, and 8/5 as tall.
        const OutsidePicture::Bounds asked = OutsidePicture::asked(QSize(780, 1248), maxPixel, Poster);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", read at " << maxPixel);
            EXPECT_EQ(OutsidePicture::decode(c.bytes, asked, maxPixel).has_value(), c.read);
        }
    }
}

// Decodings under way at once wait for their room in the pictures' allotment rather than being
// refused; a quit stops one still waiting.
TEST(OutsidePicture, ADecodingWaitsForItsRoomAndAQuitStopsTheWait)
{
    const QByteArray bytes = HostilePictures::oneColourJpeg(QSize(600, 400), 3, 10);
    const auto decoding = [&bytes] {
        return OutsideReading::run(
            [bytes] { return OutsidePicture::decode(bytes, Poster, 0).has_value(); }, OutsideReading::Lane::pictures);
    };
    MemoryAllotment& room = OutsideReading::picturesMemory();
    {
        std::optional<MemoryAllotment::Claim> everything = room.claim(OutsideReading::PicturesMemory);
        QFuture<std::optional<bool>> waiting = decoding();
        ASSERT_TRUE(TestWait::until([&room] { return room.waiting() == 1; }));
        everything.reset();
        EXPECT_EQ(waiting.result(), std::optional(true));
    }
    std::optional<MemoryAllotment::Claim> everything = room.claim(OutsideReading::PicturesMemory);
    QFuture<std::optional<bool>> stopped = decoding();
    ASSERT_TRUE(TestWait::until([&room] { return room.waiting() == 1; }));
    OutsideReading::stopUnderWay();
    EXPECT_EQ(stopped.result(), std::nullopt);
    EXPECT_EQ(room.waiting(), 0);
    EXPECT_EQ(room.claimed(), OutsideReading::PicturesMemory);
}

} // namespace
