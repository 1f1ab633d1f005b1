#pragma once
#include <QLayoutItem>
#include <QScrollArea>

class QGroupBox;
class QLabel;

namespace forms {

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

// A scroll area over a page that holds a frame with a picture box in it. Both keep the
// sizes they are given (the frame follows the picture); the page grows with them, and the
// area shows scroll bars while the page is larger than the area. A hint in place of the
// picture says what to do while there is nothing to show.
class PreviewArea : public QScrollArea {
    Q_OBJECT
public:
    explicit PreviewArea(QWidget* parent = nullptr);
    // Takes the frame and the picture onto the page; the picture at pictureOffset in the frame.
    void hold(QGroupBox* frame, QWidget* picture, QPoint pictureOffset);
    // Moves the picture within the frame (below a caption that grew with the font).
    void placePicture(QPoint pictureOffset);
    // An empty hint shows the picture; any other text stands in its place.
    void setHint(const QString& hint);
    QString hint() const;
    QLabel* hintLabel() const { return m_hint; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitPage();

    QWidget* m_page;
    QLabel* m_hint;
    QGroupBox* m_frame = nullptr;
    QWidget* m_picture = nullptr;
};

}
