/*
 * Keeps decoded bitmaps in one process-wide map under integer handles: BMPtoDIB adds an entry,
 * DIBtoPNG encodes it without removing it, and DeleteDIB frees it. The map has no lock, so calls
 * must not overlap across threads.
 */
#include "export/DibImages.h"

#include "core/common/Log.h"
#include "core/common/SafeWrite.h"
#include "core/image/PngEncoder.h"

#include <QImage>
#include <QImageReader>
#include <limits>
#include <map>

namespace modImgCtl {

namespace {

std::map<DibHandle, QImage>& heldDibs()
{
    static std::map<DibHandle, QImage> dibs;
    return dibs;
}

DibHandle nextHandle()
{
    // Counts up from 1 and wraps from the largest value back to 1, so 0 is never handed out;
    // handles still held are skipped.
    static DibHandle last = 0;
    do
        last = last == std::numeric_limits<DibHandle>::max() ? 1 : last + 1;
    while (heldDibs().count(last));
    return last;
}

}

DibHandle BMPtoDIB(const QString& bmpFile)
{
    QImageReader reader(bmpFile, "bmp");
    // Without detection only the BMP decoder is tried, so a PNG file named .bmp gives 0.
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (picture.isNull()) {
        qCWarning(lcFiles).nospace().noquote() << "cannot read the bitmap " << bmpFile << ": " << reader.errorString();
        return 0;
    }
    const DibHandle dib = nextHandle();
    heldDibs().emplace(dib, std::move(picture));
    return dib;
}

qint32 DIBtoPNG(const QString& pngFile, DibHandle dib, qint32)
{
    const auto held = heldDibs().find(dib);
    if (held == heldDibs().end())
        return 0;
    const QByteArray png = PngEncoder::Encode(held->second);
    if (png.isEmpty()) {
        qCWarning(lcFiles).noquote() << "cannot encode the card as PNG for" << pngFile;
        return 0;
    }
    return SafeWrite::WriteFile(pngFile, png) ? 1 : 0;
}

void DeleteDIB(DibHandle dib)
{
    heldDibs().erase(dib);
}

int HeldDibCount()
{
    return int(heldDibs().size());
}

}
