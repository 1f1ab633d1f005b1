/*
 * Checks the program's icon and its life in the notification area, with a scripted tray that
 * records the calls made to it and holds the callback the window gave it. Tests act as the user by
 * invoking that callback with an activation reason, then look at the window, the file menu or the
 * recorded calls. Start-up adds the icon and sets its tip, and exit deletes it and clears the
 * callback, so clicks belong between the two.
 */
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

// A window that has been through start-up. The members depend on those above them, and Form_Load
// runs in the constructor's body, once all of them exist.
struct Started {
    TempFolder folder;
    ScriptedPlatform scripted;
    Form1 form{scripted.platform, folder.exePath()};
    testsupport::Controls ui{form};
    Started() { form.Form_Load(); }
    void click(QSystemTrayIcon::ActivationReason reason) { scripted.tray.onActivated(reason); }
};

// Waits for an exit the caller has already asked for; it does not start one. The spy sees only
// signals sent after it is made, so this relies on the unload finishing later, from the event
// loop. Gives false after 2 seconds without the signal.
bool exitAndWait(Form1& form)
{
    QSignalSpy finished(&form, &Form1::UnloadFinished);
    return finished.wait(2000);
}

// One fixed size and format, so that comparing two results compares their pixels.
QImage rendered(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

}

TEST(AppIcon, IsDrawnAndSharedByWindowAndTray)
{
    const QImage image = rendered(AppIcon());
    ASSERT_FALSE(image.isNull()) << "the icon resources are missing";
    // The centre against a spot near the corner: an empty or one-coloured icon would give the same
    // value for both.
    EXPECT_NE(image.pixel(16, 16), image.pixel(1, 1)) << "the icon has no drawing in it";

    Started s;
    EXPECT_EQ(rendered(s.form.windowIcon()), image);
    // Copies of a QIcon share their cache key, so equal keys mean that tray and window hold the
    // same icon and not two loaded alike.
    EXPECT_EQ(s.scripted.tray.icon.cacheKey(), s.form.windowIcon().cacheKey());
}

TEST(AppIcon, EverySizeShowsItsFileAsQtReadsIt)
{
    const QIcon icon = AppIcon();
    const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    // QList compares in order, so the sizes must also be listed from small to large.
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        const QImage file(QStringLiteral(":/desktop/icons/Mosaiko-%1.png").arg(size.width()));
        ASSERT_EQ(file.size(), size);
        // Premultiplying drops the colour of fully transparent pixels and rounds that of
        // translucent ones, so both sides must go through it before they can be compared.
        const auto premultiplied = [](const QImage& image) {
            return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        EXPECT_EQ(premultiplied(icon.pixmap(size).toImage()), premultiplied(file));
    }
}

TEST(TrayIcon, AddedEmptyThenGivenTheTagAndDeletedAtExit)
{
    Started s;
    // The text after the colon is the tip: the icon is first added with none, and a second call
    // gives it the tag.
    EXPECT_EQ(s.scripted.tray.calls, (QStringList{QStringLiteral("add:"), QStringLiteral("modify:") + Tag}));
    EXPECT_TRUE(s.scripted.tray.present);
    EXPECT_EQ(s.scripted.tray.tip, Tag);

    s.form.MENU_FILE_END_Click();
    ASSERT_TRUE(exitAndWait(s.form));
    EXPECT_EQ(s.scripted.tray.calls.last(), QStringLiteral("delete"));
    EXPECT_FALSE(s.scripted.tray.present);
    EXPECT_FALSE(s.scripted.tray.onActivated) << "no callback may outlive the window";
}

TEST(TrayIcon, WithoutNotificationAreaTheProgramRunsSilently)
{
    TempFolder folder;
    ScriptedPlatform scripted;
    // Must be set before Form_Load, which is why this test does not use Started.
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
    testsupport::ScriptedTrayIcon tray;
    // 200 characters come out as 128; the 129 below are the shortest tip that has to be cut.
    modShellNotifyIcon::AddTrayIcon(tray, AppIcon(), QString(200, QLatin1Char('x')));
    EXPECT_EQ(tray.tip, QString(128, QLatin1Char('x')));
    modShellNotifyIcon::ModifyTrayIcon(tray, AppIcon(), QString(129, QLatin1Char('y')));
    EXPECT_EQ(tray.tip, QString(128, QLatin1Char('y')));
}

TEST(TrayIcon, LeftClickTogglesVisibilityKeepingPlaceAndSize)
{
    Started s;
    const QRect before = s.form.geometry();
    s.click(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(s.form.isVisible());
    s.click(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(s.form.isVisible());
    EXPECT_EQ(s.form.geometry(), before);
    // The two calls are the add and the modify made at start-up.
    EXPECT_EQ(s.scripted.tray.calls.size(), 2) << "toggling must not touch the icon";
}

// Hidden by the tray, the window comes back by itself should the notification area go
// away (its panel ends): nothing else could show it again.
TEST(TrayIcon, AWindowHiddenByTheTrayComesBackWhenTheTrayGoes)
{
    Started s;
    s.click(QSystemTrayIcon::Trigger);
    ASSERT_FALSE(s.form.isVisible());
    // Time for the window to come back wrongly while the tray is still available.
    QTest::qWait(1500);
    EXPECT_FALSE(s.form.isVisible()) << "the tray is still there to show it";
    s.scripted.tray.available = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.form.isVisible(); }, 5000));
}

TEST(TrayIcon, OtherClicksChangeNothing)
{
    Started s;
    for (auto reason : {QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
        s.click(reason);
        EXPECT_TRUE(s.form.isVisible()) << reason;
        EXPECT_FALSE(s.ui.MENU_FILE->isVisible()) << reason;
    }
}

// A double click reaches the program as a click followed by a double click: the window
// toggles twice and stays as it was.
TEST(TrayIcon, DoubleClickLeavesTheWindowAsItWas)
{
    Started s;
    s.click(QSystemTrayIcon::Trigger);
    // The click before it hid the window; the double click counts as one more toggle and shows it.
    s.click(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(s.form.isVisible());
}

TEST(TrayIcon, RightClickPopsUpTheFileMenuAtThePointer)
{
    Started s;
    const QPoint pointer(300, 200);
    QCursor::setPos(pointer);
    s.click(QSystemTrayIcon::Context);
    ASSERT_TRUE(s.ui.MENU_FILE->isVisible());
    EXPECT_EQ(s.ui.MENU_FILE->geometry().topLeft(), pointer);
    s.ui.MENU_FILE->close();
}

TEST(TrayIcon, ExitFromThePopUpMenuWorksWhileTheWindowIsHidden)
{
    Started s;
    s.click(QSystemTrayIcon::Trigger);
    ASSERT_FALSE(s.form.isVisible());
    s.click(QSystemTrayIcon::Context);
    QMenu* menu = s.ui.MENU_FILE;
    ASSERT_TRUE(menu->isVisible());
    // A real click in the middle of the entry, so the choice goes through the menu itself and not
    // straight to the handler.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(s.ui.MENU_FILE_END).center());
    // Zero once an exit has been asked for; the unload itself is waited for next.
    EXPECT_EQ(s.form.EndFlag(), 0);
    EXPECT_TRUE(exitAndWait(s.form));
    EXPECT_FALSE(s.scripted.tray.present);
}
