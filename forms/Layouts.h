#pragma once
#include <QLayoutItem>
#include <QScrollArea>

class QActionGroup;
class QGroupBox;
class QLabel;

namespace forms {

class PictureBox;

// Places a widget that keeps a size of its own (a picture box fits itself to its picture)
// at the top left of the room the layout gives it. The layout reserves only the footprint:
// what the widget shows beyond it spills over its neighbours, as it does on a form.
class PinnedItem : public QWidgetItem {
public:
    PinnedItem(QWidget* widget, QSize footprint) : QWidgetItem(widget), m_footprint(footprint) {}
    QSize sizeHint() const override { return m_footprint; }
    QSize minimumSize() const override { return m_footprint; }
    QSize maximumSize() const override { return m_footprint; }
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override;

private:
    QSize m_footprint;
};

// Where a frame's contents start: below its caption, in the frame's current font and style,
// but never above the designed top.
int FrameContentsTop(const QGroupBox* frame, int designedTop);

// A scroll area around the window's controls: it asks for all the room they need while the
// screen has it, and scrolls them where it has not (a large font on a small screen).
class ClientScroller : public QScrollArea {
    Q_OBJECT
public:
    explicit ClientScroller(QWidget* client, QWidget* parent = nullptr);
    // The most room the screen leaves for the area.
    void setRoom(QSize room);
    QSize minimumSizeHint() const override;

private:
    QSize m_room{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};

// A scroll area over a page that holds a frame with a picture box in it. Both keep the
// sizes they are given (the frame follows the picture); the page grows with them, and the
// area shows scroll bars while the page is larger than the area. A hint in place of the
// picture says what to do while there is nothing to show.
class PreviewArea : public QScrollArea {
    Q_OBJECT
public:
    explicit PreviewArea(QWidget* parent = nullptr);
    // Takes the frame and the picture onto the page; the picture at pictureOffset in the frame.
    void hold(QGroupBox* frame, PictureBox* picture, QPoint pictureOffset);
    // Moves the picture within the frame (below a caption that grew with the font).
    void placePicture(QPoint pictureOffset);
    // An empty hint shows the picture; any other text stands in its place.
    void setHint(const QString& hint);
    QString hint() const;
    QLabel* hintLabel() const { return m_hint; }

    // Fit shows the picture scaled down (never up) to what the area shows, smoothly, and the
    // frame around it; otherwise it is shown at one pixel to a pixel. Only the view changes:
    // the picture box and its buffer keep their size.
    void setFitToWindow(bool fit);
    bool fitsToWindow() const;
    // The picture as it is shown in the fit view.
    QWidget* scaledView() const { return m_scaled; }

signals:
    // The other view is shown now.
    void fitToWindowChanged(bool fit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void fitPage();
    // The picture's scale in the fit view: what fits the area, at most 1.
    double fitScale() const;

    QWidget* m_page;
    QLabel* m_hint;
    // The two views, checked one at a time: the context menu's choices.
    QActionGroup* m_views;
    QAction* m_fit;
    QAction* m_actualSize;
    QGroupBox* m_frame = nullptr;
    PictureBox* m_picture = nullptr;
    // The fit view's frame and picture: the frame and the picture box themselves keep the
    // sizes the card gives them, which others read back.
    QGroupBox* m_fitFrame = nullptr;
    QWidget* m_scaled = nullptr;
};

}
