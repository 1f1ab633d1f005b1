#pragma once
#include "core/Canvas.h"

#include <QFrame>
#include <QImage>
#include <cstdint>
#include <vector>

namespace forms {

// A picture box with a persistent back-buffer: everything drawn lands in the buffer,
// which the widget shows and which can be saved whole, also where the window cuts it.
// The box can show a buffer drawn elsewhere instead (the composed card), until it is
// drawn into again.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // 0 none, 1 fixed single; the back-buffer covers the area inside the border.
    void setBorderStyle(int style);
    int BorderStyle() const { return m_borderStyle; }

    double Width() const;
    double Height() const;
    void setWidth(double twips);
    void setHeight(double twips);
    // The height of the area inside the border.
    double ScaleHeight() const;

    // Clears the back-buffer to the background colour and puts the text position at 0, 0.
    void Cls();
    void PaintPicture(const QImage& picture, double x, double y);
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);

    double CurrentX = 0;
    double CurrentY = 0;
    // Prints one line at the text position; x returns to 0 and y moves down one line height.
    void Print(const QString& line);

    // Shows the canvas, which must outlive the box or be replaced, in place of the box's own
    // buffer, and fits the box to it. Called again after each change to the canvas.
    void Show(const core::Canvas& canvas);
    // The canvas shown changed only within area (its pixels): only that part is repainted,
    // with no search for what changed.
    void ShowChanged(const QRect& area);

    const QImage& Image() const { return m_shownCanvas->Image(); }
    // The buffer is drawn in the card's fixed colours and font (core/CardStyle.h), so that
    // the saved image never depends on the desktop theme.
    QColor BackColor() const;

signals:
    // What the box shows changed, also while the box is hidden (a view of it elsewhere follows).
    void Redrawn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Brings the box's own buffer to the box's size and shows it.
    void fitBufferToWidget();
    // Repaints, once the drawing in hand is done, only the rows of the buffer that differ
    // from what is on the screen: a refresh redraws everything, but a key changes a line.
    // The screen's rows are known by their checksums, not kept as a second copy of the picture.
    void repaintLater();
    void repaintChanges();

    int m_borderStyle = 1;
    core::Canvas m_canvas;
    const core::Canvas* m_shownCanvas = &m_canvas;
    QSize m_shownSize;
    std::vector<std::uint64_t> m_shownRows;
    bool m_repaintPending = false;
};

}
