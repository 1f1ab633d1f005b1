#include "export/PngEncoder.h"

#include <libdeflate.h>

#include <QtEndian>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace PngEncoder {

namespace {

// libdeflate's level 6 already packs these pictures tighter than zlib's level 6 and
// runs several times faster; higher levels cost much more time for little gain.
constexpr int CompressionLevel = 6;

enum Filter : quint8 { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };
constexpr int FilterCount = 5;

// The bytes of one row and of the row above it (all zero above the first row), and where
// the filtered bytes go. Each filter has its own plain loop so that the compiler can
// vectorise it; the first pixel has no left neighbour and takes 0 for it.
struct RowFilter {
    const quint8* row;
    const quint8* above;
    int length;
    int bpp;

    void sub(quint8* out) const
    {
        std::copy(row, row + bpp, out);
        for (int i = bpp; i < length; ++i)
            out[i] = quint8(row[i] - row[i - bpp]);
    }
    void up(quint8* out) const
    {
        for (int i = 0; i < length; ++i)
            out[i] = quint8(row[i] - above[i]);
    }
    void average(quint8* out) const
    {
        for (int i = 0; i < bpp; ++i)
            out[i] = quint8(row[i] - (above[i] >> 1));
        for (int i = bpp; i < length; ++i)
            out[i] = quint8(row[i] - ((row[i - bpp] + above[i]) >> 1));
    }
    void paeth(quint8* out) const
    {
        for (int i = 0; i < bpp; ++i)
            out[i] = quint8(row[i] - above[i]);
        for (int i = bpp; i < length; ++i) {
            const int a = row[i - bpp];
            const int b = above[i];
            const int c = above[i - bpp];
            const int pa = std::abs(b - c);
            const int pb = std::abs(a - c);
            const int pc = std::abs(a + b - 2 * c);
            const int predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            out[i] = quint8(row[i] - predicted);
        }
    }
};

// The usual heuristic: the filtered bytes read as signed values with the smallest sum of
// magnitudes compress best.
quint32 cost(const quint8* filtered, int length)
{
    quint32 sum = 0;
    for (int i = 0; i < length; ++i)
        sum += quint32(std::abs(int(qint8(filtered[i]))));
    return sum;
}

// Every row as a filter-type byte followed by the row filtered the way that costs least.
QByteArray filteredRows(const QImage& pixels, int bpp)
{
    const int length = pixels.width() * bpp;
    QByteArray out(qsizetype(pixels.height()) * (length + 1), Qt::Uninitialized);
    const std::vector<quint8> zeros(size_t(length), 0);
    std::array<std::vector<quint8>, FilterCount> trials;
    for (auto& trial : trials)
        trial.resize(size_t(length));
    for (int y = 0; y < pixels.height(); ++y) {
        const RowFilter rows{pixels.constScanLine(y), y > 0 ? pixels.constScanLine(y - 1) : zeros.data(), length,
                             bpp};
        std::copy(rows.row, rows.row + length, trials[None].data());
        rows.sub(trials[Sub].data());
        rows.up(trials[Up].data());
        rows.average(trials[Average].data());
        rows.paeth(trials[Paeth].data());
        int best = None;
        quint32 bestCost = cost(trials[None].data(), length);
        for (int filter = Sub; filter < FilterCount; ++filter) {
            const quint32 filterCost = cost(trials[filter].data(), length);
            if (filterCost < bestCost) {
                bestCost = filterCost;
                best = filter;
            }
        }
        auto* dest = reinterpret_cast<quint8*>(out.data()) + qsizetype(y) * (length + 1);
        dest[0] = quint8(best);
        std::copy(trials[best].begin(), trials[best].end(), dest + 1);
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
