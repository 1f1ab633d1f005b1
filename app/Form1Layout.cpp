/*
 * Builds the form's layout and keeps it in step with the font, the remembered preview view and the
 * card marks. layOutControls stacks three framed groups in a left column beside the preview area
 * and ends with fitControlsToFont, which can run again later because the groups' layouts stay in
 * m_frameContents. setUpPreviewViews and describeControls use previewArea, so layOutControls has
 * to come before them. followCardMarks turns the marks and the chosen pages into the preview's
 * hint and the accessible descriptions.
 */
#include "app/Form1.h"

#include "core/common/Constants.h"
#include "core/common/ViewState.h"
#include "forms/Accessibility.h"
#include "forms/Twips.h"
#include "services/BrowserPane.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>

using forms::TwipsToPixels;

namespace {

// The designed sizes and insets, in pixels at the reference resolution.
const QSize FrameSize[3] = {{417, 89}, {417, 433}, {417, 121}};
constexpr int FrameGap = 7;
constexpr int DesignedContentsTop = 16;
constexpr int ControlGap = 4;
const QSize PageThumbnail{300, 180};
const QSize QrThumbnail{99, 0};
// Where the preview's view (fit or 1:1) is remembered.
const QString PreviewFitKey = QStringLiteral("previewFit");

// A frame with its contents laid over it (they stay children of the client area, above the
// frame), at least as large as designed and as the frame's caption needs.
QGridLayout* Framed(QGroupBox* frame, QLayout* contents, QSize designed)
{
    auto* cell = new QGridLayout;
    cell->setContentsMargins(0, 0, 0, 0);
    cell->setSpacing(0);
    cell->addWidget(frame, 0, 0);
    // The spacer shares the one cell with the frame and the contents, so the cell's minimum is the
    // largest of the three: a design of 417 x 89 holds even when the contents need less.
    cell->addItem(new QSpacerItem(designed.width(), designed.height(), QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 0);
    cell->addLayout(contents, 0, 0);
    return cell;
}

// The designed height, or more where the font needs it: its line height and the room a
// control of this kind takes around it.
int FittedHeight(const QWidget* widget, int designed, int around)
{
    // With a designed height of 20 and 7 around the text, a 12-pixel font keeps 20, while a
    // 16-pixel font gives 23.
    return std::max(designed, widget->fontMetrics().height() + around);
}

}

void Form1::layOutControls()
{
    auto* source = new QGridLayout;
    source->setContentsMargins(8, DesignedContentsTop, 4, 7);
    source->setHorizontalSpacing(0);
    source->setVerticalSpacing(ControlGap);
    auto* driveRow = new QHBoxLayout;
    driveRow->setContentsMargins(0, 0, 4, 0);
    driveRow->addWidget(driveSD);
    source->addLayout(driveRow, 0, 0, 1, 2);
    source->addWidget(chk3DSSD, 1, 0, 1, 2);
    source->addWidget(txtSDPATH, 2, 0);
    source->addWidget(cmdSDPATH, 2, 1, Qt::AlignTop);
    // Spare width goes to the path box's column, so the button beside it stays at the right edge.
    source->setColumnStretch(0, 1);

    auto* pages = new QVBoxLayout;
    pages->setContentsMargins(8, DesignedContentsTop, 8, 5);
    pages->setSpacing(ControlGap);
    pages->addItem(new forms::PinnedItem(picBMP[0], PageThumbnail));
    pages->addWidget(chkBMPUse[0]);
    pages->addItem(new forms::PinnedItem(picBMP[1], PageThumbnail));
    pages->addWidget(chkBMPUse[1]);

    auto* qr = new QHBoxLayout;
    qr->setContentsMargins(8, DesignedContentsTop, 8, 8);
    qr->setSpacing(5);
    qr->addItem(new forms::PinnedItem(picBMP[2], QrThumbnail));
    qr->addWidget(txtQRText, 1);
    // The order must match frameIndex and FrameSize: the loop below and fitControlsToFont pair
    // them by index.
    m_frameContents = {source, pages, qr};

    auto* left = new QVBoxLayout;
    left->setSpacing(FrameGap);
    for (int i = 0; i < 3; ++i)
        left->addLayout(Framed(frameIndex[i], m_frameContents[i], FrameSize[i]));
    // Takes the spare height, so that the frames stay together at the top.
    left->addStretch(1);

    previewArea = new forms::PreviewArea(client());
    // The subtraction gives the picture's offset inside the frame: a frame at x 424 and a picture
    // at x 432 give 8. It is worked out before hold runs, from where both stand at that moment.
    previewArea->hold(frameIndex[3], picPreview, picPreview->pos() - frameIndex[3]->pos());

    auto* columns = new QHBoxLayout(client());
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(FrameGap);
    columns->addLayout(left);
    // The only column with a stretch factor, so widening the window widens the preview and not the
    // left column.
    columns->addWidget(previewArea, 1);

    // The combo box would otherwise ask to be as wide as its longest mount point.
    driveSD->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    driveSD->setMinimumContentsLength(8);
    fitControlsToFont();
}

// Works the control sizes out afresh from the designed values and the current font metrics, never
// from the previous result, so repeated calls do not add up and a smaller font shrinks the
// controls again.
void Form1::fitControlsToFont()
{
    // Without previewArea the layouts in m_frameContents are not complete either, so a call that
    // comes before layOutControls does nothing.
    if (!previewArea)
        return;
    driveSD->setFixedHeight(FittedHeight(driveSD, 20, 7));
    chk3DSSD->setFixedHeight(FittedHeight(chk3DSSD, 20, 4));
    txtSDPATH->setFixedHeight(FittedHeight(txtSDPATH, 18, 5));
    const QFontMetrics metrics = cmdSDPATH->fontMetrics();
    // The width leaves one font height beside the text: with a 16-pixel font, a text 10 wide needs
    // 26 and keeps 29, and one 20 wide gets 36.
    cmdSDPATH->setFixedSize(std::max(29, metrics.horizontalAdvance(cmdSDPATH->text()) + metrics.height()),
                            FittedHeight(cmdSDPATH, 17, 4));
    for (forms::CheckBox* box : chkBMPUse)
        box->setFixedHeight(FittedHeight(box, 20, 4));
    // Room for four lines and 8 pixels more: a line spacing of 20 needs 88 and keeps 97, one of 25
    // gives 108.
    txtQRText->setFixedHeight(std::max(97, txtQRText->fontMetrics().lineSpacing() * 4 + 8));
    for (int i = 0; i < 3; ++i) {
        QMargins margins = m_frameContents[i]->contentsMargins();
        // Only the top inset follows the caption; the other three keep what layOutControls gave
        // them.
        margins.setTop(forms::FrameContentsTop(frameIndex[i], DesignedContentsTop));
        m_frameContents[i]->setContentsMargins(margins);
    }
    // The preview frame keeps its width for the card unless its caption needs more.
    QGroupBox* previewFrame = frameIndex[3];
    previewFrame->resize(std::max(FrameSize[0].width(), previewFrame->minimumSizeHint().width()), previewFrame->height());
    // The picture keeps its x; only its top moves with the height of the caption.
    previewArea->placePicture({picPreview->x(), forms::FrameContentsTop(previewFrame, DesignedContentsTop)});
    fitToScreen();
}

void Form1::setUpPreviewViews()
{
    // Restored before the signal is connected, so that applying the stored value does not write it
    // again. Any text other than "1" gives the 1:1 view.
    previewArea->setFitToWindow(ViewState::Value(PreviewFitKey) == QLatin1String("1"));
    connect(previewArea, &forms::PreviewArea::fitToWindowChanged, this,
            [](bool fit) { ViewState::SetValue(PreviewFitKey, fit ? QStringLiteral("1") : QStringLiteral("0")); });
    auto* toggle = new QAction(this);
    toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // The action is in no menu; adding it to the window is what makes its shortcut work.
    addAction(toggle);
    connect(toggle, &QAction::triggered, previewArea,
            [this] { previewArea->setFitToWindow(!previewArea->fitsToWindow()); });
}

void Form1::describeControls()
{
    driveSD->setAccessibleName(QStringLiteral("SDカードのドライブ"));
    txtSDPATH->setAccessibleName(QStringLiteral("ギルドカード画像のフォルダ"));
    cmdSDPATH->setAccessibleName(QStringLiteral("フォルダを選ぶ"));
    cmdSDPATH->setToolTip(QStringLiteral("ギルドカード画像が存在するフォルダを選びます"));
    picBMP[0]->setAccessibleName(QStringLiteral("ギルドカード1/2の縮小画像"));
    picBMP[1]->setAccessibleName(QStringLiteral("ギルドカード2/2の縮小画像"));
    picBMP[2]->setAccessibleName(QStringLiteral("ギルドカードQR画像の縮小画像"));
    txtQRText->setAccessibleName(QStringLiteral("QR画像の余白のメモ"));
    picPreview->setAccessibleName(QStringLiteral("作成される画像のプレビュー"));
    previewArea->setAccessibleName(QStringLiteral("プレビュー"));
    forms::NameByAccessibleName(driveSD);
    for (QWidget* picture : {picBMP[0], picBMP[1], picBMP[2], picPreview})
        forms::ShowAsImage(picture);
    // Without a mouse, the keyboard scrolls the preview to the bottom of a tall card.
    forms::ScrollByKeyboard(previewArea);
    setTabOrder(txtQRText, previewArea);
    forms::ShowFocus(txtQRText);
    // Helpers for other parts of the program, never shown: not for screen readers either.
    forms::HideFromAccessibility(WinSockText);
    forms::HideFromAccessibility(txtLOG);
}

void Form1::followCardMarks()
{
    for (int i = 0; i < 3; ++i) {
        const QString mark = cardMark(i);
        // DescribeChange runs only for a mark that differs from the one described last, so this
        // method can be called as often as needed.
        if (mark == m_describedMarks[i])
            continue;
        m_describedMarks[i] = mark;
        const QString description = mark == Constants::MarkPresent   ? QStringLiteral("見つかりました")
                                    : mark == Constants::MarkMissing ? QStringLiteral("見つかりません")
                                                                     : QString();
        forms::DescribeChange(frameIndex[i], description);
    }
    // The hint depends on marks 1 and 2, the page images and the QR image; mark 0 only describes
    // its own frame.
    const bool found = m_describedMarks[1] == Constants::MarkPresent && m_describedMarks[2] == Constants::MarkPresent;
    // One chosen page is enough. Missing files are reported first, so with neither files nor a
    // choice the user sees the hint about the files.
    const bool chosen = session.Pages().page1 != 0 || session.Pages().page2 != 0;
    if (!found)
        previewArea->setHint(QStringLiteral("ギルドカード画像が見つかりません。\n"
                                            "3DSのSDカードをパソコンに挿入して左上のドライブを選ぶか、"
                                            "チェックを外して「...」でギルドカード画像のフォルダを選んでください。"));
    else if (!chosen)
        previewArea->setHint(QStringLiteral("合成に使うギルドカード画像の「↑の画像(...)を合成に使う場合はチェック」を"
                                            "チェックしてください。"));
    else
        previewArea->setHint(QString());

    // The pictures say what they show, and that they show nothing while their files are missing.
    const auto describe = [](QWidget* picture, const QString& description) {
        if (picture->accessibleDescription() != description)
            forms::DescribeChange(picture, description);
    };
    const QString nothing = QStringLiteral("画像がありません");
    const bool pagesFound = m_describedMarks[1] == Constants::MarkPresent;
    describe(picBMP[0], pagesFound ? QStringLiteral("ギルドカード1/2の画像") : nothing);
    describe(picBMP[1], pagesFound ? QStringLiteral("ギルドカード2/2の画像") : nothing);
    describe(picBMP[2], m_describedMarks[2] == Constants::MarkPresent ? QStringLiteral("ギルドカードQR画像") : nothing);
    const QSize card = ComposedCard().size();
    // An empty hint means that the files were found and a page is chosen, so it also decides
    // whether there is a card to describe. The hint must therefore be set before this point.
    describe(picPreview, previewArea->hint().isEmpty()
                             ? QStringLiteral("合成された画像、幅%1×高さ%2ピクセル").arg(card.width()).arg(card.height())
                             : nothing);
}
