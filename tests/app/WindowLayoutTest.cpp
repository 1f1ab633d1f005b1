/*
 * Measures the main window's geometry, fonts and preview on real forms instead of comparing
 * screenshots. Helpers ask the Qt style how much room a caption or check box text gets, and the
 * tests compare that with font metrics and with control rectangles mapped into one shared
 * coordinate system. Tests that need no card build a LoadedForm over a TempFolder, while the
 * PreviewArea fixture starts from card files already on disk. Geometry is read only after
 * processEvents has let a resize reach the layout. The last test closes the form before reading
 * the settings it left behind.
 */
#include "app/Form1.h"
#include "forms/Localization.h"
#include "tests/cards/CardsFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::LoadedForm;
using testsupport::TempFolder;

namespace {

// The application font for one test, given back afterwards.
struct AppFont {
    // The saved member's initializer runs before this constructor body, so it holds the previous
    // font and not the one set here.
    explicit AppFont(const QFont& font) { QApplication::setFont(font); }
    ~AppFont() { QApplication::setFont(saved); }
    QFont saved = QApplication::font();
};

// DejaVu Sans has no Japanese, so InterfaceFont answers with the bundled font at this size, the
// case the layout has to cope with.
QFont InterfaceFontOfPoints(int points)
{
    QFont desktop(QStringLiteral("DejaVu Sans"));
    desktop.setPointSize(points);
    return forms::InterfaceFont(desktop);
}

// Controls sit in different parents, so their own geometry() values can't be compared. Mapping
// into the client widget puts them all in one coordinate system.
QRect InClient(const Form1& f, const QWidget* w)
{
    return QRect(w->mapTo(f.client(), QPoint(0, 0)), w->size());
}

// Where a frame's caption ends on the right and at the bottom (the style's label area,
// whose last row is padding: a control may touch it).
QRect CaptionArea(const QGroupBox* frame)
{
    // The result is relative to the frame, not to the window. Its width is the title's own text
    // advance and not the style's label width, so a title too long for the frame gives a right
    // edge beyond it, which the callers can detect.
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    return QRect(label.left(), label.top(), frame->fontMetrics().horizontalAdvance(frame->title()),
                 std::max(label.height(), frame->fontMetrics().height()));
}

// SE_CheckBoxContents is what the style leaves for the text once the indicator and its spacing are
// taken off, so it is narrower than the box itself.
int CheckBoxTextRoom(const QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
}

}

// At every interface size each caption is whole, nothing overlaps, and the window cannot be
// made smaller than its contents need.
TEST(WindowLayout, CaptionsWholeAndApartFromEightToSixteenPoints)
{
    // Lives outside the loop to carry the 8 point minimum to the 16 point pass. The list of sizes
    // must therefore keep 8 before 16.
    QSize smallest;
    for (int points : {8, 9, 12, 16}) {
        SCOPED_TRACE(points);
        // Set before the form is built, so that the form is laid out with it. Being declared first
        // it is also destroyed last, after the form.
        AppFont font(InterfaceFontOfPoints(points));
        TempFolder folder;
        LoadedForm run(folder.exePath());
        Form1& f = run.form;
        // The minimum size is the tightest layout a user can reach, so captions that fit here are
        // checked at their worst case.
        f.resize(f.minimumSize());
        QApplication::processEvents();

        for (QCheckBox* box : {static_cast<QCheckBox*>(f.chk3DSSD), static_cast<QCheckBox*>(f.chkBMPUse[0]),
                               static_cast<QCheckBox*>(f.chkBMPUse[1])}) {
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), CheckBoxTextRoom(box)) << box->text().toStdString();
            EXPECT_GE(box->height(), box->fontMetrics().height());
        }
        EXPECT_GE(f.cmdSDPATH->width(), f.cmdSDPATH->fontMetrics().horizontalAdvance(f.cmdSDPATH->text()) + 4);
        for (QWidget* field : {static_cast<QWidget*>(f.driveSD), static_cast<QWidget*>(f.txtSDPATH),
                               static_cast<QWidget*>(f.cmdSDPATH)})
            EXPECT_GE(field->height(), field->fontMetrics().height() + 4) << field->metaObject()->className();

        // Each control inside its frame, below the caption, and apart from the others.
        const struct {
            int frame;
            QList<QWidget*> controls;
        } frames[] = {
            {0, {f.driveSD, f.chk3DSSD, f.txtSDPATH, f.cmdSDPATH}},
            {1, {f.chkBMPUse[0], f.chkBMPUse[1]}},
            {2, {f.txtQRText}},
        };
        // Filled across all frames and not emptied between them, so each control is also compared
        // with those of the frames before it.
        QList<QRect> taken;
        for (const auto& group : frames) {
            const QGroupBox* frame = f.frameIndex[group.frame];
            const QRect caption = CaptionArea(frame);
            // Relative to the frame, whose last pixel column is width() - 1. In a frame 100 pixels
            // wide the caption may end at 98 at most, which leaves the border column free.
            EXPECT_LT(caption.right(), frame->width() - 1) << frame->title().toStdString();
            for (QWidget* control : group.controls) {
                const QRect at = InClient(f, control);
                EXPECT_TRUE(frame->geometry().contains(at)) << control->metaObject()->className();
                // The caption is relative to the frame, so the frame's y is added to reach client
                // coordinates. With the frame at 10 and a caption bottom of 15, a control may
                // start at 25 but not at 24.
                EXPECT_GE(at.top(), frame->y() + caption.bottom()) << control->metaObject()->className();
                for (const QRect& other : taken)
                    EXPECT_FALSE(at.intersects(other)) << control->metaObject()->className();
                taken << at;
            }
        }
        const QRect previewCaption = CaptionArea(f.frameIndex[3]);
        EXPECT_LT(previewCaption.right(), f.frameIndex[3]->width() - 1);
        EXPECT_GE(f.picPreview->y() - f.frameIndex[3]->y(), previewCaption.bottom());
        // The left column ends before the preview begins.
        EXPECT_LT(f.frameIndex[0]->geometry().right(), InClient(f, f.previewArea).left());

        // expandedTo takes the larger value in each direction, so equality means that the minimum
        // exceeds 847 x 720 in neither. A minimum of 800 x 730 would give 847 x 730 and fail.
        if (points == 9)
            EXPECT_TRUE(QSize(847, 720).expandedTo(f.minimumSize()) == QSize(847, 720)) << "the start-up size is enough";
        if (points == 16)
            EXPECT_GT(f.minimumSize().height(), smallest.height());
        if (points == 8)
            smallest = f.minimumSize();
    }
}

