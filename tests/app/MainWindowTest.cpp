/*
 * Checks the main window as start-up leaves it: control places, first texts and states, stacking,
 * size, menus, focus order and window states. Each test builds its own TempFolder and LoadedForm,
 * so nothing passes from one test to the next, and reaches the controls through run.ui. The folder
 * is declared first and so outlives the form that runs in it. Designed places are in twips, 15 to
 * a pixel, and TwipRect turns them into the pixels that Qt reports. Tests that send keys wait for
 * the window to become active beforehand.
 */
#include "app/Form1.h"
#include "app/WindowPlacement.h"
#include "forms/Twips.h"
#include "services/BrowserPane.h"
#include "tests/support/Eventually.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using forms::TwipRect;
using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

namespace {

using testsupport::LoadedForm;

// Lists a menu's entries in order, with "-" for a separator, so that one list comparison checks
// wording, order and grouping together.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

}

TEST(MainWindow, ControlsSitAtTheirDesignedPlacesAfterStartUp)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const testsupport::Controls& ui = run.ui;
    struct Placed {
        const char* name;
        QWidget* widget;
        // Measured from the client area's top left whatever the control's parent, because the test
        // maps each position to f.client() before comparing.
        QRect twips;
    };
    // Thumbnails and the preview box carry the heights and widths that start-up gives them.
    const Placed table[] = {
        {"frameIndex(0)", ui.frameIndex[0], {0, 0, 6255, 1335}},
        {"driveSD", ui.driveSD, {120, 240, 6015, 300}},
        {"chk3DSSD", ui.chk3DSSD, {120, 600, 5895, 300}},
        {"txtSDPATH", ui.txtSDPATH, {120, 960, 5655, 270}},
        {"cmdSDPATH", ui.cmdSDPATH, {5760, 960, 435, 255}},
        {"frameIndex(1)", ui.frameIndex[1], {0, 1440, 6255, 6495}},
        {"chkBMPUse(0)", ui.chkBMPUse[0], {120, 4440, 4575, 300}},
        {"chkBMPUse(1)", ui.chkBMPUse[1], {120, 7560, 4575, 300}},
        {"frameIndex(2)", ui.frameIndex[2], {0, 8040, 6255, 1815}},
        {"txtQRText", ui.txtQRText, {1680, 8280, 4455, 1455}},
        {"frameIndex(3)", ui.frameIndex[3], {6360, 0, 6255, 375}},
    };
    // The layout keeps the designed places at the default font within a pixel; a check box
    // may reach further right, within its frame, where it takes clicks on empty space too.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    for (const Placed& c : table) {
        // Twips divide by 15: chkBMPUse(0), {120, 4440, 4575, 300}, is expected at 8,296 with a
        // size of 305x20 pixels.
        const QRect expected = TwipRect(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height());
        const QRect at(c.widget->mapTo(f.client(), QPoint(0, 0)), c.widget->size());
        const bool checkBox = qobject_cast<QCheckBox*>(c.widget);
        // 417 is the frames' width, 6255 twips. QRect::right() is x + width - 1, so a check box at
        // x 8 may grow from 305 up to 409 pixels, where its last pixel is 416.
        EXPECT_TRUE(near(at.x(), expected.x()) && near(at.y(), expected.y()) && near(at.height(), expected.height()) &&
                    (checkBox ? at.width() >= expected.width() && at.right() < 417 : near(at.width(), expected.width())))
            << c.name << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    }
    // The hidden helpers keep their designed places on the client area.
    EXPECT_EQ(ui.txtLOG->geometry(), TwipRect(10440, 1920, 3495, 855));
    // geometry() is relative to the parent widget, so this comparison means something only with
    // the client area as parent, which the next line checks.
    EXPECT_EQ(ui.WinSockText->geometry(), TwipRect(10440, 120, 1095, 270));
    EXPECT_EQ(ui.WinSockText->parentWidget(), f.client());
    for (int i = 0; i < 3; ++i) {
        // Only the corner counts, hence the zero sizes. The tops 1680, 4800 and 8280 twips come
        // out at 112, 320 and 552 pixels, all at x 8.
        EXPECT_EQ(ui.picBMP[i]->mapTo(f.client(), QPoint(0, 0)), TwipRect(120, i == 0 ? 1680 : i == 1 ? 4800 : 8280, 0, 0).topLeft()) << i;
        EXPECT_EQ(ui.picBMP[i]->Height(), 2700) << i;
        EXPECT_EQ(ui.picBMP[i]->BorderStyle(), 0) << i;
    }
    EXPECT_EQ(ui.picPreview->mapTo(f.client(), QPoint(0, 0)), TwipRect(6480, 240, 0, 0).topLeft());
    EXPECT_EQ(ui.picPreview->BorderStyle(), 0);
    // Each page thumbnail ends above its own check box.
    EXPECT_LT(ui.picBMP[0]->geometry().bottom(), ui.chkBMPUse[0]->geometry().top());
    // The second box starts at 320 and is 180 high, so its last row is 499, five above the check
    // box at 7560 / 15 = 504.
    EXPECT_LT(ui.picBMP[1]->geometry().bottom(), ui.chkBMPUse[1]->geometry().top());
}

