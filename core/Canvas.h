#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace core {

// A back-buffer that is drawn in twips: cleared to the card's background, pictures painted
// at their natural or a given size, and lines of text printed one under the other in the
// card's font and colours (core/CardStyle.h), so that its pixels never depend on a desktop.
class Canvas {
public:
    // Gives the buffer a size in pixels, keeping what is drawn; new parts show the background.
    // The allocation is kept while the size holds.
    void Resize(QSize pixels);
    QSize Size() const { return m_size; }
    double Width() const;
    double Height() const;
    void setWidth(double twips);
    void setHeight(double twips);

    // Clears the buffer to the background colour and puts the text position at 0, 0.
    void Cls();
    void PaintPicture(const QImage& picture, double x, double y);
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);

    double CurrentX = 0;
    double CurrentY = 0;
    // Prints one line at the text position; x returns to 0 and y moves down one line height.
    void Print(const QString& line);
    // The same, changing only the pixels inside clip: they come out as the whole line gives them.
    void Print(const QString& line, const QRect& clip);
    // The pixels that printing the line at the text position can change, a pixel to spare
    // on every side: the shaped glyphs' own boxes, which stacked marks take beyond the
    // line's height. Empty where the line leaves no ink in the buffer.
    QRect PrintArea(const QString& line) const;

    const QImage& Image() const { return m_image; }

private:
    void fillBackground();
    void printLine(const QString& line, const QRect* clip);
    // A line that starts more than a line's height below the buffer leaves no ink in it.
    bool belowBuffer(int lineHeight) const;
    // Copies a picture of the buffer's own format unblended; the buffer's edges cut it.
    void copyRows(const QImage& picture, QPoint at);

    // Kept apart from the buffer, which is null while either side is 0.
    QSize m_size{0, 0};
    QImage m_image;
};

}