TEST(WindowLayout, DesktopFontKeptWhenItShowsJapaneseElseTheBundledOneAtItsSize)
{
    // Also under a name that fontconfig resolves: the family's Japanese name.
    for (const QString& family : {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")}) {
        // Equality with the input font means that family and size both come back untouched, under
        // either spelling of the name.
        QFont japanese(family);
        japanese.setPointSize(14);
        EXPECT_EQ(forms::InterfaceFont(japanese), japanese) << family.toStdString();
    }
    // A generic name stands for the font it resolves to, a Latin one here.
    EXPECT_EQ(QFontInfo(forms::InterfaceFont(QFont(QStringLiteral("Sans Serif")))).family(), QStringLiteral("IPAPGothic"));

    // Expected pixels are points times 96 / 72, rounded: 9 gives 12, 8 gives 10.67 and so 11, 16
    // gives 21.33 and so 21. They hold for a screen of 96 dots per inch.
    const struct {
        int points;
        int pixels;
    } sizes[] = {{9, 12}, {8, 11}, {16, 21}};
    for (const auto& size : sizes) {
        QFont latin(QStringLiteral("DejaVu Sans"));
        latin.setPointSize(size.points);
        const QFont chosen = forms::InterfaceFont(latin);
        // QFontInfo reports the font actually matched. The family stored in the QFont would only
        // repeat what was asked for.
        EXPECT_EQ(QFontInfo(chosen).family(), QStringLiteral("IPAPGothic")) << size.points;
        EXPECT_EQ(QFontInfo(chosen).pixelSize(), size.pixels) << size.points;
    }
    // The card keeps its own font, whatever the interface takes.
    EXPECT_EQ(forms::CardFont().pixelSize(), 12);
}

TEST(WindowLayout, WindowResizesAndMaximizesAndThePreviewAreaFollows)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    // QWIDGETSIZE_MAX is Qt's value for a widget without a maximum size, so a fixed limit in
    // either direction fails here.
    EXPECT_EQ(f.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const QSize area = f.previewArea->size();
    f.resize(f.width() + 200, f.height() + 150);
    QApplication::processEvents();
    // The preview area takes the whole growth, 200 by 150. The left column takes none of it, hence
    // the fixed frame width checked next.
    EXPECT_EQ(f.previewArea->size(), area + QSize(200, 150));
    EXPECT_EQ(f.frameIndex[0]->width(), 417);
}

class PreviewArea : public CardsTest {
protected:
    // Gives the visible part of the card in viewport coordinates. The picture's top is negative
    // once scrolled down, and the intersection cuts off whatever lies outside the viewport, down
    // to an empty rectangle.
    QRect shownPart() const
    {
        const QWidget* viewport = form->previewArea->viewport();
        return QRect(form->picPreview->mapTo(viewport, QPoint(0, 0)), form->picPreview->size()) & viewport->rect();
    }
};

// The card is shown at one pixel to a pixel: whole in a large window, and reachable with
// the scroll bars in a small one.
TEST_F(PreviewArea, WholeCardInViewLargeOrScrolledIntoViewSmall)
{
    // With both pages chosen the card is 400 wide and 240 + 240 + 267 = 747 high, the heights of
    // the two pages and the QR image together.
    choosePages(1, 1);
    ASSERT_EQ(form->picPreview->size(), QSize(400, 747));
    ASSERT_EQ(preview().size(), QSize(400, 747));
    EXPECT_TRUE(form->picPreview->isVisible());
    form->resize(1200, 1000);
    QApplication::processEvents();
    EXPECT_EQ(shownPart().size(), QSize(400, 747));
    EXPECT_FALSE(form->previewArea->verticalScrollBar()->isVisible());

    form->resize(form->minimumSize());
    QApplication::processEvents();
    QScrollBar* bar = form->previewArea->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LT(shownPart().height(), 747);
    form->previewArea->ensureWidgetVisible(form->picPreview, 0, 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    // The last visible row must be the card's last row. In a viewport 500 high the card would
    // stand at y = -247, and 747 - 1 - 247 = 499 is the viewport's bottom row.
    EXPECT_EQ(shownPart().bottom(), form->picPreview->height() - 1 + form->picPreview->mapTo(form->previewArea->viewport(), QPoint(0, 0)).y());
    // What is painted is the composed card itself.
    EXPECT_EQ(form->picPreview->grab().toImage().convertToFormat(QImage::Format_RGB32), preview());
}

TEST(WindowLayout, FirstScreenWithoutACardSaysWhatToDo)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    // The temporary folder holds no card, so the hint must name both the SD card and the "..."
    // button as ways to go on.
    const QString hint = run.form.previewArea->hint();
    EXPECT_TRUE(hint.contains(QStringLiteral("SDカード")) && hint.contains(QStringLiteral("「...」"))) << hint.toStdString();
    EXPECT_TRUE(run.form.previewArea->hintLabel()->isVisible());
    EXPECT_FALSE(run.form.picPreview->isVisible());
}

TEST_F(PreviewArea, HintStaysUntilTheCardIsComposedAndComesBackWhenItIsGone)
{
    const QString noPage = form->previewArea->hint();
    EXPECT_TRUE(noPage.contains(QStringLiteral("チェック"))) << noPage.toStdString();
    // isVisibleTo asks about the picture's own state relative to the preview area, whether or not
    // the window is on screen.
    EXPECT_FALSE(form->picPreview->isVisibleTo(form->previewArea));

    // One page is enough to compose a card, and the hint then becomes empty.
    choosePages(1, 0);
    EXPECT_EQ(form->previewArea->hint(), QString());
    EXPECT_TRUE(form->picPreview->isVisibleTo(form->previewArea));

    // Only the QR file goes, while both page files remain. That alone takes the card away at the
    // next refresh.
    QFile::remove(cards.file(Constants::CardQrFile));
    form->RefreshPreview();
    EXPECT_TRUE(form->previewArea->hint().contains(QStringLiteral("「...」"))) << form->previewArea->hint().toStdString();
    EXPECT_FALSE(form->picPreview->isVisibleTo(form->previewArea));
}

// The size and state the user leaves the window in are what the next start finds.
TEST(WindowLayout, SettingsKeepTheSizeTheUserChoseAlsoWhenMaximized)
{
    TempFolder folder;
    {
        LoadedForm run(folder.exePath());
        Form1& f = run.form;
        QApplication::processEvents();
        f.resize(1000, 800);
        f.move(40, 60);
        QApplication::processEvents();
        // Sizes are kept at 15 units to a pixel: 1000 * 15 = 15000 and 800 * 15 = 12000.
        EXPECT_EQ(f.lngNormalWidth, 15000);
        EXPECT_EQ(f.lngNormalHeight, 12000);
        // State 2 is maximized. The normal size must already have been recorded, since the file
        // has to keep it and not the maximized one.
        f.setWindowState(2);
        EXPECT_TRUE(testsupport::Eventually([&] { return f.isMaximized(); }));
        // The end command comes first and its timer handler is then called directly, so the test
        // need not wait for the timer to fire.
        f.MENU_FILE_END_Click();
        f.Form1_TimerENDFLAG_Timer();
    }
    const QStringList lines = QString::fromUtf8(folder.read(QStringLiteral("Mosaiko.ini"))).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(3, 3), (QStringList{QStringLiteral("window_w=15000"), QStringLiteral("window_h=12000"),
                                            QStringLiteral("window_mode=2")}));
}
