#pragma once
#include <QString>
#include <QtGlobal>

// The image-conversion layer: bitmaps held in memory behind plain handles, loaded from BMP
// files and written out as PNG files.
namespace modImgCtl {

// 0 stands for no bitmap at all.
using DibHandle = qint32;

// A new bitmap holding the BMP file's picture; 0 when the file is missing or no readable BMP.
DibHandle BMPtoDIB(const QString& bmpFile);

// Non-zero when the PNG file was written. An existing file is replaced, and only once the
// new one is complete; on failure the old file stays as it was. The option is not used.
qint32 DIBtoPNG(const QString& pngFile, DibHandle dib, qint32 option);

// Frees the bitmap; an unknown handle is ignored.
void DeleteDIB(DibHandle dib);

// How many bitmaps are held right now.
int HeldDibCount();

}
