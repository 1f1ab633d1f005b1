/*
 * Checks the rule that turns any stored window rectangle into one the user can see and grab, first
 * as a pure function and then through a real start and exit. The pure cases pass a window and a
 * list of screens to UsablePlacement, and a flag says whether positions can be relied on. The last
 * test feeds a hopeless settings file to a form and follows the corrected values from its bounds
 * back into the file. Pure cases count in pixels, the form's bounds and the file in units of 15 to
 * a pixel.
 */
#include "app/WindowPlacement.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using placement::UsablePlacement;
using testsupport::LoadedForm;
using testsupport::TempFolder;

TEST(WindowPlacement, SmallOrLostWindowsBecomeUsableAndUsableOnesStay)
{
    // The two screens stand side by side: the second begins at x = 1280, where the first ends, and
    // is less high.
    const QRect screen(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1024, 768);
    // The expected values follow from a few margins. A window is at least 200 x 150. Its top stays
    // 30 above the screen's bottom, 1024 - 30 = 994, and 100 pixels of its width stay in view:
    // 1280 - 100 = 1180 on the right, 100 - 847 = -747 on the left, and 1280 + 1024 - 100 = 2204
    // on the second screen. Heights are cut to the screen less 30 too, so 768 gives 738.
    const struct {
        const char* name;
        QRect window;
        QList<QRect> screens;
        QRect usable;
    } cases[] = {
        {"usable as it is", {100, 100, 847, 720}, {screen}, {100, 100, 847, 720}},
        {"partly off the top left, title bar still grabbable", {-20, -19, 847, 720}, {screen}, {-20, -19, 847, 720}},
        {"too small grows in place", {300, 200, 1, 1}, {screen}, {300, 200, 200, 150}},
        {"title bar above the screen", {100, -5000, 847, 720}, {screen}, {100, 0, 847, 720}},
        {"title bar below the screen", {100, 1015, 847, 720}, {screen}, {100, 994, 847, 720}},
        {"off to the right", {5000, 100, 847, 720}, {screen}, {1180, 100, 847, 720}},
        {"off to the left", {-5000, 100, 847, 720}, {screen}, {-747, 100, 847, 720}},
        {"on the second screen", {1500, 100, 847, 720}, {screen, right}, {1500, 100, 847, 720}},
        {"beyond the second screen goes to it", {9000, 300, 847, 720}, {screen, right}, {2204, 300, 847, 720}},
        {"no screen known: only the size", {-9000, -9000, 0, 0}, {}, {-9000, -9000, 200, 150}},
        {"taller than the screen fits it, at its top", {100, 20, 847, 1200}, {screen}, {100, 0, 847, 994}},
        {"larger than the screen both ways", {-299, 20, 1878, 1598}, {screen}, {0, 0, 1280, 994}},
        {"larger than the second screen fits that one", {1300, 50, 1100, 900}, {screen, right}, {1280, 0, 1024, 738}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsablePlacement(c.window, c.screens), c.usable) << c.name;
}

// Where the platform reports no positions (Wayland), a window's position is no knowledge
// to correct: it is kept, and only the size is made usable.
TEST(WindowPlacement, WithoutReportedPositionsOnlyTheSizeIsMadeUsable)
{
    const QRect screen(0, 0, 1280, 1024);
    // The same far-off top becomes 0 when positions are reported. Here it stays.
    EXPECT_EQ(UsablePlacement({100, -5000, 847, 720}, {screen}, false), QRect(100, -5000, 847, 720));
    EXPECT_EQ(UsablePlacement({5000, 100, 1, 1}, {screen}, false), QRect(5000, 100, 200, 150));
    EXPECT_EQ(UsablePlacement({100, 20, 847, 1200}, {screen}, false), QRect(100, 20, 847, 994));

    // Variants such as wayland-egl count as Wayland too, and an empty platform name counts as one
    // that reports positions.
    const struct {
        const char* platform;
        bool reports;
    } platforms[] = {{"wayland", false}, {"wayland-egl", false}, {"xcb", true}, {"offscreen", true}, {"", true}};
    for (const auto& p : platforms)
        EXPECT_EQ(placement::ReportsPosition(QString::fromLatin1(p.platform)), p.reports) << p.platform;
}

TEST(WindowPlacement, UnusableGeometryFromTheFileIsAppliedUsableAndWrittenBackSo)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Runs once for a normal and once for a maximized start, since only the normal one can be
    // checked against the live window size.
    for (const char* mode : {"0", "2"}) {
        SCOPED_TRACE(mode);
        TempFolder folder;
        folder.write(QStringLiteral("Mosaiko.ini"),
                     QByteArray("window_x=-300000\r\nwindow_y=-300000\r\nwindow_w=0\r\nwindow_h=-5000\r\nwindow_mode=") +
                         mode + "\r\n");
        // The laid-out controls ask for more than the placement's minimum.
        QSize written;
        {
            LoadedForm run(folder.exePath());
            Form1& form = run.form;
            // The placement's minimum in file units: 200 * 15 = 3000 and 150 * 15 = 2250.
            EXPECT_GE(form.NormalBounds().width(), 3000);
            EXPECT_GE(form.NormalBounds().height(), 2250);
            EXPECT_EQ(form.NormalBounds().y(), screen.top() * 15);
            // At least 100 pixels of the window must reach in from the screen's left edge, so the
            // lowest allowed x is that point less the window's width.
            EXPECT_GE(form.NormalBounds().x(), (screen.left() + 100) * 15 - form.NormalBounds().width());
            written = QSize(form.NormalBounds().width(), form.NormalBounds().height());
            if (form.WindowState() == 0) {
                EXPECT_EQ(form.size(), form.minimumSize());
                EXPECT_EQ(form.Top(), form.NormalBounds().y());
                EXPECT_EQ(form.Left(), form.NormalBounds().x());
                // A normal window is as large as its layout demands, which can exceed the
                // placement's minimum, so the file is expected to hold the real size.
                written = form.size() * 15;
            }
            form.MENU_FILE_END_Click();
            form.Form1_TimerENDFLAG_Timer();
        }
        const QStringList lines = QString::fromUtf8(folder.read(QStringLiteral("Mosaiko.ini"))).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.mid(3, 2), (QStringList{QStringLiteral("window_w=%1").arg(written.width()),
                                                QStringLiteral("window_h=%1").arg(written.height())}));
        EXPECT_EQ(lines[2], QStringLiteral("window_y=%1").arg(screen.top() * 15));
    }
}
