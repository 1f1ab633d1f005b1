#pragma once
#include <QImage>
#include <QSize>

namespace core {

// The picture scaled to the given size, each pixel the average of the area of the picture
// it covers. A page's thumbnail (400 x 240 to 300 x 180: every 4 x 4 pixels to 3 x 3) is
// averaged exactly (where the processor has SSE2), for a fifth of the cost of QImage::scaled;
// anything else is left to it.
QImage AreaAveraged(const QImage& picture, QSize size);

}
