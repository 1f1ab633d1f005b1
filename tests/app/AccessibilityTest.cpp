/*
 * Checks what a screen reader and a keyboard user get from the main form. The first two tests load
 * a form of their own and query Qt's accessible interfaces. The last two use the CardsTest fixture
 * to check picture descriptions, then focus and scrolling by keys, which needs a window that is
 * really shown and active.
 */
#include "app/Form1.h"
#include "tests/cards/CardsFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFocusFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using testsupport::LoadedForm;
using testsupport::TempFolder;

TEST(Accessibility, EveryControlTheKeyboardReachesIsNamedAndHelpersStayOutOfTheTree)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const testsupport::Controls& ui = run.ui;
    // The loop over focus stops skips disabled controls, and showSession disables these two while
    // the source is a drive; enabled here, their names are checked too.
    ui.txtSDPATH->setEnabled(true);
    ui.cmdSDPATH->setEnabled(true);

    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(f.client());
    ASSERT_NE(area, nullptr);
    QList<QObject*> children;
    for (int i = 0; i < area->childCount(); ++i)
        children << area->child(i)->object();
    EXPECT_FALSE(children.contains(ui.WinSockText));
    EXPECT_FALSE(children.contains(ui.txtLOG));
    EXPECT_TRUE(children.contains(ui.driveSD) && children.contains(ui.txtQRText) && children.contains(ui.previewArea));
    // A reader walks back up from a child by its index.
    for (int i = 0; i < area->childCount(); ++i)
        EXPECT_EQ(area->indexOfChild(area->child(i)), i);

    int reached = 0;
    for (QWidget* w : f.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show if the form did, so the check does not
        // depend on the form being on screen.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&f) || !w->isEnabled())
            continue;
        ++reached;
        // Trimmed, so that a name made of blanks counts as no name.
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty())
            << w->metaObject()->className();
    }
    // Keeps the loop from passing because it found nothing to check.
    EXPECT_GE(reached, 7);
    // The pictures are images named for a reader but are no focus stops; the preview's
    // scroll area is.
    for (QWidget* picture : {ui.picBMP[0], ui.picBMP[1], ui.picBMP[2], ui.picPreview}) {
        EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface* image = QAccessible::queryAccessibleInterface(picture);
        EXPECT_EQ(image->role(), QAccessible::Graphic);
        EXPECT_FALSE(image->text(QAccessible::Name).isEmpty());
        EXPECT_FALSE(image->text(QAccessible::Description).isEmpty());
    }
    EXPECT_TRUE(ui.previewArea->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(ui.cmdSDPATH->toolTip().isEmpty());
}

// Qt on Linux would read the drive list by its current entry ("/"); it is read by what it is
// for, and its entry stays its value.
TEST(Accessibility, TheDriveListIsReadByItsNameWithItsEntryAsValue)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    forms::DriveListBox* list = run.ui.driveSD;
    ASSERT_GT(list->count(), 0);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("SDカードのドライブ"));
    EXPECT_EQ(iface->text(QAccessible::Value), list->currentText());
    // The one child is the list view that drops down, and its index must lead back to it, as with
    // the form's children.
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->object(), static_cast<QObject*>(list->view()));
    EXPECT_EQ(iface->indexOfChild(iface->child(0)), 0);
    EXPECT_TRUE(iface->state().expandable);
    EXPECT_FALSE(iface->state().expanded);
}

// The pictures say what they show, and that they show nothing once their files go.
TEST_F(CardsTest, PicturesDescribeWhatTheyShow)
{
    choosePages(1, 1);
    EXPECT_EQ(ui.picBMP[0]->accessibleDescription(), QStringLiteral("ギルドカード1/2の画像"));
    EXPECT_EQ(ui.picBMP[2]->accessibleDescription(), QStringLiteral("ギルドカードQR画像"));
    // The height fits two pages and a QR picture stacked, at the sizes CaptionsTest writes for
    // these files: 240 + 240 + 267 = 747.
    EXPECT_EQ(ui.picPreview->accessibleDescription(), QStringLiteral("合成された画像、幅400×高さ747ピクセル"));
    // Only the QR file goes. Its own picture and the combined one then report no image, while the
    // page picture keeps its text: the combined image is not shown without the QR part.
    QFile::remove(cards.file(Constants::CardQrFile));
    form->RefreshPreview();
    EXPECT_EQ(ui.picBMP[2]->accessibleDescription(), QStringLiteral("画像がありません"));
    EXPECT_EQ(ui.picPreview->accessibleDescription(), QStringLiteral("画像がありません"));
    EXPECT_EQ(ui.picBMP[0]->accessibleDescription(), QStringLiteral("ギルドカード1/2の画像"));
}

// Without a mouse: Tab goes from the memo to the preview, whose keys scroll the card, and
// both show where the focus is.
TEST_F(CardsTest, TabReachesThePreviewWhichScrollsByKeysAndShowsItsFocus)
{
    choosePages(1, 1);
    form->show();
    // Small enough that the card overflows the preview area, which the assertion on the scroll
    // bar's maximum confirms.
    form->resize(640, 420);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // A focus frame is a separate widget that follows another, so it is found by the widget it
    // surrounds and must be visible.
    const auto frameAround = [&](QWidget* widget) {
        for (QFocusFrame* frame : form->findChildren<QFocusFrame*>())
            if (frame->widget() == widget && frame->isVisible())
                return true;
        return false;
    };

    ui.txtQRText->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::Eventually([&] { return ui.txtQRText->hasFocus(); }));
    EXPECT_TRUE(frameAround(ui.txtQRText));
    QTest::keyClick(ui.txtQRText, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::Eventually([&] { return ui.previewArea->hasFocus(); }));
    EXPECT_TRUE(frameAround(ui.previewArea));
    EXPECT_FALSE(frameAround(ui.txtQRText));

    QScrollBar* bar = ui.previewArea->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the card should be taller than the area";
    QTest::keyClick(ui.previewArea, Qt::Key_Down);
    EXPECT_EQ(bar->value(), bar->singleStep());
    QTest::keyClick(ui.previewArea, Qt::Key_PageDown);
    // Clamped at the end of the range: with a maximum of 300, a single step of 20 and a page of
    // 290, the sum 310 stops at 300.
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), bar->singleStep() + bar->pageStep()));
    QTest::keyClick(ui.previewArea, Qt::Key_PageUp);
    QTest::keyClick(ui.previewArea, Qt::Key_Up);
    // Back at 0 even after clamping: in that example 300 - 290 = 10, and a further 20 up stops at
    // the minimum.
    EXPECT_EQ(bar->value(), 0);
}
