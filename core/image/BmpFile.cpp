#include "core/image/BmpFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace forms {

namespace {

constexpr quint32 BI_RGB = 0;
constexpr quint32 BI_RLE8 = 1;
constexpr quint32 BI_RLE4 = 2;
constexpr quint32 BI_BITFIELDS = 3;
constexpr quint32 BI_ALPHABITFIELDS = 6;
constexpr qint64 FileHeaderSize = 14;
// Writers disagree by a few bytes about the sizes they declare (the last row's padding
// left out, two bytes of trailing padding counted); a size off by more than this is a
// damaged header.
constexpr qint64 SizeSlack = 16;

// Little-endian reads that never pass the end of the bytes.
class Bytes {
public:
    explicit Bytes(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())), m_size(bytes.size()) {}
    qint64 size() const { return m_size; }
    const uchar* at(qint64 offset) const { return m_data + offset; }
    bool has(qint64 offset, qint64 count) const { return offset >= 0 && count >= 0 && offset + count <= m_size; }
    quint32 u8(qint64 offset) const { return m_data[offset]; }
    quint32 u16(qint64 offset) const { return u8(offset) | u8(offset + 1) << 8; }
    quint32 u32(qint64 offset) const { return u16(offset) | u16(offset + 2) << 16; }
    qint32 i32(qint64 offset) const { return static_cast<qint32>(u32(offset)); }

private:
    const uchar* m_data;
    qint64 m_size;
};

struct Header {
    quint32 fileSize = 0;
    quint32 dataOffset = 0;
    quint32 headerSize = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    quint32 planes = 0;
    quint32 bitCount = 0;
    quint32 compression = BI_RGB;
    quint32 imageSize = 0;
    quint32 colorsUsed = 0;
    std::array<quint32, 3> masks{};

    qint64 stride() const { return (width * bitCount + 31) / 32 * 4; }
    // The bytes of one row without its padding, all that the last row needs.
    qint64 rowBytes() const { return (width * bitCount + 7) / 8; }
    bool paletted() const { return bitCount <= 8; }
    qint64 paletteEntries() const { return colorsUsed != 0 ? colorsUsed : (paletted() ? 1LL << bitCount : 0); }
};

std::optional<Header> readHeader(const Bytes& in)
{
    if (!in.has(0, FileHeaderSize + 4) || in.u16(0) != 0x4D42)
        return std::nullopt;
    Header h;
    h.fileSize = in.u32(2);
    h.dataOffset = in.u32(10);
    h.headerSize = in.u32(14);
    static constexpr quint32 knownSizes[] = {12, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(knownSizes), std::end(knownSizes), h.headerSize) == std::end(knownSizes) ||
        !in.has(FileHeaderSize, h.headerSize))
        return std::nullopt;
    constexpr qint64 info = FileHeaderSize;
    if (h.headerSize == 12) {
        h.width = in.u16(info + 4);
        h.height = in.u16(info + 6);
        h.planes = in.u16(info + 8);
        h.bitCount = in.u16(info + 10);
        return h;
    }
    h.width = in.i32(info + 4);
    const qint32 height = in.i32(info + 8);
    h.topDown = height < 0;
    h.height = std::abs(static_cast<qint64>(height));
    h.planes = in.u16(info + 12);
    h.bitCount = in.u16(info + 14);
    h.compression = in.u32(info + 16);
    h.imageSize = in.u32(info + 20);
    h.colorsUsed = in.u32(info + 32);
    if (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) {
        // The masks follow a 40-byte header and are part of every longer one.
        if (!in.has(info + 40, 12))
            return std::nullopt;
        for (int i = 0; i < 3; ++i)
            h.masks[i] = in.u32(info + 40 + 4 * i);
    }
    return h;
}

