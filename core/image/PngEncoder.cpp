#include "core/image/PngEncoder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace PngEncoder {

namespace {

// libdeflate's level 6 packs most pictures tighter than zlib's level 6, which Qt's writer
// uses, and runs several times faster; higher levels cost much more time for little gain.
// Three kinds of picture are the exception, and each gets a second pass whose result is kept
// when it comes out smaller:
// - Pictures that pack very tightly (flat areas and repeated patterns, to under a 32nd of
//   their filtered bytes): level 6's matcher stops looking too early there. Level 7, which
//   costs about as much as the first pass on such pictures, packs them up to a fifth tighter.
// - Smooth shading (gradients): rows of small differences that vary from pixel to pixel
//   offer the matcher many short candidates, and level 6 gives up before the long ones.
//   Where such rows make a quarter of the picture, about one card page, level 7 packs 4 to
//   13 % tighter. Cards of panels and text have under a fifth and pay nothing.
// - Pictures that hardly pack (noise, fine texture; to more than an 8th of their filtered
//   bytes): zlib's own tuning for filtered image data, which drops short matches, wins there
//   by up to 2 % and no level of libdeflate's fast matcher reaches it. They are packed with
//   zlib as Qt's writer does, so these come out no larger than its files by construction:
//   the rows are filtered with the very heuristic and tie order of its writer.
constexpr int CompressionLevel = 6;
constexpr int TightLevel = 7;
constexpr size_t TightShare = 32;
constexpr int SmoothShare = 4;
constexpr size_t LooseShare = 8;
constexpr int ZlibLevel = 6;
constexpr int ZlibWindowBits = 15;
constexpr int ZlibMemoryLevel = 8;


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
            const qint16 a = row[i - bpp];
            const qint16 b = above[i];
            const qint16 c = above[i - bpp];
            const qint16 pa = qint16(std::abs(b - c));
            const qint16 pb = qint16(std::abs(a - c));
            const qint16 pc = qint16(std::abs(a + b - 2 * c));
            // 16-bit values and selections without branches keep the loop vectorised.
            const qint16 bOrC = pb <= pc ? b : c;
            const qint16 predicted = (pa <= pb) & (pa <= pc) ? a : bOrC;
            out[i] = quint8(row[i] - predicted);
        }
    }
};

// The usual heuristic: the filtered bytes read as signed values with the smallest sum of
// magnitudes compress best.
quint32 cost(const quint8* filtered, int length)
{
    // The magnitude of a signed byte is the smaller of the byte and its negation, both read
    // as unsigned; blocks of 256 sum into 16 bits without overflow. Both keep the loop in
    // narrow vector lanes.
    quint32 sum = 0;
    for (int start = 0; start < length; start += 256) {
        const int end = std::min(length, start + 256);
        quint16 block = 0;
        for (int i = start; i < end; ++i)
            block += std::min(filtered[i], quint8(-filtered[i]));
        sum += block;
    }
    return sum;
}

// A row of smooth shading: every filtered byte is a small difference (at most 2 either way),
// and they change from pixel to pixel. Blocks of 64 bytes keep the loops vectorised and stop
// early on most rows that are not.
bool isSmooth(const quint8* filtered, int length, int bpp)
{
    constexpr int Block = 64;
    for (int start = 0; start < length; start += Block) {
        const int end = std::min(length, start + Block);
        quint8 largest = 0;
        for (int i = start; i < end; ++i)
            largest = std::max(largest, std::min(filtered[i], quint8(-filtered[i])));
        if (largest > 2)
            return false;
    }
    for (int start = bpp; start < length; start += Block) {
        const int end = std::min(length, start + Block);
        quint8 changes = 0;
        for (int i = start; i < end; ++i)
            changes |= quint8(filtered[i] ^ filtered[i - bpp]);
        if (changes != 0)
            return true;
    }
    return false;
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

QByteArray header(int width, int height, quint8 colourType)
{
    QByteArray ihdr(13, 0);
    qToBigEndian(quint32(width), ihdr.data());
    qToBigEndian(quint32(height), ihdr.data() + 4);
    ihdr[8] = 8;  // bits per channel
    ihdr[9] = char(colourType);
    return ihdr;  // deflate compression, adaptive filtering, no interlace
}

// One row of 32-bit pixels as the PNG's bytes: R, G, B and, with alpha, A.
void unpackRow(const QRgb* pixels, int width, bool alpha, quint8* out)
{
    if (alpha) {
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = quint8(qRed(pixels[x]));
            out[1] = quint8(qGreen(pixels[x]));
            out[2] = quint8(qBlue(pixels[x]));
            out[3] = quint8(qAlpha(pixels[x]));
        }
    } else {
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = quint8(qRed(pixels[x]));
            out[1] = quint8(qGreen(pixels[x]));
            out[2] = quint8(qBlue(pixels[x]));
        }
    }
}

}

Encoder::Encoder() : m_compressor(libdeflate_alloc_compressor(CompressionLevel)) {}

Encoder::~Encoder()
{
    libdeflate_free_compressor(m_compressor);
    libdeflate_free_compressor(m_tightCompressor);
    if (m_zlib)
        deflateEnd(m_zlib.get());
}

void ScratchBytes::setSize(size_t size)
{
    if (size > m_capacity) {
        m_data = std::make_unique_for_overwrite<quint8[]>(size);
        m_capacity = size;
    }
    m_size = size;
}

