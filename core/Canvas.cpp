#include "core/Canvas.h"

#include "core/CardStyle.h"
#include "core/Twips.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cstring>

namespace core {

namespace {
// Qt draws a paletted picture by looking its indices up unchecked, so an index beyond the
// palette (a broken file) reads past it; a conversion first gives it a fixed colour.
QImage drawable(const QImage& picture)
{
    if (picture.colorCount() == 0)
        return picture;
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}
}

void Canvas::Resize(QSize pixels)
{
    const QSize size = pixels.expandedTo(QSize(0, 0));
    if (m_size == size)
        return;
    m_size = size;
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(CardBackColor);
    if (!m_image.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(QPoint(0, 0), m_image);
    }
    m_image = std::move(grown);
}

double Canvas::Width() const
{
    return PixelsToTwips(m_size.width());
}

double Canvas::Height() const
{
    return PixelsToTwips(m_size.height());
}

void Canvas::setWidth(double twips)
{
    Resize(QSize(TwipsToPixels(twips), m_size.height()));
}

void Canvas::setHeight(double twips)
{
    Resize(QSize(m_size.width(), TwipsToPixels(twips)));
}

void Canvas::Cls()
{
    fillBackground();
    CurrentX = 0;
    CurrentY = 0;
}

void Canvas::fillBackground()
{
    // One row filled, then copied: QImage::fill may hand large images to worker threads,
    // which costs more than it saves when the card is composed on every keystroke.
    if (m_image.isNull())
        return;
    auto* first = reinterpret_cast<quint32*>(m_image.scanLine(0));
    std::fill(first, first + m_image.width(), CardBackColor.rgb());
    for (int y = 1; y < m_image.height(); ++y)
        std::memcpy(m_image.scanLine(y), first, size_t(m_image.width()) * 4);
}

void Canvas::PaintPicture(const QImage& picture, double x, double y)
{
    if (picture.isNull() || m_image.isNull())
        return;
    if (picture.format() == m_image.format()) {
        copyRows(picture, QPoint(TwipsToPixels(x), TwipsToPixels(y)));
        return;
    }
    QPainter painter(&m_image);
    painter.drawImage(QPoint(TwipsToPixels(x), TwipsToPixels(y)), drawable(picture));
}

void Canvas::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    if (picture.isNull() || m_image.isNull())
        return;
    // Area-averaged scaling (QImage::scaled) rather than a scaled QPainter blit, which
    // hands the work to worker threads and costs more than it saves for a thumbnail.
    const QRect target = TwipRect(x, y, width, height);
    if (target.isEmpty())
        return;
    const QImage scaled = drawable(picture).scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.format() == m_image.format()) {
        copyRows(scaled, target.topLeft());
        return;
    }
    QPainter painter(&m_image);
    painter.drawImage(target.topLeft(), scaled);
}

void Canvas::copyRows(const QImage& picture, QPoint at)
{
    const QRect target = QRect(at, picture.size()).intersected(m_image.rect());
    if (target.isEmpty())
        return;
    const qsizetype bytes = qsizetype(target.width()) * 4;
    for (int y = target.top(); y <= target.bottom(); ++y)
        std::memcpy(m_image.scanLine(y) + target.left() * 4,
                    picture.constScanLine(y - at.y()) + (target.left() - at.x()) * 4, bytes);
}

void Canvas::Print(const QString& line)
{
    printLine(line, nullptr);
}

void Canvas::Print(const QString& line, const QRect& clip)
{
    printLine(line, &clip);
}

bool Canvas::belowBuffer(int lineHeight) const
{
    return TwipsToPixels(CurrentY) > m_image.height() + lineHeight;
}

void Canvas::printLine(const QString& line, const QRect* clip)
{
    const QFont font = CardFont();
    const QFontMetrics metrics(font);
    // Skipping the lines below the buffer spares shaping the thousands of lines of a
    // pasted text on every key.
    if (!line.isEmpty() && !belowBuffer(metrics.height()) && !m_image.isNull()) {
        QPainter painter(&m_image);
        if (clip)
            painter.setClipRect(*clip);
        painter.setFont(font);
        painter.setPen(CardForeColor);
        painter.drawText(QPointF(TwipsToPixels(CurrentX), TwipsToPixels(CurrentY) + metrics.ascent()), line);
    }
    CurrentX = 0;
    CurrentY += PixelsToTwips(metrics.height());
}

QRect Canvas::PrintArea(const QString& line) const
{
    const QFont font = CardFont();
    const QFontMetrics metrics(font);
    if (line.isEmpty() || belowBuffer(metrics.height()) || m_image.isNull())
        return {};
    QTextLayout layout(line, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine textLine = layout.createLine();
    layout.endLayout();
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont rawFont = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            ink |= rawFont.boundingRect(glyphs[i]).translated(positions[i]);
    }
    if (ink.isEmpty())
        return {};
    // The layout puts the baseline at its own ascent, which may be fractional; Print puts
    // it at the metrics' whole ascent below the text position.
    const QPointF origin(TwipsToPixels(CurrentX), TwipsToPixels(CurrentY) + metrics.ascent() - textLine.ascent());
    return ink.translated(origin).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(m_image.rect());
}

}
