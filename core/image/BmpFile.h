#pragma once
#include <QByteArray>
#include <QImage>

namespace forms {

// Far beyond any card picture, small enough that a lying header costs nothing.
inline constexpr qint64 MaxPicturePixels = 4096LL * 4096LL;

// Decodes the bytes of a BMP file into picture, always as opaque Format_RGB32 (an alpha
// channel is ignored). The picture's own pixels are reused when it already has the size
// and nothing else shares it. Anything malformed (a header that contradicts itself or the
// file by more than a few bytes, palette indices or compressed runs that leave the picture,
// pixel data cut short, dimensions beyond MaxPicturePixels) gives false and a null picture;
// the dimensions are checked before anything is allocated and every read stays inside bytes.
bool DecodeBmp(const QByteArray& bytes, QImage& picture);
QImage DecodeBmp(const QByteArray& bytes);

}