QByteArray Encoder::Encode(const QImage& picture)
{
    if (picture.isNull() || !m_compressor)
        return {};
    const bool alpha = picture.hasAlphaChannel();
    const QImage pixels = picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (pixels.isNull())
        return {};
    const int smoothRows = filterRows(pixels, alpha);
    const size_t bound = libdeflate_zlib_compress_bound(m_compressor, m_filtered.size());
    if (m_compressed.size() < bound)
        m_compressed.setSize(bound);
    size_t compressed = libdeflate_zlib_compress(m_compressor, m_filtered.data(), m_filtered.size(),
                                                 m_compressed.data(), m_compressed.size());
    if (compressed == 0)
        return {};
    if (compressed * TightShare < m_filtered.size() || smoothRows * SmoothShare >= pixels.height())
        compressed = compressTighter(compressed);
    if (compressed * LooseShare > m_filtered.size())
        compressed = compressWithZlib(compressed);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(8 + 25 + 12 + qsizetype(compressed) + 12);
    appendChunk(png, "IHDR", header(pixels.width(), pixels.height(), alpha ? 6 : 2));
    appendChunk(png, "IDAT", QByteArray::fromRawData(reinterpret_cast<const char*>(m_compressed.data()),
                                                     qsizetype(compressed)));
    appendChunk(png, "IEND", {});
    return png;
}

// The filtered rows packed at the tighter level into the second buffer; when that came out
// smaller it becomes the compressed buffer. Returns the compressed size.
size_t Encoder::compressTighter(size_t compressed)
{
    if (!m_tightCompressor)
        m_tightCompressor = libdeflate_alloc_compressor(TightLevel);
    if (!m_tightCompressor)
        return compressed;
    m_tight.setSize(compressed);
    // Only a result smaller than the one in hand is of use: libdeflate gives 0 when it does
    // not fit.
    const size_t tighter = libdeflate_zlib_compress(m_tightCompressor, m_filtered.data(), m_filtered.size(),
                                                    m_tight.data(), m_tight.size());
    if (tighter == 0 || tighter >= compressed)
        return compressed;
    std::swap(m_tight, m_compressed);
    return tighter;
}

// The filtered rows packed by zlib with the settings of Qt's writer into the second buffer;
// when that came out smaller it becomes the compressed buffer. Returns the compressed size.
size_t Encoder::compressWithZlib(size_t compressed)
{
    if (!m_zlib) {
        m_zlib = std::make_unique<z_stream>();
        if (deflateInit2(m_zlib.get(), ZlibLevel, Z_DEFLATED, ZlibWindowBits, ZlibMemoryLevel, Z_FILTERED) != Z_OK) {
            m_zlib.reset();
            return compressed;
        }
    } else if (deflateReset(m_zlib.get()) != Z_OK) {
        return compressed;
    }
    // As above, only a smaller result is of use: one that does not fit never ends its stream.
    m_tight.setSize(compressed);
    m_zlib->next_in = m_filtered.data();
    m_zlib->avail_in = uInt(m_filtered.size());
    m_zlib->next_out = m_tight.data();
    m_zlib->avail_out = uInt(m_tight.size());
    if (deflate(m_zlib.get(), Z_FINISH) != Z_STREAM_END)
        return compressed;
    std::swap(m_tight, m_compressed);
    return m_zlib->total_out;
}

// Every row as a filter-type byte followed by the row filtered the way that costs least; a
// tie goes to the filter that comes first. Returns how many rows are smooth shading.
int Encoder::filterRows(const QImage& pixels, bool alpha)
{
    const int bpp = alpha ? 4 : 3;
    const int length = pixels.width() * bpp;
    m_filtered.setSize(size_t(pixels.height()) * size_t(length + 1));
    m_above.assign(size_t(length), 0);
    for (auto& trial : m_trials)
        trial.resize(size_t(length));
    int smoothRows = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        // The row unfiltered is its trial with no filter, and the row above for the next one.
        auto& row = m_trials[None];
        unpackRow(reinterpret_cast<const QRgb*>(pixels.constScanLine(y)), pixels.width(), alpha, row.data());
        const RowFilter rows{row.data(), m_above.data(), length, bpp};
        rows.sub(m_trials[Sub].data());
        rows.up(m_trials[Up].data());
        rows.average(m_trials[Average].data());
        rows.paeth(m_trials[Paeth].data());
        int best = None;
        quint32 bestCost = cost(m_trials[None].data(), length);
        for (int filter = Sub; filter < FilterCount; ++filter) {
            const quint32 filterCost = cost(m_trials[filter].data(), length);
            if (filterCost < bestCost) {
                bestCost = filterCost;
                best = filter;
            }
        }
        quint8* dest = m_filtered.data() + size_t(y) * size_t(length + 1);
        *dest = quint8(best);
        std::copy(m_trials[best].begin(), m_trials[best].end(), dest + 1);
        // A sum of magnitudes over 2 a byte has a larger one; a sum of 0 changes nowhere.
        if (bestCost > 0 && bestCost <= quint32(2 * length))
            smoothRows += isSmooth(m_trials[best].data(), length, bpp);
        std::swap(row, m_above);
    }
    return smoothRows;
}

QByteArray Encode(const QImage& picture)
{
    thread_local Encoder encoder;
    return encoder.Encode(picture);
}

}
