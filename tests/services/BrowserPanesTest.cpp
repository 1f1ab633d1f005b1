/*
 * Builds Form1 windows in temporary folders and checks what InitBrowserPanes and the full start-up
 * leave behind: a blank page file on disk and three browser panes with the indices 0, 1 and 99.
 * The first tests look at the file alone, including folders that refuse it. The rest emit the
 * panes' signals by hand, as a browser would, and follow how pane 1 passes its navigation to pane
 * 0. The last ones show the window and make sure no pane comes into view, then unload it and
 * expect the page to be gone.
 */
#include "app/Form1.h"
#include "services/BrowserPane.h"
#include "tests/support/Controls.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using services::BrowserPane;
using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

namespace {

const QString Page = QStringLiteral("aboutblank.html");

// Every line ends in CR LF, the last one included, so a writer that translates line ends would
// fail the comparison.
const QByteArray ExpectedPage =
    "<html>\r\n"
    "<head>\r\n"
    "<meta http-equiv=\"Pragma\" content=\"no-cache\">\r\n"
    "<meta http-equiv=\"Cache-Control\" content=\"no-cache\">\r\n"
    "<meta http-equiv=\"Expires\" content=\"Thu, 01 Dec 1994 16:00:00 GMT\">\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift-JIS\">\r\n"
    "<title></title>\r\n"
    "</head>\r\n"
    "<body>\r\n"
    "\r\n"
    "</body>\r\n"
    "</html>\r\n";

// A window in an application folder before its start-up, which knows that folder already.
struct Window {
    // The order of these members matters: form is built from scripted and folder, and ui from
    // form. They are destroyed in reverse, so the folder outlives the window that uses it.
    TempFolder folder;
    ScriptedPlatform scripted;
    Form1 form{scripted.platform, folder.exePath()};
    testsupport::Controls ui{form};
    QString pagePath() const { return folder.file(Page); }
    // The argument is the pane's own index, not a position: the third pane is pane(99).
    BrowserPane* pane(int index) { return ui.WebIE().at(index); }
};

// Whether any part of a pane could show inside the window's client area.
bool seen(Form1& form, BrowserPane* pane)
{
    // isVisibleTo also answers for a window not shown yet. A pane that is switched on but lies
    // wholly outside the client rectangle counts as unseen.
    return pane->isVisibleTo(&form) && form.client()->rect().intersects(pane->geometry());
}

}

TEST(BlankPage, WrittenWhenMissingByteForByte)
{
    Window w;
    w.form.InitBrowserPanes();
    const QByteArray written = w.folder.read(Page);
    EXPECT_EQ(written, ExpectedPage);
    EXPECT_EQ(written.size(), 313);
    // Splitting at LF leaves the CR on each piece, so an empty line shows up as a single CR. Index
    // 9 is the line after <body>.
    EXPECT_EQ(written.split('\n').at(9), QByteArray("\r")) << "the tenth line is empty";
}

TEST(BlankPage, AnExistingFileIsLeftAsItIs)
{
    Window w;
    w.folder.write(Page, QByteArray("mine, not a page"));
    w.form.InitBrowserPanes();
    EXPECT_EQ(w.folder.read(Page), QByteArray("mine, not a page"));
}

