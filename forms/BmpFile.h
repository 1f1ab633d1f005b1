#pragma once
#include <QByteArray>
#include <QImage>

namespace forms {

// Far beyond any card picture, small enough that a lying header costs nothing.
inline constexpr qint64 MaxPicturePixels = 4096LL * 4096LL;

// Decodes the bytes of a BMP file. Anything malformed (a header that contradicts itself or
// the file, palette indices or compressed runs that leave the picture, pixel data cut
// short, dimensions beyond MaxPicturePixels) gives a null image. Uncompressed 24- and
// 32-bit pictures, the card files' own kind, are converted straight into Format_RGB32.
QImage DecodeBmp(const QByteArray& bytes);

}
