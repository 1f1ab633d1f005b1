#include "core/AreaAverage.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

#if defined(__SSE2__)

// Two pixels in the eight 16-bit lanes of a register, each channel in a lane of its own.
struct TwoPairs {
    __m128i first, second;
};

// Four pixels from a row, widened to 16-bit lanes.
TwoPairs FourPixels(const std::uint32_t* pixels)
{
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    return {_mm_unpacklo_epi8(four, _mm_setzero_si128()), _mm_unpackhi_epi8(four, _mm_setzero_si128())};
}

__m128i Twice(__m128i lanes) { return _mm_add_epi16(lanes, lanes); }
__m128i Thrice(__m128i lanes) { return _mm_add_epi16(lanes, Twice(lanes)); }

// Lanes that hold 16 times a channel's average, rounded back into bytes.
__m128i Rounded(__m128i sixteenfold) { return _mm_srli_epi16(_mm_add_epi16(sixteenfold, _mm_set1_epi16(8)), 4); }

// Four pixels of a row (four times each channel, weighed over four rows already) to three,
// each weighed by how much of it the result pixel covers, in quarters: the first 3 + 1, the
// second 2 + 2, the third 1 + 3.
[[gnu::always_inline]] inline void FourToThree(__m128i pixels01, __m128i pixels23, std::uint32_t* out)
{
    const __m128i ends = _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(pixels01), _mm_castsi128_pd(pixels23), 2));
    const __m128i middle = _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(pixels01), _mm_castsi128_pd(pixels23), 1));
    const __m128i outer = _mm_add_epi16(Thrice(ends), middle);
    const __m128i inner = Twice(_mm_add_epi16(middle, _mm_shuffle_epi32(middle, 0x4e)));
    const __m128i bytes = _mm_packus_epi16(Rounded(outer), Rounded(inner));
    out[0] = std::uint32_t(_mm_cvtsi128_si32(bytes));
    out[1] = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
    out[2] = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
}

bool ShrinksFourToThree(QSize from, QSize to)
{
    return from.width() % 4 == 0 && from.height() % 4 == 0 && to.width() * 4 == from.width() * 3 &&
           to.height() * 4 == from.height() * 3;
}

// Every block of 4 x 4 pixels becomes 3 x 3, each the exact average of the area it covers:
// the four rows weighed into three, then the four columns, four channels of two pixels at once.
QImage ShrinkFourToThree(const QImage& picture, QSize size)
{
    QImage result(size, picture.format());
    for (int y = 0; y < size.height(); y += 3) {
        const std::uint32_t* rows[4];
        for (int k = 0; k < 4; ++k)
            rows[k] = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y / 3 * 4 + k));
        std::uint32_t* out[3];
        for (int k = 0; k < 3; ++k)
            out[k] = reinterpret_cast<std::uint32_t*>(result.scanLine(y + k));
        for (int x = 0, to = 0; x < picture.width(); x += 4, to += 3) {
            const TwoPairs a = FourPixels(rows[0] + x), b = FourPixels(rows[1] + x), c = FourPixels(rows[2] + x),
                           d = FourPixels(rows[3] + x);
            FourToThree(_mm_add_epi16(Thrice(a.first), b.first), _mm_add_epi16(Thrice(a.second), b.second), out[0] + to);
            FourToThree(Twice(_mm_add_epi16(b.first, c.first)), Twice(_mm_add_epi16(b.second, c.second)), out[1] + to);
            FourToThree(_mm_add_epi16(Thrice(d.first), c.first), _mm_add_epi16(Thrice(d.second), c.second), out[2] + to);
        }
    }
    return result;
}

#endif

}

QImage AreaAveraged(const QImage& picture, QSize size)
{
#if defined(__SSE2__)
    const bool ownFormat =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied;
    if (ownFormat && ShrinksFourToThree(picture.size(), size))
        return ShrinkFourToThree(picture, size);
#endif
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}
