/*
 * Draws into a canvas of the box's own or shows one owned elsewhere, and repaints just the rows
 * that changed. Drawing calls first make the own canvas current and fit it to the box, then queue
 * a single comparison pass through repaintLater. That pass checks row checksums against those of
 * the last pass, updates the strip that differs and emits Redrawn. ShowChanged skips the search
 * when the caller knows the area, but must keep the same checksums current.
 */
#include "forms/PictureBox.h"

#include "core/common/Checksum.h"
#include "forms/Localization.h"
#include "forms/Twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace forms {

namespace {
// Counts four bytes to a pixel, so it relies on a 32-bit image format; padding at the end of a
// scan line stays out of the sum.
std::uint64_t RowChecksum(const QImage& image, int y)
{
    return Checksum(image.constScanLine(y), size_t(image.width()) * 4);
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

double PictureBox::ScaleHeight() const
{
    return PixelsToTwips(contentsRect().height());
}

QColor PictureBox::BackColor() const
{
    return CardBackColor;
}

void PictureBox::Cls()
{
    fitBufferToWidget();
    m_canvas.Cls();
    CurrentX = 0;
    CurrentY = 0;
    repaintLater();
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y)
{
    if (picture.isNull())
        return;
    fitBufferToWidget();
    m_canvas.PaintPicture(picture, x, y);
    repaintLater();
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    if (picture.isNull())
        return;
    fitBufferToWidget();
    m_canvas.PaintPicture(picture, x, y, width, height);
    repaintLater();
}

void PictureBox::Print(const QString& line)
{
    fitBufferToWidget();
    // The text position lives in the box's public fields, which callers may set, so it is copied
    // into the canvas before printing and back afterwards.
    m_canvas.CurrentX = CurrentX;
    m_canvas.CurrentY = CurrentY;
    m_canvas.Print(line);
    CurrentX = m_canvas.CurrentX;
    CurrentY = m_canvas.CurrentY;
    repaintLater();
}

void PictureBox::Show(const core::Canvas& canvas)
{
    // Must be set before the resize below: resizeEvent would otherwise take the own buffer as the
    // one shown and refit it.
    m_shownCanvas = &canvas;
    const QSize frame = size() - contentsRect().size();
    if (contentsRect().size() != canvas.Size())
        resize(canvas.Size() + frame);
    repaintLater();
}

void PictureBox::ShowChanged(const QRect& area)
{
    const QImage& image = Image();
    // Clipping keeps the row numbers within m_shownRows; an area outside the picture leaves the
    // loop nothing to do.
    const QRect changed = area.intersected(image.rect());
    // A repaint still to come, or a buffer of another size, looks at the whole picture.
    if (m_repaintPending || m_shownSize != image.size()) {
        repaintLater();
        return;
    }
    // Whole rows are summed again, even for a narrow area, so that the next comparison pass does
    // not find them changed and repaint them.
    for (int y = changed.top(); y <= changed.bottom(); ++y)
        m_shownRows[size_t(y)] = RowChecksum(image, y);
    update(changed.translated(contentsRect().topLeft()));
    emit Redrawn();
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Fitting would switch the view back to the own buffer, so a canvas from elsewhere is left
    // alone.
    if (m_shownCanvas == &m_canvas)
        fitBufferToWidget();
}

// A hidden widget gets no resize events, so drawing also brings the buffer to the size
// that the box has been given meanwhile (start-up draws before the window is shown).
void PictureBox::fitBufferToWidget()
{
    // Comes before the size check, so the own buffer is shown again even when its size already
    // fits.
    m_shownCanvas = &m_canvas;
    // A box smaller than its border has a negative contents size, which is raised to 0 here.
    const QSize size = contentsRect().size().expandedTo(QSize(0, 0));
    if (m_canvas.Size() == size)
        return;
    m_canvas.Resize(size);
    update();
    emit Redrawn();
}

void PictureBox::repaintLater()
{
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    // The queued call runs once control is back in the event loop, so a series of drawing calls
    // costs one pass.
    QMetaObject::invokeMethod(this, &PictureBox::repaintChanges, Qt::QueuedConnection);
}

void PictureBox::repaintChanges()
{
    // Cleared before Redrawn is emitted, so a slot that draws again can queue another pass.
    m_repaintPending = false;
    const QImage& image = Image();
    if (m_shownSize != image.size()) {
        m_shownSize = image.size();
        m_shownRows.resize(size_t(image.height()));
        for (int y = 0; y < image.height(); ++y)
            m_shownRows[size_t(y)] = RowChecksum(image, y);
        update();
        emit Redrawn();
        return;
    }
    // Starts as an empty range, which stays empty if no row differs. If rows 12 and 40 differ, top
    // is 12 and bottom 40, and the strip is 29 rows high, unchanged rows between included.
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint64_t checksum = RowChecksum(image, y);
        if (checksum == m_shownRows[size_t(y)])
            continue;
        m_shownRows[size_t(y)] = checksum;
        top = std::min(top, y);
        bottom = y;
    }
    if (bottom < top)
        return;
    update(QRect(0, top, image.width(), bottom - top + 1).translated(contentsRect().topLeft()));
    emit Redrawn();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // One picture pixel to one interface pixel: exact blocks at whole scale factors,
    // smoothed where a pixel cannot land on whole screen pixels.
    const qreal ratio = devicePixelRatioF();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio != std::floor(ratio));
    const QRect area = event->rect().intersected(contentsRect());
    // Source and target have the same size, shifted by the border: if the border is one pixel
    // wide, widget point (1, 1) shows buffer pixel (0, 0).
    painter.drawImage(area, Image(), area.translated(-contentsRect().topLeft()));
}

}