TEST(MainWindow, InitialStatesAndTexts)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const testsupport::Controls& ui = run.ui;
    // With the SD card chosen, the folder comes from the card's volume, so the path box and its
    // button start disabled.
    EXPECT_EQ(ui.chk3DSSD->Value(), 1);
    EXPECT_EQ(ui.chkBMPUse[0]->Value(), 0);
    EXPECT_EQ(ui.chkBMPUse[1]->Value(), 0);
    EXPECT_FALSE(ui.txtSDPATH->isEnabled());
    EXPECT_FALSE(ui.cmdSDPATH->isEnabled());
    EXPECT_EQ(ui.txtSDPATH->text(), QStringLiteral("/private/Nintendo 3DS/app/ASJJ/"));
    EXPECT_EQ(ui.cmdSDPATH->text(), QStringLiteral("..."));
    // Text() gives line breaks as CR LF, so the expected memo must contain \r\n and not a bare \n.
    EXPECT_EQ(ui.txtQRText->Text(), QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。"));
    EXPECT_EQ(ui.WinSockText->text(), QStringLiteral("WinSockText"));
    EXPECT_TRUE(ui.txtLOG->isReadOnly());
    EXPECT_FALSE(ui.txtLOG->isVisible());
    EXPECT_FALSE(ui.WinSockText->isVisible());
    EXPECT_FALSE(ui.WebIE().at(0)->Visible());
    // This timer carries out an exit after EndFlag() has dropped to 0; were it not running, a
    // close request would leave the window open.
    EXPECT_TRUE(ui.Form1_TimerENDFLAG->isActive());
    EXPECT_EQ(ui.Form1_TimerENDFLAG->interval(), 100);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ui.frameIndex[i]->title().endsWith(
            QStringList{QStringLiteral("：世界樹の迷宮IVのギルドカード画像が存在するパスの指定"),
                        QStringLiteral("：世界樹の迷宮IVのギルドカード画像(画像は縮小表示しています)"),
                        QStringLiteral("：世界樹の迷宮IVのギルドカードQR画像(画像は縮小表示しています)")}[i]))
            << ui.frameIndex[i]->title().toStdString();
    EXPECT_EQ(ui.frameIndex[3]->title(), QStringLiteral("作成される画像のプレビュー(保存される画像は途切れません)"));
}

TEST(MainWindow, FramesLieBeneathEveryOtherControlAndTheMemoAboveTheQrThumbnail)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const testsupport::Controls& ui = run.ui;
    // Children are stacked in list order, the last one on top.
    const QObjectList stack = f.client()->children();
    qsizetype highestFrame = -1;
    for (QGroupBox* frame : ui.frameIndex)
        highestFrame = std::max(highestFrame, stack.indexOf(frame));
    for (QObject* child : stack) {
        // Browser pane 99 is sent to the back on purpose; it lies outside the client area.
        if (child == ui.WebIE().at(99))
            continue;
        if (child->isWidgetType() && !qobject_cast<QGroupBox*>(child))
            EXPECT_GT(stack.indexOf(child), highestFrame) << child->metaObject()->className();
    }
    EXPECT_GT(stack.indexOf(ui.txtQRText), stack.indexOf(ui.picBMP[2]));
    // Where they overlap, a click lands on the memo.
    const QPoint inBoth = ui.txtQRText->geometry().topLeft() + QPoint(5, 5);
    // Without an overlap at this point the click check below would prove nothing. The memo starts
    // at 112,552, so the point is 117,557, while the thumbnail box starts at 8,552.
    ASSERT_TRUE(ui.picBMP[2]->geometry().contains(inBoth));
    QWidget* hit = f.client()->childAt(inBoth);
    // childAt() returns the innermost widget, which may be a part inside the memo instead of the
    // memo itself.
    EXPECT_TRUE(hit == ui.txtQRText || ui.txtQRText->isAncestorOf(hit));
}

TEST(MainWindow, ResizableWithMaximizeButtonAndStartUpSize)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const Qt::WindowFlags flags = f.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_NE(f.minimumSize(), f.maximumSize());
    // A screen too small for the start-up size gets a window that fits it (shown in the
    // window's placement tests); the tests' own screen holds it.
    const QSize room = f.screen()->availableGeometry().size() - QSize(0, placement::TitleBarHeight);
    if (room.width() < 847 || room.height() < 720)
        GTEST_SKIP() << "the screen is smaller than the start-up size";
    // 12700 twips is not a whole number of pixels: the window takes the nearest, and
    // reads back the twips it was given.
    EXPECT_EQ(f.size(), QSize(847, 720));
    // Recomputed from the window's 847 pixels this would be 12705, since 12700 / 15 is 846.67; the
    // form has to remember the twips.
    EXPECT_EQ(f.NormalBounds().width(), 12700);
    EXPECT_EQ(f.NormalBounds().height(), 10800);
    // Centring on a screen of real size is shown end to end; the offscreen one is smaller.
    EXPECT_EQ(f.NormalBounds().x(), f.Left());
    EXPECT_EQ(f.NormalBounds().y(), f.Top());
}

