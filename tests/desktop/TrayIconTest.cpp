#include "app/Form1.h"
#include "desktop/AppIcon.h"
#include "desktop/TrayIcon.h"
#include "tests/support/Controls.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Version.h"

#include <QCursor>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

namespace {

const QString Tag = testsupport::ExpectedVersionTag();

struct Started {
    TempFolder folder;
    ScriptedPlatform scripted;
    Form1 form{scripted.platform, folder.exePath()};
    testsupport::Controls ui{form};
    Started() { form.Form_Load(); }
    void click(int message) { scripted.tray.onMouse(message); }
};

bool exitAndWait(Form1& form)
{
    QSignalSpy finished(&form, &Form1::UnloadFinished);
    return finished.wait(2000);
}

QImage rendered(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

}

TEST(AppIcon, IsDrawnAndSharedByWindowAndTray)
{
    const QImage image = rendered(AppIcon());
    ASSERT_FALSE(image.isNull()) << "the icon resources are missing";
    EXPECT_NE(image.pixel(16, 16), image.pixel(1, 1)) << "the icon has no drawing in it";

    Started s;
    EXPECT_EQ(rendered(s.form.windowIcon()), image);
    EXPECT_EQ(modShellNotifyIcon::TrayNotifyData.hIcon.cacheKey(), s.form.windowIcon().cacheKey());
}

TEST(AppIcon, EverySizeShowsItsFileAsQtReadsIt)
{
    const QIcon icon = AppIcon();
    const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        const QImage file(QStringLiteral(":/desktop/icons/Mosaiko-%1.png").arg(size.width()));
        ASSERT_EQ(file.size(), size);
        const auto premultiplied = [](const QImage& image) {
            return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        EXPECT_EQ(premultiplied(icon.pixmap(size).toImage()), premultiplied(file));
    }
}

TEST(TrayIcon, AddedEmptyThenGivenTheTagAndDeletedAtExit)
{
    Started s;
    EXPECT_EQ(s.scripted.tray.calls, (QStringList{QStringLiteral("add:"), QStringLiteral("modify:") + Tag}));
    EXPECT_TRUE(s.scripted.tray.present);
    EXPECT_EQ(s.scripted.tray.tip, Tag);

    s.form.MENU_FILE_END_Click();
    ASSERT_TRUE(exitAndWait(s.form));
    EXPECT_EQ(s.scripted.tray.calls.last(), QStringLiteral("delete"));
    EXPECT_FALSE(s.scripted.tray.present);
    EXPECT_FALSE(s.scripted.tray.onMouse) << "no callback may outlive the window";
}

TEST(TrayIcon, WithoutNotificationAreaTheProgramRunsSilently)
{
    TempFolder folder;
    ScriptedPlatform scripted;
    scripted.tray.available = false;
    Form1 form(scripted.platform, folder.exePath());
    form.Form_Load();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(scripted.messages.shown.empty());
    form.MENU_FILE_END_Click();
    EXPECT_TRUE(exitAndWait(form));
    EXPECT_TRUE(scripted.messages.shown.empty());
}

TEST(TrayIcon, TipIsCutAt128Characters)
{
    EXPECT_EQ(modShellNotifyIcon::TrayTip(Tag), Tag);
    EXPECT_EQ(modShellNotifyIcon::TrayTip(QString(200, QLatin1Char('x'))), QString(128, QLatin1Char('x')));
}

TEST(TrayIcon, LeftReleaseTogglesVisibilityKeepingPlaceAndSize)
{
    Started s;
    const QRect before = s.form.geometry();
    s.click(forms::WM_LBUTTONUP);
    EXPECT_FALSE(s.form.isVisible());
    s.click(forms::WM_LBUTTONUP);
    EXPECT_TRUE(s.form.isVisible());
    EXPECT_EQ(s.form.geometry(), before);
    EXPECT_EQ(s.scripted.tray.calls.size(), 2) << "toggling must not touch the icon";
}

// Hidden by the tray, the window comes back by itself should the notification area go
// away (its panel ends): nothing else could show it again.
TEST(TrayIcon, AWindowHiddenByTheTrayComesBackWhenTheTrayGoes)
{
    Started s;
    s.click(forms::WM_LBUTTONUP);
    ASSERT_FALSE(s.form.isVisible());
    QTest::qWait(1500);
    EXPECT_FALSE(s.form.isVisible()) << "the tray is still there to show it";
    s.scripted.tray.available = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.form.isVisible(); }, 5000));
}