bool masksAreSound(const Header& h)
{
    const quint64 usable = h.bitCount >= 32 ? 0xFFFFFFFFULL : (1ULL << h.bitCount) - 1;
    quint32 seen = 0;
    for (quint32 mask : h.masks) {
        const quint32 shifted = mask == 0 ? 0 : mask >> std::countr_zero(mask);
        const bool contiguous = (shifted & (shifted + 1)) == 0;
        if (mask == 0 || !contiguous || (mask & seen) != 0 || mask > usable)
            return false;
        seen |= mask;
    }
    return true;
}

qint64 paletteOffset(const Header& h)
{
    qint64 offset = FileHeaderSize + h.headerSize;
    if (h.headerSize == 40 && h.compression == BI_BITFIELDS)
        offset += 12;
    if (h.headerSize == 40 && h.compression == BI_ALPHABITFIELDS)
        offset += 16;
    return offset;
}

bool fieldsAreSound(const Header& h, const Bytes& in)
{
    if (h.width < 1 || h.height < 1 || h.width * h.height > MaxPicturePixels || h.planes != 1)
        return false;
    // The density only tells a printer the picture's size; nothing here uses it.
    if (h.fileSize > in.size() + SizeSlack)
        return false;
    switch (h.compression) {
    case BI_RGB:
        if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 &&
            h.bitCount != 32)
            return false;
        break;
    case BI_RLE8:
        if (h.bitCount != 8 || h.topDown)
            return false;
        break;
    case BI_RLE4:
        if (h.bitCount != 4 || h.topDown)
            return false;
        break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        if ((h.bitCount != 16 && h.bitCount != 32) || !masksAreSound(h))
            return false;
        break;
    default:
        return false;
    }
    if (h.paletted() && h.colorsUsed > (1U << h.bitCount))
        return false;
    const qint64 entrySize = h.headerSize == 12 ? 3 : 4;
    if (!in.has(paletteOffset(h), h.paletteEntries() * entrySize))
        return false;
    const qint64 available = in.size() - qint64(h.dataOffset);
    return available > 0 && h.imageSize <= available + SizeSlack;
}

// Every index of an uncompressed paletted picture must name a palette entry.
bool indicesInPalette(const Header& h, const Bytes& in)
{
    const qint64 entries = h.paletteEntries();
    if (entries >= (1LL << h.bitCount))
        return true;
    const int perByte = 8 / h.bitCount;
    const quint32 mask = (1U << h.bitCount) - 1;
    for (qint64 row = 0; row < h.height; ++row) {
        const uchar* line = in.at(h.dataOffset + row * h.stride());
        for (qint64 x = 0; x < h.width; ++x) {
            const int shift = 8 - h.bitCount * (1 + x % perByte);
            if (((line[x / perByte] >> shift) & mask) >= entries)
                return false;
        }
    }
    return true;
}

// Walks a run-length stream: every run stays inside its row and the picture, every index
// names a palette entry, and the stream ends with its end-of-bitmap code.
bool runsAreSound(const Header& h, const Bytes& in)
{
    const qint64 end = h.imageSize != 0 ? std::min(h.dataOffset + qint64(h.imageSize), in.size()) : in.size();
    const qint64 entries = h.paletteEntries();
    const bool nibbles = h.compression == BI_RLE4;
    auto indexOk = [&](quint32 byte) {
        return nibbles ? (byte >> 4) < entries && (byte & 15) < entries : byte < entries;
    };
    qint64 pos = h.dataOffset;
    qint64 x = 0;
    qint64 y = 0;
    while (pos + 2 <= end) {
        const quint32 count = in.u8(pos);
        const quint32 value = in.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            if (y >= h.height || x + count > h.width || !indexOk(value))
                return false;
            x += count;
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return y <= h.height;
        } else if (value == 2) {
            if (pos + 2 > end)
                return false;
            x += in.u8(pos);
            y += in.u8(pos + 1);
            pos += 2;
            if (x > h.width || y > h.height)
                return false;
        } else {
            const qint64 bytes = nibbles ? (value + 1) / 2 : value;
            if (y >= h.height || x + value > h.width || pos + bytes > end)
                return false;
            for (qint64 i = 0; i < bytes; ++i)
                if (!indexOk(in.u8(pos + i)))
                    return false;
            x += value;
            pos += (bytes + 1) / 2 * 2;
        }
    }
    return false;
}