TEST(MainWindow, MenusWithAccessKeysSeparatorsAndF1)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const testsupport::Controls& ui = run.ui;
    QStringList bar;
    for (const QAction* action : f.menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("ヘルプ(&H)")}));
    EXPECT_EQ(actionTexts(ui.MENU_FILE),
              (QStringList{QStringLiteral("プレビューのギルドカード画像に名前を付けて保存(&A)..."),
                           QStringLiteral("プレビューの画像をクリップボードにコピー(&C)"), QStringLiteral("-"),
                           QStringLiteral("終了(&X)")}));
    EXPECT_EQ(actionTexts(ui.MENU_HELP),
              (QStringList{QStringLiteral("ヘルプ ReadMe.txt(&H)..."), QStringLiteral("ホームページ(&W)..."),
                           QStringLiteral("-"), QStringLiteral("バージョン情報(&A)...")}));

    QSignalSpy help(ui.MENU_HELP_HELP, &QAction::triggered);
    // Shortcuts go to the active window only, so F1 would be lost before activation.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(ui.txtQRText, Qt::Key_F1);
    EXPECT_TRUE(testsupport::EventuallyEqual([&] { return help.count(); }, 1));

    QSignalSpy end(ui.MENU_FILE_END, &QAction::triggered);
    ui.MENU_FILE_END->trigger();
    // Start-up leaves EndFlag() at 1, and 0 asks for the exit. The unloading follows later from
    // the timer, so the flag is what can be checked at once.
    EXPECT_EQ(f.EndFlag(), 0);
}

TEST(MainWindow, FocusOrderSkipsDisabledAndHiddenControls)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const testsupport::Controls& ui = run.ui;
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Each walk ends at the memo box.
    const auto walkToMemo = [&ui] {
        ui.driveSD->setFocus();
        QList<QWidget*> order{QApplication::focusWidget()};
        // The limit of 12 stops a walk that misses the memo; the full list has only seven entries.
        while (order.size() < 12 && order.last() != ui.txtQRText) {
            QTest::keyClick(order.last(), Qt::Key_Tab);
            order << QApplication::focusWidget();
        }
        return order;
    };
    EXPECT_EQ(walkToMemo(), (QList<QWidget*>{ui.driveSD, ui.chk3DSSD, ui.chkBMPUse[0], ui.chkBMPUse[1], ui.txtQRText}));
    ui.txtSDPATH->setEnabled(true);
    ui.cmdSDPATH->setEnabled(true);
    EXPECT_EQ(walkToMemo(), (QList<QWidget*>{ui.driveSD, ui.chk3DSSD, ui.txtSDPATH, ui.cmdSDPATH, ui.chkBMPUse[0],
                                             ui.chkBMPUse[1], ui.txtQRText}));

    // The thumbnails only show pictures; the preview takes the focus, to be scrolled by
    // keys, and from it Tab goes round.
    ui.txtQRText->setFocus();
    QTest::keyClick(ui.txtQRText, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ui.previewArea);
    QTest::keyClick(ui.previewArea, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ui.driveSD);
}

TEST(MainWindow, TabLeavesTheMemoBothWaysWithoutTouchingItsText)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const testsupport::Controls& ui = run.ui;
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // A text box may take Tab as a character to insert; comparing the whole text before and after
    // shows that neither key did so.
    const QString memo = ui.txtQRText->Text();
    ui.txtQRText->setFocus();
    QTest::keyClick(ui.txtQRText, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ui.previewArea);
    ui.txtQRText->setFocus();
    QTest::keyClick(ui.txtQRText, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), ui.chkBMPUse[1]);
    EXPECT_EQ(ui.txtQRText->Text(), memo);
}

TEST(MainWindow, ResizeWhileMinimizedLeavesTheBrowserPaneAlone)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const testsupport::Controls& ui = run.ui;
    services::BrowserPane* pane = ui.WebIE().at(0);
    const QRect designed = pane->geometry();
    f.setWindowState(1);
    // Start-up leaves the pane hidden. It is shown here so that being hidden cannot explain the
    // unchanged geometry.
    pane->setVisible(true);
    f.Form_Resize();
    EXPECT_EQ(pane->geometry(), designed);
    f.setWindowState(0);
    f.Form_Resize();
    // Back in state 0 the same call stretches the pane over the client area, less 20 pixels of
    // height: a client of 847x680 gives 847x660.
    EXPECT_EQ(pane->geometry(), QRect(0, 0, f.client()->width(), f.client()->height() - 20));
}

TEST(MainWindow, WindowStateOutsideTheThreeKnownIsRefused)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    // 3 and -1 lie just past either end of the range 0 to 2; a refused call must also leave the
    // present state as it was.
    EXPECT_FALSE(run.form.setWindowState(3));
    EXPECT_FALSE(run.form.setWindowState(-1));
    EXPECT_EQ(run.form.WindowState(), 0);
}
