#pragma once
#include <QByteArray>
#include <QImage>

namespace PngEncoder {

// The picture as a PNG file's bytes, 8 bits per channel: RGB when every pixel is opaque
// in the picture's format, RGBA otherwise. Empty for a null picture.
QByteArray Encode(const QImage& picture);

}
