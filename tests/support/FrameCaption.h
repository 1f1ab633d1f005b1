#pragma once
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <utility>

namespace testsupport {

// Where a frame's caption ends, and where the frame's own line ends on the right: the caption
// is whole while the first is not past the second.
inline std::pair<int, int> CaptionReach(const QGroupBox* frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QStyle* style = frame->style();
    const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    const QRect line = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
    return {label.left() + frame->fontMetrics().horizontalAdvance(frame->title()), line.right()};
}

}