TEST(TrayIcon, OtherMessagesChangeNothing)
{
    Started s;
    for (int message : {forms::WM_MOUSEMOVE, forms::WM_LBUTTONDOWN, forms::WM_LBUTTONDBLCLK, forms::WM_RBUTTONDOWN,
                        518, 519, forms::WM_MBUTTONUP, 0}) {
        s.click(message);
        EXPECT_TRUE(s.form.isVisible()) << message;
        EXPECT_FALSE(s.ui.MENU_FILE->isVisible()) << message;
    }
}

TEST(TrayIcon, MouseMoveIsDecodedFromTwipsOnTheXAxisOnly)
{
    Started s;
    const float left = forms::WM_LBUTTONUP;
    s.form.txtLOG_MouseMove(0, 0, left, 0);
    EXPECT_TRUE(s.form.isVisible()) << "x is in twips, not pixels";
    s.form.txtLOG_MouseMove(0, 0, left * 15, 1);
    EXPECT_TRUE(s.form.isVisible()) << "a non-zero y is no tray message";
    s.form.txtLOG_MouseMove(0, 0, left * 15, 0);
    EXPECT_FALSE(s.form.isVisible());
}

TEST(TrayIcon, QtActivationsBecomeTheReleasesTheyStandFor)
{
    using R = QSystemTrayIcon;
    EXPECT_EQ(forms::TrayMouseMessages(R::Trigger), QList<int>{forms::WM_LBUTTONUP});
    EXPECT_EQ(forms::TrayMouseMessages(R::DoubleClick), (QList<int>{forms::WM_LBUTTONDBLCLK, forms::WM_LBUTTONUP}));
    EXPECT_EQ(forms::TrayMouseMessages(R::Context), QList<int>{forms::WM_RBUTTONUP});
    EXPECT_EQ(forms::TrayMouseMessages(R::MiddleClick), QList<int>{forms::WM_MBUTTONUP});
    EXPECT_TRUE(forms::TrayMouseMessages(R::Unknown).isEmpty());
}

TEST(TrayIcon, DoubleClickLeavesTheWindowAsItWas)
{
    Started s;
    for (int message : forms::TrayMouseMessages(QSystemTrayIcon::Trigger) +
                           forms::TrayMouseMessages(QSystemTrayIcon::DoubleClick))
        s.click(message);
    EXPECT_TRUE(s.form.isVisible());
}

TEST(TrayIcon, RightReleasePopsUpTheFileMenuAtThePointer)
{
    Started s;
    const QPoint pointer(300, 200);
    QCursor::setPos(pointer);
    s.click(forms::WM_RBUTTONUP);
    ASSERT_TRUE(s.ui.MENU_FILE->isVisible());
    EXPECT_EQ(s.ui.MENU_FILE->geometry().topLeft(), pointer);
    s.ui.MENU_FILE->close();
}

TEST(TrayIcon, ExitFromThePopUpMenuWorksWhileTheWindowIsHidden)
{
    Started s;
    s.click(forms::WM_LBUTTONUP);
    ASSERT_FALSE(s.form.isVisible());
    s.click(forms::WM_RBUTTONUP);
    QMenu* menu = s.ui.MENU_FILE;
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(s.ui.MENU_FILE_END).center());
    EXPECT_EQ(s.form.EndFlag(), 0);
    EXPECT_TRUE(exitAndWait(s.form));
    EXPECT_FALSE(s.scripted.tray.present);
}
