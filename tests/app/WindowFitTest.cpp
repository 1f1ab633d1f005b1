#include "app/Form1.h"
#include "app/WindowPlacement.h"
#include "core/common/ViewState.h"
#include "forms/Localization.h"
#include "tests/cards/CardsFixture.h"
#include "tests/support/FrameCaption.h"
#include "tests/support/Eventually.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>

using testsupport::CaptionReach;
using testsupport::LoadedForm;
using testsupport::TempFolder;

namespace {

struct AppFont {
    explicit AppFont(int points)
    {
        QFont desktop(QStringLiteral("DejaVu Sans"));
        desktop.setPointSize(points);
        QApplication::setFont(forms::InterfaceFont(desktop));
    }
    ~AppFont() { QApplication::setFont(saved); }
    QFont saved = QApplication::font();
};


// Whether the widget can be scrolled into the client area's view: wholly, or from its top
// left as far as the view is wide or high.
bool Reachable(forms::ClientScroller* scroller, QWidget* widget)
{
    const QSize shown = widget->size().boundedTo(scroller->viewport()->size());
    const QPoint onPage = widget->mapTo(scroller->widget(), QPoint(0, 0));
    scroller->horizontalScrollBar()->setValue(onPage.x());
    scroller->verticalScrollBar()->setValue(onPage.y());
    QApplication::processEvents();
    const QRect at(widget->mapTo(scroller->viewport(), QPoint(0, 0)), shown);
    return scroller->viewport()->rect().contains(at);
}

}

// At every desktop font the window's smallest size fits the screen, title bar included
// (offscreen: 800 x 600 here, 1920 x 1080 at 1.5x in a second run); every control and the
// status bar can still be reached, and no frame's caption is cut.
TEST(WindowFit, SmallestWindowFitsTheScreenAtEveryFontAndNothingIsOutOfReach)
{
    for (int points : {8, 14, 20}) {
        SCOPED_TRACE(points);
        AppFont font(points);
        TempFolder folder;
        LoadedForm run(folder.exePath());
        Form1& f = run.form;
        const testsupport::Controls& ui = run.ui;
        const QSize available = f.screen()->availableGeometry().size();
        const QSize smallest = f.minimumSize() + QSize(0, placement::TitleBarHeight);
        EXPECT_EQ(smallest.boundedTo(available), smallest) << available.width() << "x" << available.height();

        f.resize(f.minimumSize());
        QApplication::processEvents();
        auto* scroller = f.findChild<forms::ClientScroller*>();
        ASSERT_NE(scroller, nullptr);
        for (QWidget* control : {static_cast<QWidget*>(ui.driveSD), static_cast<QWidget*>(ui.cmdSDPATH),
                                 static_cast<QWidget*>(ui.chkBMPUse[1]), static_cast<QWidget*>(ui.txtQRText),
                                 static_cast<QWidget*>(ui.frameIndex[2])})
            EXPECT_TRUE(Reachable(scroller, control)) << control->metaObject()->className();
        const QStatusBar* status = f.statusBar();
        EXPECT_TRUE(f.rect().contains(status->geometry()));
        EXPECT_GE(ui.previewArea->width(), 120);

        for (QGroupBox* frame : ui.frameIndex) {
            const auto [reach, edge] = CaptionReach(frame);
            EXPECT_LT(reach, edge) << frame->title().toStdString();
        }
    }
}

// Where the screen has room for the whole client area, nothing scrolls: the window's smallest
// size is what its controls need, as it always was.
TEST(WindowFit, RoomyScreenKeepsTheWholeClientAreaInView)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    auto* scroller = f.findChild<forms::ClientScroller*>();
    ASSERT_NE(scroller, nullptr);
    const QSize need = f.client()->minimumSizeHint();
    const int bars = f.menuBar()->sizeHint().height() + f.statusBar()->sizeHint().height();
    const QSize available = f.screen()->availableGeometry().size();
    if (need.height() + bars + placement::TitleBarHeight > available.height())
        GTEST_SKIP() << "the screen is too small for the whole client area";
    EXPECT_EQ(f.minimumSize().height(), need.height() + bars);
    f.resize(f.minimumSize());
    QApplication::processEvents();
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_EQ(f.client()->size(), scroller->viewport()->size());
}

// The fit view: the picture scaled down, never up, to the preview area, by Ctrl+0, by Ctrl with
// the wheel and by the preview's context menu; remembered for the next start; what is saved
// and copied stays the card itself.
class PreviewFit : public CardsTest {
protected:
    void SetUp() override
    {
        m_stateBefore = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", m_state.path().toLocal8Bit());
        CardsTest::SetUp();
        choosePages(1, 1);
        form->resize(900, 650);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        qputenv("XDG_STATE_HOME", m_stateBefore);
    }

    bool fitted() const { return ui.previewArea->scaledView()->isVisible() && !ui.picPreview->isVisible(); }
    bool actualSize() const { return ui.picPreview->isVisible() && !ui.previewArea->scaledView()->isVisible(); }
    QString remembered() const { return ViewState::Value(QStringLiteral("previewFit")); }

