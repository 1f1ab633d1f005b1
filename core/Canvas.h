#pragma once
#include <QImage>
#include <QSize>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QTextLayout;

namespace core {

// A line shaped once in the card's font, so that it can be printed again (a key changes one
// memo line, not the others) with the pixels Canvas::Print gives its text.
class ShapedLine {
public:
    explicit ShapedLine(const QString& text);
    ShapedLine(ShapedLine&&) noexcept;
    ShapedLine& operator=(ShapedLine&&) noexcept;
    ~ShapedLine();

    const QString& Text() const { return m_text; }
    bool RightToLeft() const { return m_rightToLeft; }
    // The pixels its glyphs' own boxes cover (stacked marks take them beyond the line's
    // height), relative to the line's top left, a pixel to spare on every side; empty where
    // it leaves no ink. Text that runs right to left may be placed otherwise by Print, so
    // its ink takes whole rows.
    QRect Ink() const { return m_ink; }
    // The same without the pixel to spare, for text that runs left to right: no ink of the
    // line lies outside it.
    QRect GlyphBoxes() const { return m_glyphBoxes; }
    // The part of Ink() in which this line's pixels and those of the line before, printed at
    // the same place, can differ: the boxes of the glyphs that are not the same glyph of the
    // same font at the same place in both (a key changes a few glyphs of a line).
    QRect InkChangedFrom(const ShapedLine& before) const;
    // True when text, printed at the same place, gives left of x (pixels from the line's
    // start) the pixels this line gives there: a key typed into a line far beyond the card's
    // right edge changes nothing on the card. Nothing in either may run right to left, and
    // where the two differ must lie so far right of x that neither the shaping of the text
    // around it nor the ink of its glyphs reaches back to x.
    bool SameInkLeftOf(const QString& text, qreal x) const;

private:
    friend class Canvas;
    struct Glyph {
        QRawFont font;
        quint32 index = 0;
        QPointF position;
        QRect box;
    };

    QString m_text;
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_ascent = 0;
    bool m_rightToLeft = false;
    std::vector<Glyph> m_glyphs;
    QRect m_ink;
    QRect m_glyphBoxes;
};

// The line shaped last, kept by its text: a key changes one memo line, and the card and the
// check whether the memo fits both ask for that line's shape.
class LastShapedLine {
public:
    std::shared_ptr<const ShapedLine> Shape(const QString& text);

private:
    std::shared_ptr<const ShapedLine> m_line;
};

// A back-buffer that is drawn in twips: cleared to the card's background, pictures painted
// at their natural or a given size, and lines of text printed one under the other in the
// card's font and colours (core/CardStyle.h), so that its pixels never depend on a desktop.
class Canvas {
public:
    // Gives the buffer a size in pixels, keeping what is drawn; new parts show the background.
    // The allocation is kept while the size holds. The buffer takes the size when it is next
    // drawn in or looked at: a box given one size after another (the layout's, a width, then
    // a height) clears only the last, and keeps what every size in between kept.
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
    // Keeps Cls and PaintPicture to that area of the buffer (pixels) until it is set empty
    // again, so that part of a picture can be drawn again as the whole drawing gives it.
    void setClip(const QRect& area) { m_clip = area; }

    double CurrentX = 0;
    double CurrentY = 0;
    // Prints one line at the text position; x returns to 0 and y moves down one line height.
    void Print(const QString& line);
    // The same for a line shaped before, changing only the pixels inside clip: they come out
    // as printing the whole line gives them.
    void Print(const ShapedLine& line, const QRect& clip);
    // The pixels of the buffer that a line's ink (ShapedLine::Ink and the like) covers when
    // the line is printed at the text position; empty where it leaves no ink in the buffer.
    QRect PrintArea(const QRect& lineInk) const;
    // True while the text position lies more than a line's height below the buffer: a line
    // printed there leaves no ink in it.
    bool BelowBuffer() const;

    const QImage& Image() const;

private:
    // Brings the buffer to the size given last.
    void applySize() const;
    // The part of the buffer that clearing and pictures may change.
    QRect drawArea() const;
    void fillBackground();
    bool belowBuffer(int lineHeight) const;
    // Copies a picture of the buffer's own format unblended; the buffer's edges cut it.
    void copyRows(const QImage& picture, QPoint at);

    // Kept apart from the buffer, which is null while either side is 0.
    QSize m_size{0, 0};
    mutable QImage m_image;
    // The top left part of the buffer that every size given since it was made has kept.
    mutable QSize m_kept{0, 0};
    QRect m_clip;
};

}
