#include "core/AreaAverage.h"
#include "tests/core/CorePictures.h"

#include <gtest/gtest.h>

#include <algorithm>

using coretest::Pattern;

namespace {

// Each channel of each pixel: the mean of the picture over the area the pixel covers,
// weighted by how much of every source pixel lies in it, rounded. Along each axis the
// result's pixel x covers [x * from, (x + 1) * from) and source pixel i [i * to, (i + 1) * to).
QImage ReferenceAverage(const QImage& picture, QSize size)
{
    const qint64 fromW = picture.width(), fromH = picture.height(), toW = size.width(), toH = size.height();
    auto overlap = [](qint64 begin, qint64 end, qint64 pixelBegin, qint64 pixelEnd) {
        return std::max<qint64>(0, std::min(end, pixelEnd) - std::max(begin, pixelBegin));
    };
    const qint64 total = fromW * fromH;
    QImage result(size, picture.format());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            qint64 sum[4]{};
            for (qint64 j = y * fromH / toH; j < std::min(fromH, ((y + 1) * fromH + toH - 1) / toH); ++j)
                for (qint64 i = x * fromW / toW; i < std::min(fromW, ((x + 1) * fromW + toW - 1) / toW); ++i) {
                    const qint64 weight = overlap(x * fromW, (x + 1) * fromW, i * toW, (i + 1) * toW) *
                                          overlap(y * fromH, (y + 1) * fromH, j * toH, (j + 1) * toH);
                    const QRgb p = picture.pixel(int(i), int(j));
                    sum[0] += weight * qRed(p), sum[1] += weight * qGreen(p), sum[2] += weight * qBlue(p);
                    sum[3] += weight * qAlpha(p);
                }
            auto mean = [&](qint64 s) { return int((2 * s + total) / (2 * total)); };
            result.setPixel(x, y, qRgba(mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3])));
        }
    return result;
}

QImage Translucent(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qPremultiply(qRgba(x * 9 & 255, y * 13 & 255, (x + y) & 255, (x * y) & 255)));
    return picture;
}

}

// A page's thumbnail, and every other shrinking of 4 x 4 pixels to 3 x 3, is averaged exactly.
TEST(AreaAverage, SimpleRatiosAreTheExactAverage)
{
    const struct {
        QImage picture;
        QSize size;
    } cases[] = {
        {Pattern(400, 240, 3), {300, 180}},
        {Pattern(4, 4, 1), {3, 3}},
        {Pattern(8, 12, 2), {6, 9}},
        {Translucent(40, 24), {30, 18}},
    };
    for (const auto& c : cases) {
        const QImage shrunk = core::AreaAveraged(c.picture, c.size);
        EXPECT_EQ(shrunk.format(), c.picture.format()) << c.size.width();
        EXPECT_TRUE(shrunk == ReferenceAverage(c.picture, c.size)) << c.picture.width() << " to " << c.size.width();
    }
}

// A flat picture stays flat to the last bit, opaque pixels stay opaque.
TEST(AreaAverage, FlatPictureStaysFlat)
{
    QImage flat(400, 240, QImage::Format_RGB32);
    flat.fill(qRgb(255, 254, 1));
    const QImage shrunk = core::AreaAveraged(flat, {300, 180});
    QImage expected(300, 180, QImage::Format_RGB32);
    expected.fill(qRgb(255, 254, 1));
    EXPECT_TRUE(shrunk == expected);
}

// Other ratios, growing and other formats are Qt's area-averaging scale.
TEST(AreaAverage, OtherShrinkingIsQtsSmoothScale)
{
    QImage rgb888 = Pattern(40, 24, 6).convertToFormat(QImage::Format_RGB888);
    const struct {
        QImage picture;
        QSize size;
    } cases[] = {
        {Pattern(267, 267, 1), {99, 99}},   {Pattern(401, 241, 2), {300, 180}}, {Pattern(30, 20, 2), {15, 10}},
        {Pattern(400, 240, 4), {300, 181}}, {Pattern(30, 20, 3), {40, 10}},     {rgb888, {30, 18}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(core::AreaAveraged(c.picture, c.size) ==
                    c.picture.scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
            << c.picture.width() << " to " << c.size.width();
}