TEST(BlankPage, AFullDiskLeavesNeitherAnEmptyPageNorDebris)
{
    Window w;
    {
        // 100 bytes are fewer than the 313 of the page, so the write breaks off part way. The
        // inner block lifts the limit before the folder is examined.
        const testsupport::FileSizeLimit limit(100);
        w.form.InitBrowserPanes();
    }
    // Hidden and system entries are listed too, so a temporary file with a leading dot would also
    // be found.
    EXPECT_EQ(QDir(w.folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    EXPECT_EQ(w.ui.WebIE().size(), 3u);
}

TEST(BlankPage, AnUnwritableFolderStillSetsUpThePanes)
{
    Window w;
    QFile::setPermissions(w.folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A user such as root can write despite the permissions just set, and then the test would
    // prove nothing. Creating a probe file finds that out.
    QFile probe(w.folder.file(QStringLiteral("probe")));
    if (probe.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    w.form.InitBrowserPanes();
    EXPECT_FALSE(w.folder.exists(Page));
    EXPECT_EQ(w.ui.WebIE().size(), 3u);
    // Entries can't be deleted from a folder without the write right, so it is given back for the
    // clean-up.
    QFile::setPermissions(w.folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(BrowserPanes, InitialStateOfPanesAndTimer)
{
    Window w;
    QSignalSpy pane0Loads(w.pane(0), &BrowserPane::DocumentComplete);
    // The timer starts out running at 5 ms, so the stopped state and the 100 ms below must both
    // come from InitBrowserPanes.
    w.ui.Form1_TimerENDFLAG->start(5);
    w.form.InitBrowserPanes();

    EXPECT_FALSE(w.ui.Form1_TimerENDFLAG->isActive());
    EXPECT_EQ(w.ui.Form1_TimerENDFLAG->interval(), 100);

    ASSERT_EQ(w.ui.WebIE().size(), 3u);
    BrowserPane* p0 = w.pane(0);
    BrowserPane* p1 = w.pane(1);
    BrowserPane* p99 = w.pane(99);
    EXPECT_TRUE(p0->Visible());
    EXPECT_FALSE(p1->Visible());
    EXPECT_TRUE(p99->Visible());
    for (BrowserPane* pane : {p0, p1, p99})
        EXPECT_FALSE(pane->TabStop()) << pane->Index();
    EXPECT_EQ(p1->geometry(), p0->geometry());
    EXPECT_EQ(p99->size(), p0->size());
    // Pane 99 is switched on but begins at the right and bottom ends of the client area, which
    // keeps it out of sight.
    EXPECT_EQ(p99->Left(), w.form.ScaleWidth());
    EXPECT_EQ(p99->Top(), w.form.ScaleHeight());

    EXPECT_EQ(p0->LocationURL(), w.pagePath());
    EXPECT_EQ(pane0Loads.count(), 2) << "pane 1 hands its page over to pane 0";
    EXPECT_TRUE(p1->LocationURL().isEmpty());
    EXPECT_EQ(p99->LocationURL(), w.pagePath());
}

TEST(BrowserPanes, EventRouting)
{
    Window w;
    w.form.InitBrowserPanes();
    const QString elsewhere = QStringLiteral("https://mosaiko.example.org/news");
    for (int index : {0, 1, 99}) {
        BrowserPane* pane = w.pane(index);
        // Cleared in each round, so that a true at the end of the round can only have been set by
        // this round's NewWindow2.
        w.pane(1)->setRegisterAsBrowser(false);

        bool cancel = false;
        emit pane->BeforeNavigate2(index, pane, elsewhere, 0, {}, {}, {}, cancel);
        EXPECT_EQ(cancel, index == 1) << index;
        EXPECT_EQ(w.pane(0)->LocationURL() == elsewhere, index == 1) << index;
        // Pane 0 goes back to the blank page. Otherwise the address it took over in round 1 would
        // still be there in round 99, where it must not be.
        w.pane(0)->Navigate(w.pagePath());

        QObject* newWindow = nullptr;
        cancel = false;
        emit pane->NewWindow2(index, newWindow, cancel);
        EXPECT_FALSE(cancel) << index;
        EXPECT_EQ(newWindow, index == 0 ? w.pane(1)->Object() : nullptr) << index;
        EXPECT_EQ(w.pane(1)->RegisterAsBrowser(), index == 0) << index;

        cancel = false;
        emit pane->WindowClosing(index, false, cancel);
        EXPECT_EQ(cancel, index == 0) << index;
    }
}

TEST(BrowserPanes, ANewWindowFromPane0EndsUpInPane0)
{
    Window w;
    w.form.InitBrowserPanes();
    QObject* newWindow = nullptr;
    bool cancel = false;
    emit w.pane(0)->NewWindow2(0, newWindow, cancel);
    auto* target = qobject_cast<BrowserPane*>(newWindow);
    ASSERT_NE(target, nullptr);
    // The new window is pane 1, whose navigation is cancelled and repeated in pane 0, so pane 1
    // itself stays empty.
    target->Navigate(QStringLiteral("https://mosaiko.example.org/popup"));
    EXPECT_EQ(w.pane(0)->LocationURL(), QStringLiteral("https://mosaiko.example.org/popup"));
    EXPECT_TRUE(w.pane(1)->LocationURL().isEmpty());
}

TEST(BrowserPanes, NoPaneCanBeSeenInTheShownWindow)
{
    Window w;
    w.form.Form_Load();
    ASSERT_TRUE(w.form.isVisible());
    EXPECT_TRUE(w.folder.exists(Page));
    for (const auto& [index, pane] : w.ui.WebIE())
        EXPECT_FALSE(seen(w.form, pane)) << index;
}

TEST(BrowserPanes, NoPaneCanBeSeenWhateverSizeStartUpGivesTheWindow)
{
    // The sizes go below and above one another because a pane parked at the corner of a small
    // client area would come into view when the window grows, unless it moves along.
    for (const auto& [width, height] : {std::pair{12700.0, 10800.0}, {6000.0, 4000.0}, {20000.0, 14000.0}}) {
        Window w;
        w.form.InitBrowserPanes();
        // Sizes applied while pane 0 shows, as start-up does with stored geometry.
        w.form.setWidth(width);
        w.form.setHeight(height);
        w.ui.WebIE().at(0)->setVisible(false);
        w.form.show();
        for (const auto& [index, pane] : w.ui.WebIE())
            EXPECT_FALSE(seen(w.form, pane)) << index << " at " << width << "x" << height;
    }
}

TEST(BrowserPanes, UnloadDeletesThePage)
{
    Window w;
    w.form.Form_Load();
    ASSERT_TRUE(w.folder.exists(Page));
    QSignalSpy finished(&w.form, &Form1::UnloadFinished);
    w.form.MENU_FILE_END_Click();
    // wait() reports a signal that arrives while it runs, so the unloading has to finish from the
    // event loop and not inside the click.
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_FALSE(w.folder.exists(Page));
}
