#include "export/PngEncoder.h"

#include <libdeflate.h>

#include <QtEndian>
#include <array>
#include <cstdlib>
#include <memory>

namespace PngEncoder {

namespace {

// libdeflate's level 6 already packs these pictures tighter than zlib's level 6 and
// runs several times faster; higher levels cost much more time for little gain.
constexpr int CompressionLevel = 6;

enum Filter : quint8 { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

quint8 paethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<quint8>(a);
    return static_cast<quint8>(pb <= pc ? b : c);
}

// Filters one row with the given filter; bpp bytes per pixel, prior is the unfiltered
// row above (all zero for the first row).
void filterRow(Filter filter, const quint8* row, const quint8* prior, int length, int bpp, quint8* out)
{
    for (int i = 0; i < length; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prior[i];
        const int c = i >= bpp ? prior[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
        case None: predicted = 0; break;
        case Sub: predicted = a; break;
        case Up: predicted = b; break;
        case Average: predicted = (a + b) >> 1; break;
        case Paeth: predicted = paethPredictor(a, b, c); break;
        }
        out[i] = static_cast<quint8>(row[i] - predicted);
    }
}

// The usual heuristic: the filtered bytes read as signed values with the smallest sum of
// magnitudes compress best.
quint64 cost(const quint8* filtered, int length)
{
    quint64 sum = 0;
    for (int i = 0; i < length; ++i)
        sum += static_cast<quint64>(std::abs(static_cast<qint8>(filtered[i])));
    return sum;
}

// Every row as a filter-type byte followed by the row filtered the way that costs least.
QByteArray filteredRows(const QImage& pixels, int bpp)
{
    const int length = pixels.width() * bpp;
    QByteArray out(qsizetype(pixels.height()) * (length + 1), Qt::Uninitialized);
    QByteArray zeros(length, 0);
    QByteArray trial(length, Qt::Uninitialized);
    const auto* blank = reinterpret_cast<const quint8*>(zeros.constData());
    for (int y = 0; y < pixels.height(); ++y) {
        const quint8* row = pixels.constScanLine(y);
        const quint8* prior = y > 0 ? pixels.constScanLine(y - 1) : blank;
        auto* dest = reinterpret_cast<quint8*>(out.data()) + qsizetype(y) * (length + 1);
        auto* best = dest + 1;
        filterRow(None, row, prior, length, bpp, best);
        dest[0] = None;
        quint64 bestCost = cost(best, length);
        auto* candidate = reinterpret_cast<quint8*>(trial.data());
        for (Filter filter : {Sub, Up, Average, Paeth}) {
            filterRow(filter, row, prior, length, bpp, candidate);
            const quint64 candidateCost = cost(candidate, length);
            if (candidateCost < bestCost) {
                bestCost = candidateCost;
                std::copy(candidate, candidate + length, best);
                dest[0] = filter;
            }
        }
    }
    return out;
}

QByteArray zlibStream(const QByteArray& data)
{
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(CompressionLevel), &libdeflate_free_compressor);
    if (!compressor)
        return {};
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(compressor.get(), size_t(data.size()))),
                   Qt::Uninitialized);
    const size_t written = libdeflate_zlib_compress(compressor.get(), data.constData(), size_t(data.size()),
                                                    out.data(), size_t(out.size()));
    out.truncate(qsizetype(written));
    return out;
}

void appendChunk(QByteArray& png, const char (&type)[5], const QByteArray& data)
{
    std::array<char, 4> length{};
    qToBigEndian(quint32(data.size()), length.data());
    png.append(length.data(), 4);
    const qsizetype typeAt = png.size();
    png.append(type, 4);
    png.append(data);
    const quint32 crc = libdeflate_crc32(0, png.constData() + typeAt, size_t(4 + data.size()));
    std::array<char, 4> crcBytes{};
    qToBigEndian(crc, crcBytes.data());
    png.append(crcBytes.data(), 4);
}

QByteArray header(const QImage& pixels, quint8 colourType)
{
    QByteArray ihdr(13, 0);
    qToBigEndian(quint32(pixels.width()), ihdr.data());
    qToBigEndian(quint32(pixels.height()), ihdr.data() + 4);
    ihdr[8] = 8;  // bits per channel
    ihdr[9] = char(colourType);
    return ihdr;  // deflate compression, adaptive filtering, no interlace
}

}

QByteArray Encode(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const bool alpha = picture.hasAlphaChannel();
    const QImage pixels = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull())
        return {};
    const int bpp = alpha ? 4 : 3;
    const QByteArray idat = zlibStream(filteredRows(pixels, bpp));
    if (idat.isEmpty())
        return {};
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header(pixels, alpha ? 6 : 2));
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", {});
    return png;
}

}