bool pixelsAreSound(const Header& h, const Bytes& in)
{
    if (h.compression == BI_RLE8 || h.compression == BI_RLE4)
        return runsAreSound(h, in);
    if (!in.has(h.dataOffset, h.stride() * (h.height - 1) + h.rowBytes()))
        return false;
    return !h.paletted() || indicesInPalette(h, in);
}

// Room for the picture: its own pixels when it already has this size and nothing else
// shares them, so that pictures read again and again reuse their memory; else new ones.
bool prepare(QImage& picture, int width, int height)
{
    if (picture.size() != QSize(width, height) || picture.format() != QImage::Format_RGB32 || !picture.isDetached()) {
        picture = QImage();
        picture = QImage(width, height, QImage::Format_RGB32);
    }
    return !picture.isNull();
}

// Calls convert(source row, target row) for every row, the bottom-up rows turned upright.
template <typename ConvertRow>
void forEachRow(const Header& h, const Bytes& in, QImage& picture, ConvertRow convert)
{
    uchar* const bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    const int height = int(h.height);
    for (int y = 0; y < height; ++y) {
        const qint64 row = h.topDown ? y : height - 1 - y;
        convert(in.at(h.dataOffset + row * h.stride()), reinterpret_cast<quint32*>(bits + y * bytesPerLine));
    }
}

// One row of B, G, R, unused quadruples into opaque RGB32: a little-endian load of four
// bytes yields 0xXXRRGGBB, so each pixel is one load and one OR.
void convertQuads(const uchar* __restrict source, quint32* __restrict target, int width)
{
    for (int x = 0; x < width; ++x)
        target[x] = qFromLittleEndian<quint32>(source + x * 4) | 0xFF000000u;
}

// One row of B, G, R triples into opaque RGB32: four pixels from each load of sixteen
// bytes where the processor has SSE2, two from each load of eight; the last pixels of a row
// are read bytewise so that no load passes the row's end.
void convertTriples(const uchar* __restrict source, quint32* __restrict target, int width)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 6 <= width; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x * 3));
        const __m128i first = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3));
        const __m128i second = _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), _mm_or_si128(_mm_unpacklo_epi64(first, second), opaque));
    }
#endif
    for (; x + 3 <= width; x += 2) {
        const quint64 pair = qFromLittleEndian<quint64>(source + x * 3);
        target[x] = quint32(pair) | 0xFF000000u;
        target[x + 1] = quint32(pair >> 24) | 0xFF000000u;
    }
    for (; x < width; ++x) {
        const uchar* pixel = source + x * 3;
        target[x] = 0xFF000000u | quint32(pixel[2]) << 16 | quint32(pixel[1]) << 8 | pixel[0];
    }
}

// The palette as opaque colours; the indices were checked to name only the file's entries.
std::array<quint32, 256> palette(const Header& h, const Bytes& in)
{
    std::array<quint32, 256> colours{};
    const qint64 entrySize = h.headerSize == 12 ? 3 : 4;
    const qint64 offset = paletteOffset(h);
    for (qint64 i = 0; i < h.paletteEntries(); ++i) {
        const uchar* entry = in.at(offset + i * entrySize);
        colours[i] = 0xFF000000u | quint32(entry[2]) << 16 | quint32(entry[1]) << 8 | entry[0];
    }
    return colours;
}

void indexedRow(const uchar* source, quint32* target, int width, int bitCount, const std::array<quint32, 256>& colours)
{
    const int perByte = 8 / bitCount;
    const quint32 mask = (1U << bitCount) - 1;
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - bitCount * (1 + x % perByte);
        target[x] = colours[(source[x / perByte] >> shift) & mask];
    }
}

