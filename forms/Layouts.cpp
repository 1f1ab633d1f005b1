#include "forms/Layouts.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace forms {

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

PreviewArea::PreviewArea(QWidget* parent) : QScrollArea(parent), m_page(new QWidget), m_hint(new QLabel(m_page))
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
}

void PreviewArea::hold(QGroupBox* frame, QWidget* picture, QPoint pictureOffset)
{
    m_frame = frame;
    m_picture = picture;
    frame->setParent(m_page);
    picture->setParent(m_page);
    frame->move(0, 0);
    m_hint->raise();
    for (QWidget* w : {static_cast<QWidget*>(frame), picture})
        w->installEventFilter(this);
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
    if (m_picture)
        m_picture->setVisible(hint.isEmpty());
    fitPage();
}

QString PreviewArea::hint() const
{
    return m_hint->isVisibleTo(m_page) ? m_hint->text() : QString();
}

bool PreviewArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        fitPage();
    return QScrollArea::eventFilter(watched, event);
}

// The page reaches as far as the frame and the picture reach, or the hint below the frame's
// caption; the hint wraps within the frame's width.
void PreviewArea::fitPage()
{
    if (!m_frame)
        return;
    QRect reach = m_frame->geometry();
    if (!m_hint->isHidden()) {
        const QPoint at = m_picture->pos();
        const int width = std::max(m_frame->width() - 2 * at.x(), 100);
        m_hint->setGeometry(at.x(), at.y() + 8, width, m_hint->heightForWidth(width));
        reach |= m_hint->geometry();
    } else {
        reach |= m_picture->geometry();
    }
    m_page->resize(reach.bottomRight().x() + 1, reach.bottomRight().y() + 1);
}

}
