#include "forms/PictureBox.h"

#include "forms/Twips.h"

#include <QPainter>

namespace forms {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent)
{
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
    return palette().color(QPalette::Button);
}

void PictureBox::Cls()
{
    m_image.fill(BackColor());
    CurrentX = 0;
    CurrentY = 0;
    update();
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y)
{
    if (picture.isNull())
        return;
    QPainter painter(&m_image);
    painter.drawImage(QPoint(TwipsToPixels(x), TwipsToPixels(y)), picture);
    update();
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    if (picture.isNull())
        return;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(TwipRect(x, y, width, height), picture);
    update();
}

void PictureBox::Print(const QString& line)
{
    const QFontMetrics metrics(font());
    if (!line.isEmpty()) {
        QPainter painter(&m_image);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(QPointF(TwipsToPixels(CurrentX), TwipsToPixels(CurrentY) + metrics.ascent()), line);
        update();
    }
    CurrentX = 0;
    CurrentY += PixelsToTwips(metrics.height());
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fitBufferToWidget();
}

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

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_image);
}

}
