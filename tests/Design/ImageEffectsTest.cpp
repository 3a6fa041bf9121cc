/*
 * Checks the blur and the saturation filter on small pictures painted by hand. The tests look at
 * properties such as symmetry, total weight, opacity and direction of change, not at exact blurred
 * values, so another blur with the same behaviour would pass.
 */
#include "Design/ImageEffects.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageEffectsTest, BlurSpreadsASpotAndKeepsItsWeight)
{
    QImage image(61, 61, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A 5 by 5 white spot centred on (30, 30); the probes at 36 lie four pixels outside it.
    for (int y = 28; y <= 32; ++y) {
        for (int x = 28; x <= 32; ++x)
            image.setPixelColor(x, y, Qt::white);
    }
    const QImage blurred = ImageEffects::blurred(image, 8);

    EXPECT_LT(blurred.pixelColor(30, 30).alpha(), 255);
    EXPECT_GT(blurred.pixelColor(36, 30).alpha(), 0);
    EXPECT_EQ(blurred.pixelColor(30, 36).alpha(), blurred.pixelColor(36, 30).alpha()) << "the same in both directions";
    EXPECT_EQ(blurred.pixelColor(0, 0).alpha(), 0);
    long total = 0;
    for (int y = 0; y < 61; ++y) {
        for (int x = 0; x < 61; ++x)
            total += qAlpha(blurred.pixel(x, y));
    }
    // 25 opaque pixels weigh 6375; the total may be off by 318, about 5 %.
    EXPECT_NEAR(total, 25 * 255, 25 * 255 / 20) << "the spot's weight is spread, not lost";
}

TEST(ImageEffectsTest, AnOpaquePictureStaysOpaqueToItsEdges)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 20; ++y)
        image.setPixelColor(29, y, Qt::white);
    const QImage blurred = ImageEffects::blurred(image, 10);
    ASSERT_EQ(blurred.size(), image.size());
    // If the blur took pixels beyond the border as transparent, the corners would fall below 255.
    EXPECT_EQ(blurred.pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(blurred.pixelColor(29, 19).alpha(), 255);
    EXPECT_GT(blurred.pixelColor(29, 10).red(), blurred.pixelColor(20, 10).red())
        << "the edge repeats, white stays brightest";
}

TEST(ImageEffectsTest, SaturationMovesColoursAwayFromTheirGrey)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, QColor(200, 100, 100));
    image.setPixelColor(1, 0, QColor(128, 128, 128));
    const QImage same = ImageEffects::saturated(image, 1);
    EXPECT_EQ(same.pixelColor(0, 0), QColor(200, 100, 100));

    // A factor above 1 pushes each channel away from the pixel's grey: 200 rises, 100 falls.
    const QImage stronger = ImageEffects::saturated(image, 1.35);
    const QColor red = stronger.pixelColor(0, 0);
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 100);
    EXPECT_EQ(stronger.pixelColor(1, 0), QColor(128, 128, 128)) << "grey has no colour to strengthen";
}

} // namespace