    void wheel(int turned)
    {
        QWidget* viewport = ui.previewArea->viewport();
        const QPointF at = viewport->rect().center();
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, turned), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    // Opens the preview's context menu, notes which choice is checked and clicks the other.
    QString switchByContextMenu()
    {
        QString checked;
        QTimer::singleShot(0, [&checked] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* other = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isChecked())
                    checked = action->text();
                else
                    other = action;
            }
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(other).center());
        });
        QWidget* viewport = ui.previewArea->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, viewport->rect().center(),
                                viewport->mapToGlobal(viewport->rect().center()));
        QApplication::sendEvent(viewport, &event);
        return checked;
    }

    TempFolder m_state;
    QByteArray m_stateBefore;
};

TEST_F(PreviewFit, ScalesTheCardDownToTheAreaSmoothlyAndNeverUp)
{
    EXPECT_TRUE(actualSize()) << "1:1 is the default";
    EXPECT_TRUE(ui.previewArea->verticalScrollBar()->isVisible());
    ui.previewArea->setFitToWindow(true);
    QApplication::processEvents();
    ASSERT_TRUE(fitted());
    QWidget* scaled = ui.previewArea->scaledView();
    const QSize viewport = ui.previewArea->viewport()->size();
    EXPECT_LT(scaled->height(), 747);
    EXPECT_NEAR(double(scaled->width()) / scaled->height(), 400.0 / 747.0, 0.01);
    // The whole card and its frame in view, nothing to scroll.
    EXPECT_FALSE(ui.previewArea->verticalScrollBar()->isVisible());
    EXPECT_LE(QRect(scaled->mapTo(ui.previewArea->viewport(), QPoint(0, 0)), scaled->size()).bottom(), viewport.height() - 1);
    const QImage shown = scaled->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = preview().scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += std::abs(qGray(shown.pixel(x, y)) - qGray(expected.pixel(x, y))) > 32;
    EXPECT_LT(differing, shown.width() * shown.height() / 50);

    // The memo typed in the fit view shows there at once.
    const QImage before = scaled->grab().toImage();
    ui.txtQRText->setText(QStringLiteral("ギルドの皆さんへ"));
    EXPECT_TRUE(testsupport::Eventually([&] { return scaled->grab().toImage() != before; }));

    // The picture box, the card and what is copied keep the card's own size.
    EXPECT_EQ(ui.picPreview->size(), QSize(400, 747));
    EXPECT_EQ(form->ComposedCard().size(), QSize(400, 747));
    form->MENU_FILE_COPY_Click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              form->ComposedCard().convertToFormat(QImage::Format_RGB32));

    form->resize(1400, 1100);
    QApplication::processEvents();
    EXPECT_EQ(scaled->size(), QSize(400, 747)) << "never larger than the card";

    // One page: the frame follows the shorter card in the fit view too.
    choosePages(1, 0);
    EXPECT_TRUE(testsupport::Eventually([&] { return scaled->size() == QSize(400, 507); }));
}

TEST_F(PreviewFit, ShortcutWheelAndContextMenuSwitchAndTheChoiceIsRemembered)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Also while typing the memo, which keeps its text.
    ui.txtQRText->setFocus();
    const QString memo = ui.txtQRText->Text();
    QTest::keyClick(ui.txtQRText, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::Eventually([&] { return fitted(); }));
    EXPECT_EQ(remembered(), QStringLiteral("1"));
    QTest::keyClick(ui.txtQRText, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::Eventually([&] { return actualSize(); }));
    EXPECT_EQ(remembered(), QStringLiteral("0"));
    EXPECT_EQ(ui.txtQRText->Text(), memo);

    wheel(-120);
    EXPECT_TRUE(fitted()) << "turned towards the user: fit";
    wheel(-120);
    EXPECT_TRUE(fitted());
    wheel(120);
    EXPECT_TRUE(actualSize()) << "turned away: 1:1";
    // Without Ctrl the wheel scrolls the card.
    QWidget* viewport = ui.previewArea->viewport();
    const QPointF at = viewport->rect().center();
    QWheelEvent plain(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &plain);
    EXPECT_TRUE(actualSize());
    EXPECT_GT(ui.previewArea->verticalScrollBar()->value(), 0);

    EXPECT_EQ(switchByContextMenu(), QStringLiteral("実際のサイズで表示(1:1)"));
    EXPECT_TRUE(fitted());
    EXPECT_EQ(switchByContextMenu(), QStringLiteral("ウィンドウに合わせて表示"));
    EXPECT_TRUE(actualSize());
    EXPECT_EQ(switchByContextMenu(), QStringLiteral("実際のサイズで表示(1:1)"));
    EXPECT_EQ(remembered(), QStringLiteral("1"));

    // The next start opens in the view the last one left.
    TempFolder otherApp;
    testsupport::ScriptedPlatform scripted2;
    Form1 next(scripted2.platform, otherApp.exePath());
    EXPECT_TRUE(testsupport::Controls(next).previewArea->fitsToWindow());
}
