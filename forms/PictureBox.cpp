#include "forms/PictureBox.h"

#include "forms/Localization.h"
#include "forms/Twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace forms {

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

PictureBox::PictureBox(QWidget* parent) : QFrame(parent)
{
    // The frame and the buffer cover every pixel, so what lies beneath need not be painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setBorderStyle(1);
}

void PictureBox::setBorderStyle(int style)
{
    m_borderStyle = style;
    setFrameStyle(style == 0 ? QFrame::NoFrame : (QFrame::Panel | QFrame::Sunken));
    fitBufferToWidget();
}

double PictureBox::Width() const
{
    return PixelsToTwips(width());
}

double PictureBox::Height() const
{
    return PixelsToTwips(height());
}

void PictureBox::setWidth(double twips)
{
    resize(TwipsToPixels(twips), height());
    fitBufferToWidget();
}

void PictureBox::setHeight(double twips)
{
    resize(width(), TwipsToPixels(twips));
    fitBufferToWidget();
}

QColor PictureBox::BackColor() const
{
    return CardBackColor;
}

void PictureBox::Cls()
{
    fitBufferToWidget();
    fillBackground();
    CurrentX = 0;
    CurrentY = 0;
    repaintLater();
}

void PictureBox::fillBackground()
{
    // One row filled, then copied: QImage::fill may hand large images to worker threads,
    // which costs more than it saves when the preview is rebuilt on every keystroke.
    if (m_image.isNull())
        return;
    auto* first = reinterpret_cast<quint32*>(m_image.scanLine(0));
    std::fill(first, first + m_image.width(), BackColor().rgb());
    for (int y = 1; y < m_image.height(); ++y)
        std::memcpy(m_image.scanLine(y), first, size_t(m_image.width()) * 4);
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y)
{
    if (picture.isNull())
        return;
    fitBufferToWidget();
    if (picture.format() == m_image.format()) {
        copyRows(picture, QPoint(TwipsToPixels(x), TwipsToPixels(y)));
        repaintLater();
        return;
    }
    QPainter painter(&m_image);
    painter.drawImage(QPoint(TwipsToPixels(x), TwipsToPixels(y)), drawable(picture));
    repaintLater();
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    if (picture.isNull())
        return;
    fitBufferToWidget();
    // Area-averaged scaling (QImage::scaled) rather than a scaled QPainter blit, which
    // hands the work to worker threads and costs more than it saves for a thumbnail.
    const QRect target = TwipRect(x, y, width, height);
    if (target.isEmpty())
        return;
    const QImage scaled = drawable(picture).scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.format() == m_image.format()) {
        copyRows(scaled, target.topLeft());
    } else {
        QPainter painter(&m_image);
        painter.drawImage(target.topLeft(), scaled);
    }
    repaintLater();
}

void PictureBox::copyRows(const QImage& picture, QPoint at)
{
    const QRect target = QRect(at, picture.size()).intersected(m_image.rect());
    if (target.isEmpty())
        return;
    const qsizetype bytes = qsizetype(target.width()) * 4;
    for (int y = target.top(); y <= target.bottom(); ++y)
        std::memcpy(m_image.scanLine(y) + target.left() * 4,
                    picture.constScanLine(y - at.y()) + (target.left() - at.x()) * 4, bytes);
}

void PictureBox::Print(const QString& line)
{
    const QFont font = CardFont();
    const QFontMetrics metrics(font);
    fitBufferToWidget();
    // A line that starts more than a line's height below the buffer leaves no ink in it;
    // skipping it spares shaping the thousands of lines of a pasted text on every key.
    const bool belowBuffer = TwipsToPixels(CurrentY) > m_image.height() + metrics.height();
    if (!line.isEmpty() && !belowBuffer) {
        QPainter painter(&m_image);
        painter.setFont(font);
        painter.setPen(CardForeColor);
        painter.drawText(QPointF(TwipsToPixels(CurrentX), TwipsToPixels(CurrentY) + metrics.ascent()), line);
        repaintLater();
    }
    CurrentX = 0;
    CurrentY += PixelsToTwips(metrics.height());
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fitBufferToWidget();
}

// A hidden widget gets no resize events, so drawing also brings the buffer to the size
// that the box has been given meanwhile (start-up draws before the window is shown).
void PictureBox::fitBufferToWidget()
{
    const QSize size = contentsRect().size().expandedTo(QSize(0, 0));
    if (m_image.size() == size)
        return;
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(BackColor());
    if (!m_image.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(QPoint(0, 0), m_image);
    }
    m_image = std::move(grown);
    update();
}

void PictureBox::repaintLater()
{
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    QMetaObject::invokeMethod(this, &PictureBox::repaintChanges, Qt::QueuedConnection);
}

namespace {
// The smallest rectangle holding every pixel in which two images of one size differ.
QRect ChangedArea(const QImage& now, const QImage& before)
{
    const qsizetype rowBytes = qsizetype(now.width()) * 4;
    auto rowDiffers = [&](int y) { return std::memcmp(now.constScanLine(y), before.constScanLine(y), rowBytes) != 0; };
    int top = 0;
    while (top < now.height() && !rowDiffers(top))
        ++top;
    if (top == now.height())
        return {};
    int bottom = now.height() - 1;
    while (!rowDiffers(bottom))
        --bottom;
    int left = now.width();
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto* a = reinterpret_cast<const quint32*>(now.constScanLine(y));
        const auto* b = reinterpret_cast<const quint32*>(before.constScanLine(y));
        for (int x = 0; x < left; ++x)
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        for (int x = now.width() - 1; x > right; --x)
            if (a[x] != b[x]) {
                right = x;
                break;
            }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
}

void PictureBox::repaintChanges()
{
    m_repaintPending = false;
    if (m_shown.size() != m_image.size()) {
        m_shown = m_image.copy();
        update();
        return;
    }
    const QRect changed = ChangedArea(m_image, m_shown);
    if (changed.isEmpty())
        return;
    for (int y = changed.top(); y <= changed.bottom(); ++y)
        std::memcpy(m_shown.scanLine(y) + changed.left() * 4, m_image.constScanLine(y) + changed.left() * 4,
                    size_t(changed.width()) * 4);
    update(changed.translated(contentsRect().topLeft()));
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = event->rect().intersected(contentsRect());
    painter.drawImage(area, m_image, area.translated(-contentsRect().topLeft()));
}

}
