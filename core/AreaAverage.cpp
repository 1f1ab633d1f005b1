#include "core/AreaAverage.h"

#include <cstdint>
#include <vector>

namespace core {

namespace {

// The four 8-bit channels of a pixel in four 16-bit lanes (B, R, G, A from the lowest), so
// that one addition or small multiplication works on all four at once.
std::uint64_t Lanes(std::uint32_t pixel) { return (pixel & 0x00ff00ffU) | (std::uint64_t(pixel & 0xff00ff00U) << 24); }

// Lanes that hold 16 times a channel's average, rounded back into a pixel.
std::uint32_t Pixel(std::uint64_t sixteenfold)
{
    const std::uint64_t lanes = ((sixteenfold + 0x0008000800080008ULL) >> 4) & 0x00ff00ff00ff00ffULL;
    return std::uint32_t(lanes & 0x00ff00ffU) | std::uint32_t((lanes >> 24) & 0xff00ff00U);
}

// Four pixels (or rows) to three, each weighed by how much of it the result pixel covers,
// in quarters: the first 3 + 1, the second 2 + 2, the third 1 + 3.
void FourToThree(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d, std::uint64_t* out)
{
    out[0] = 3 * a + b;
    out[1] = 2 * (b + c);
    out[2] = c + 3 * d;
}

bool ShrinksFourToThree(QSize from, QSize to)
{
    return from.width() % 4 == 0 && from.height() % 4 == 0 && to.width() * 4 == from.width() * 3 &&
           to.height() * 4 == from.height() * 3;
}

// Every block of 4 x 4 pixels becomes 3 x 3, each the exact average of the area it covers.
QImage ShrinkFourToThree(const QImage& picture, QSize size)
{
    QImage result(size, picture.format());
    const auto width = size_t(picture.width());
    std::vector<std::uint64_t> shrunk(3 * width);
    for (int y = 0; y < size.height(); y += 3) {
        const std::uint32_t* rows[4];
        for (int k = 0; k < 4; ++k)
            rows[k] = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y / 3 * 4 + k));
        for (size_t x = 0; x < width; ++x) {
            std::uint64_t column[3];
            FourToThree(Lanes(rows[0][x]), Lanes(rows[1][x]), Lanes(rows[2][x]), Lanes(rows[3][x]), column);
            shrunk[x] = column[0];
            shrunk[width + x] = column[1];
            shrunk[2 * width + x] = column[2];
        }
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t* row = shrunk.data() + size_t(k) * width;
            auto* out = reinterpret_cast<std::uint32_t*>(result.scanLine(y + k));
            for (size_t x = 0; x < width; x += 4, out += 3) {
                std::uint64_t sums[3];
                FourToThree(row[x], row[x + 1], row[x + 2], row[x + 3], sums);
                out[0] = Pixel(sums[0]);
                out[1] = Pixel(sums[1]);
                out[2] = Pixel(sums[2]);
            }
        }
    }
    return result;
}

}

QImage AreaAveraged(const QImage& picture, QSize size)
{
    const bool ownFormat =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied;
    if (ownFormat && ShrinksFourToThree(picture.size(), size))
        return ShrinkFourToThree(picture, size);
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}
