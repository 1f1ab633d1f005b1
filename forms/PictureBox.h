#pragma once
#include <QFrame>
#include <QImage>

namespace forms {

// A picture box with a persistent back-buffer: everything drawn lands in the buffer,
// which the widget shows and which can be saved whole, also where the window cuts it.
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

    // Clears the back-buffer to the background colour and puts the text position at 0, 0.
    void Cls();
    void PaintPicture(const QImage& picture, double x, double y);
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);

    double CurrentX = 0;
    double CurrentY = 0;
    // Prints one line at the text position; x returns to 0 and y moves down one line height.
    void Print(const QString& line);

    const QImage& Image() const { return m_image; }
    // The buffer is drawn in the card's fixed colours and font (forms/Localization.h),
    // so that the saved image never depends on the desktop theme.
    QColor BackColor() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitBufferToWidget();
    void fillBackground();
    // Copies a picture of the buffer's own format unblended; the buffer's edges cut it.
    void copyRows(const QImage& picture, QPoint at);
    // Repaints, once the drawing in hand is done, only the part of the buffer that differs
    // from what is on the screen: a refresh redraws everything, but a key changes a line.
    void repaintLater();
    void repaintChanges();

    int m_borderStyle = 1;
    QImage m_image;
    QImage m_shown;
    bool m_repaintPending = false;
};

}
