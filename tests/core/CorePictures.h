#pragma once
#include "core/CardStyle.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace coretest {

// A picture with distinct content at every pixel.
inline QImage Pattern(int width, int height, int seed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 7 + seed * 50) & 255, (y * 5 + seed * 30) & 255, (x * y + seed) & 255));
    return picture;
}

inline QImage Blank(int width, int height)
{
    QImage blank(width, height, QImage::Format_RGB32);
    blank.fill(core::CardBackColor);
    return blank;
}

// Lines drawn independently of the canvas: each one font height below the last, from the
// given row, at the given column.
inline void DrawLines(QImage& image, const QStringList& lines, int column, int firstRow)
{
    QPainter painter(&image);
    painter.setFont(core::CardFont());
    painter.setPen(Qt::black);
    const QFontMetrics metrics(core::CardFont());
    int row = firstRow;
    for (const QString& line : lines) {
        painter.drawText(QPointF(column, row + metrics.ascent()), line);
        row += metrics.height();
    }
}

}
