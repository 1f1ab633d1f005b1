#include "desktop/AppIcon.h"

#include <libdeflate.h>

#include <QFile>
#include <QtEndian>
#include <cstdlib>
#include <cstring>

// The resources live in a static library, whose registration the linker would otherwise drop.
static void initDesktopResources()
{
    Q_INIT_RESOURCE(desktop);
}

namespace {

constexpr int Channels = 4;

// One filtered row of RGBA bytes restored in place, given the restored row above (zeros
// above the first row). One loop per filter: the icons are decoded at every start.
bool unfilterRow(quint8 filter, quint8* row, const quint8* above, int length)
{
    switch (filter) {
    case 0: break;
    case 1:
        for (int i = Channels; i < length; ++i)
            row[i] = quint8(row[i] + row[i - Channels]);
        break;
    case 2:
        for (int i = 0; i < length; ++i)
            row[i] = quint8(row[i] + above[i]);
        break;
    case 3:
        for (int i = 0; i < length; ++i)
            row[i] = quint8(row[i] + ((i >= Channels ? row[i - Channels] : 0) + above[i]) / 2);
        break;
    case 4:
        for (int i = 0; i < length; ++i) {
            const int left = i >= Channels ? row[i - Channels] : 0;
            const int up = above[i];
            const int upLeft = i >= Channels ? above[i - Channels] : 0;
            const int pa = std::abs(up - upLeft), pb = std::abs(left - upLeft), pc = std::abs(left + up - 2 * upLeft);
            row[i] = quint8(row[i] + (pa <= pb && pa <= pc ? left : (pb <= pc ? up : upLeft)));
        }
        break;
    default: return false;
    }
    return true;
}

// The icon files are the program's own PNGs of 8-bit RGBA without interlacing. They are
// decoded here: the first picture read through QImageReader looks through every image
// format plugin installed, which cost start-up more than everything else about the icon.
// Null for anything else.
QImage decodeIcon(const QByteArray& png)
{
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    QByteArray compressed;
    int width = 0, height = 0;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > png.size() - at - 12)
            return {};
        const QByteArrayView type(png.constData() + at + 4, 4);
        const char* data = png.constData() + at + 8;
        if (type == "IHDR" && length == 13) {
            width = int(qFromBigEndian<quint32>(data));
            height = int(qFromBigEndian<quint32>(data + 4));
            if (std::memcmp(data + 8, "\x08\x06\x00\x00\x00", 5) != 0 || width <= 0 || height <= 0 || width > 256 ||
                height > 256)
                return {};
        } else if (type == "IDAT") {
            compressed.append(data, length);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + length;
    }
    if (width == 0)
        return {};
    const int length = width * Channels;
    QByteArray filtered(qsizetype(height) * (length + 1), Qt::Uninitialized);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    const libdeflate_result result = libdeflate_zlib_decompress(inflater, compressed.constData(), size_t(compressed.size()),
                                                                filtered.data(), size_t(filtered.size()), nullptr);
    libdeflate_free_decompressor(inflater);
    if (result != LIBDEFLATE_SUCCESS)
        return {};
    QImage icon(width, height, QImage::Format_RGBA8888);
    const QByteArray zeros(length, 0);
    const auto* above = reinterpret_cast<const quint8*>(zeros.constData());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint8*>(filtered.data()) + qsizetype(y) * (length + 1);
        if (!unfilterRow(row[0], row + 1, above, length))
            return {};
        std::memcpy(icon.scanLine(y), row + 1, size_t(length));
        above = row + 1;
    }
    return icon;
}

}

QIcon AppIcon()
{
    initDesktopResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QFile file(QStringLiteral(":/desktop/icons/Mosaiko-%1.png").arg(size));
        if (file.open(QIODevice::ReadOnly))
            icon.addPixmap(QPixmap::fromImage(decodeIcon(file.readAll())));
    }
    return icon;
}