// One colour channel given by its bit mask, as eight bits. Fewer bits widen by repeating
// them (five bits of 31 give 255, so full colour stays full); more bits drop the lowest.
class Channel {
public:
    explicit Channel(quint32 mask) : m_mask(mask), m_shift(std::countr_zero(mask)), m_bits(std::popcount(mask))
    {
        if (m_bits <= 8)
            for (quint32 value = 0; value < (1U << m_bits); ++value)
                m_levels[value] = widen(value);
    }
    quint32 operator()(quint32 pixel) const
    {
        const quint32 value = (pixel & m_mask) >> m_shift;
        return m_bits <= 8 ? m_levels[value] : value >> (m_bits - 8);
    }

private:
    uchar widen(quint32 value) const
    {
        quint32 wide = 0;
        for (int shift = 8 - m_bits; shift > -m_bits; shift -= m_bits)
            wide |= shift >= 0 ? value << shift : value >> -shift;
        return uchar(wide);
    }

    quint32 m_mask;
    int m_shift;
    int m_bits;
    std::array<uchar, 256> m_levels{};
};

template <int bytesPerPixel>
void maskedRow(const uchar* source, quint32* target, int width, const std::array<Channel, 3>& rgb)
{
    for (int x = 0; x < width; ++x) {
        const quint32 pixel = bytesPerPixel == 2 ? qFromLittleEndian<quint16>(source + 2 * x)
                                                 : qFromLittleEndian<quint32>(source + 4 * x);
        target[x] = 0xFF000000u | rgb[0](pixel) << 16 | rgb[1](pixel) << 8 | rgb[2](pixel);
    }
}

std::array<quint32, 3> colourMasks(const Header& h)
{
    if (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS)
        return h.masks;
    if (h.bitCount == 16)
        return {0x7C00, 0x03E0, 0x001F};
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

// Every uncompressed kind, row by row, into opaque RGB32. An alpha channel is ignored, as
// common viewers convert such pictures to RGB: a page shows its colours, never a hole.
void decodeRows(const Header& h, const Bytes& in, QImage& picture)
{
    const int width = int(h.width);
    if (!prepare(picture, width, int(h.height)))
        return;
    if (h.paletted()) {
        const std::array<quint32, 256> colours = palette(h, in);
        const int bitCount = int(h.bitCount);
        forEachRow(h, in, picture, [&](const uchar* s, quint32* t) { indexedRow(s, t, width, bitCount, colours); });
        return;
    }
    const std::array<quint32, 3> masks = colourMasks(h);
    if (h.bitCount == 24) {
        forEachRow(h, in, picture, [&](const uchar* s, quint32* t) { convertTriples(s, t, width); });
    } else if (h.bitCount == 32 && masks == std::array<quint32, 3>{0xFF0000, 0x00FF00, 0x0000FF}) {
        forEachRow(h, in, picture, [&](const uchar* s, quint32* t) { convertQuads(s, t, width); });
    } else {
        const std::array<Channel, 3> rgb{Channel(masks[0]), Channel(masks[1]), Channel(masks[2])};
        if (h.bitCount == 16)
            forEachRow(h, in, picture, [&](const uchar* s, quint32* t) { maskedRow<2>(s, t, width, rgb); });
        else
            forEachRow(h, in, picture, [&](const uchar* s, quint32* t) { maskedRow<4>(s, t, width, rgb); });
    }
}

// Run-length pictures, checked by runsAreSound, are left to Qt's reader.
QImage decodeRunsWithQt(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage picture;
    if (!reader.read(&picture))
        return {};
    return picture.convertToFormat(QImage::Format_RGB32);
}

}

bool DecodeBmp(const QByteArray& bytes, QImage& picture)
{
    const Bytes in(bytes);
    const std::optional<Header> header = readHeader(in);
    if (!header || !fieldsAreSound(*header, in) || !pixelsAreSound(*header, in)) {
        picture = QImage();
        return false;
    }
    if (header->compression == BI_RLE8 || header->compression == BI_RLE4)
        picture = decodeRunsWithQt(bytes);
    else
        decodeRows(*header, in, picture);
    return !picture.isNull();
}

QImage DecodeBmp(const QByteArray& bytes)
{
    QImage picture;
    DecodeBmp(bytes, picture);
    return picture;
}

}
