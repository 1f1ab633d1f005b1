#include "forms/Layouts.h"

#include "forms/PictureBox.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QWheelEvent>
#include <algorithm>

namespace forms {

namespace {

// The picture box's picture drawn smoothly into whatever size this widget has.
class ScaledPicture : public QWidget {
public:
    ScaledPicture(const PictureBox& box, QWidget* parent) : QWidget(parent), m_box(box) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_box.Image());
    }

private:
    const PictureBox& m_box;
};

}

void PinnedItem::setGeometry(const QRect& rect)
{
    if (!isEmpty())
        widget()->move(rect.topLeft());
}

int FrameContentsTop(const QGroupBox* frame, int designedTop)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QStyle* style = frame->style();
    const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    // The caption's own height in the font, in case the style gives the label less.
    return std::max({designedTop, label.bottom(), frame->fontMetrics().height() + 3});
}

ClientScroller::ClientScroller(QWidget* client, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control, never to the area itself.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(client);
}

void ClientScroller::setRoom(QSize room)
{
    if (room == m_room)
        return;
    m_room = room;
    updateGeometry();
}

// What the controls need, within the room; where one direction scrolls, its scroll bar
// takes room from the other, which asks for that much more.
QSize ClientScroller::minimumSizeHint() const
{
    const QSize need = widget()->minimumSizeHint();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QSize hint = need.boundedTo(m_room);
    if (hint.height() < need.height())
        hint.setWidth(std::min(m_room.width(), hint.width() + bar));
    if (hint.width() < need.width())
        hint.setHeight(std::min(m_room.height(), hint.height() + bar));
    return hint.expandedTo(QScrollArea::minimumSizeHint());
}

PreviewArea::PreviewArea(QWidget* parent)
    : QScrollArea(parent), m_page(new QWidget), m_hint(new QLabel(m_page)), m_views(new QActionGroup(this)),
      m_fit(m_views->addAction(QStringLiteral("ウィンドウに合わせて表示"))),
      m_actualSize(m_views->addAction(QStringLiteral("実際のサイズで表示(1:1)")))
{
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(120, 120);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->hide();
    setWidget(m_page);
    for (QAction* view : {m_fit, m_actualSize})
        view->setCheckable(true);
    m_actualSize->setChecked(true);
    connect(m_fit, &QAction::toggled, this, [this](bool fit) {
        fitPage();
        emit fitToWindowChanged(fit);
    });
}

void PreviewArea::hold(QGroupBox* frame, PictureBox* picture, QPoint pictureOffset)
{
    m_frame = frame;
    m_picture = picture;
    frame->setParent(m_page);
    picture->setParent(m_page);
    m_fitFrame = new QGroupBox(m_page);
    m_scaled = new ScaledPicture(*picture, m_page);
    for (QWidget* w : {static_cast<QWidget*>(m_fitFrame), m_scaled})
        w->hide();
    frame->move(0, 0);
    m_hint->raise();
    for (QWidget* w : {static_cast<QWidget*>(frame), static_cast<QWidget*>(picture)})
        w->installEventFilter(this);
    // Hidden in the fit view, the picture box gets no resize events: its redraws tell.
    connect(picture, &PictureBox::Redrawn, this, [this] {
        if (fitsToWindow()) {
            fitPage();
            m_scaled->update();
        }
    });
    placePicture(pictureOffset);
}

void PreviewArea::placePicture(QPoint pictureOffset)
{
    m_picture->move(pictureOffset);
    fitPage();
}

void PreviewArea::setHint(const QString& hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
    fitPage();
}

QString PreviewArea::hint() const
{
    return m_hint->isVisibleTo(m_page) ? m_hint->text() : QString();
}

void PreviewArea::setFitToWindow(bool fit)
{
    (fit ? m_fit : m_actualSize)->setChecked(true);
}

bool PreviewArea::fitsToWindow() const
{
    return m_fit->isChecked();
}

bool PreviewArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        fitPage();
    return QScrollArea::eventFilter(watched, event);
}

void PreviewArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (fitsToWindow())
        fitPage();
}

// Ctrl with the wheel turned away from the user comes closer (1:1), towards the user steps
// back (fit); the wheel alone scrolls.
void PreviewArea::wheelEvent(QWheelEvent* event)
{
    const int turned = event->angleDelta().y();
    if (!(event->modifiers() & Qt::ControlModifier) || turned == 0) {
        QScrollArea::wheelEvent(event);
        return;
    }
    setFitToWindow(turned < 0);
    event->accept();
}

void PreviewArea::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu::exec(m_views->actions(), event->globalPos(), nullptr, this);
}

double PreviewArea::fitScale() const
{
    const QSize picture = m_picture->size();
    if (picture.isEmpty())
        return 1.0;
    // The frame's margins right of and below the picture stay in view with it, and no scroll
    // bar is left to take room.
    const QPoint at = m_picture->pos();
    const int right = std::max(0, m_frame->width() - at.x() - picture.width());
    const int below = std::max(0, m_frame->height() - at.y() - picture.height());
    const QSize room = maximumViewportSize() - QSize(at.x() + right, at.y() + below);
    return std::clamp(std::min(double(room.width()) / picture.width(), double(room.height()) / picture.height()), 0.0, 1.0);
}

// The page reaches as far as the frame and the picture reach, or the hint below the frame's
// caption; the hint wraps within the frame's width. The fit view shows a frame of the same
// caption and margins around the scaled picture in their place.
void PreviewArea::fitPage()
{
    if (!m_frame)
        return;
    const bool hinting = !m_hint->isHidden();
    const bool scaled = fitsToWindow() && !hinting;
    m_frame->setVisible(!scaled);
    m_picture->setVisible(!hinting && !scaled);
    m_fitFrame->setVisible(scaled);
    m_scaled->setVisible(scaled);
    const QPoint at = m_picture->pos();
    QRect reach;
    if (scaled) {
        m_scaled->setGeometry(QRect(at, (QSizeF(m_picture->size()) * fitScale()).toSize()));
        m_fitFrame->setTitle(m_frame->title());
        m_fitFrame->setGeometry(m_frame->x(), m_frame->y(), m_frame->width(),
                                m_frame->height() - m_picture->height() + m_scaled->height());
        reach = m_fitFrame->geometry() | m_scaled->geometry();
    } else if (hinting) {
        const int width = std::max(m_frame->width() - 2 * at.x(), 100);
        m_hint->setGeometry(at.x(), at.y() + 8, width, m_hint->heightForWidth(width));
        reach = m_frame->geometry() | m_hint->geometry();
    } else {
        reach = m_frame->geometry() | m_picture->geometry();
    }
    m_page->resize(reach.bottomRight().x() + 1, reach.bottomRight().y() + 1);
}

}
