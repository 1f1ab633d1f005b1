/*
 * Drives the status bar's text rules, docking and lifetime through a real Form1 built on a
 * scripted platform. A bar holds two texts: the one on display, read by StatusText, and the one
 * kept for later, read by LastText. The tests tell them apart by blanking the bar or sending a
 * lone TAB. Some tests create the bar directly, while others let Form_Load do it and then expect
 * the version tag in it.
 */
#include "app/Form1.h"
#include "desktop/StatusBar.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Version.h"

#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

namespace {

const QString Tab = QStringLiteral("\t");
const QString Tag = testsupport::ExpectedVersionTag();

// The fixture has the same name as the class under test, so the class is written with its
// namespace throughout.
class StatusBar : public ::testing::Test {
protected:
    TempFolder folder;
    ScriptedPlatform scripted;
    // Built from the two members above it, so it must stay below them: members are destroyed in
    // reverse order, and the window goes first.
    Form1 form{scripted.platform, folder.exePath()};
    // The window's own status bar; it makes none before start-up.
    modStatusBar::StatusBar& status = form.Status();
};

// The calls are made in order on a new bar; shown and last are what StatusText and LastText must
// give after the final one.
struct TextCase {
    const char* name;
    QStringList calls;
    QString shown;
    QString last;
};

}

TEST_F(StatusBar, TextRules)
{
    const QString a = QStringLiteral("甲"), b = QStringLiteral("乙");
    // For example {a, "", Tab}: a is shown and kept, the empty text clears only what is shown, and
    // the TAB brings a back, so both end as a. Only a text that is exactly one TAB has this
    // meaning.
    const TextCase cases[] = {
        {"a text is shown and kept", {a}, a, a},
        {"a later text replaces it", {a, b}, b, b},
        {"empty blanks the bar but keeps the text", {a, ""}, "", a},
        {"a TAB shows the kept text again", {a, "", Tab}, a, a},
        {"a TAB before any text shows nothing", {Tab}, "", ""},
        {"two TABs are an ordinary text", {a, Tab + Tab}, Tab + Tab, Tab + Tab},
        {"a TAB with more is an ordinary text", {a, Tab + b}, Tab + b, Tab + b},
    };
    for (const TextCase& c : cases) {
        // A new bar for each case, so that no kept text carries over from the case before.
        modStatusBar::StatusBar bar(form);
        EXPECT_EQ(bar.CreateStatusBar(QString()), 0);
        for (const QString& text : c.calls)
            EXPECT_EQ(bar.SetStatusText(text), 0);
        EXPECT_EQ(bar.StatusText(), c.shown) << c.name;
        EXPECT_EQ(bar.LastText(), c.last) << c.name;
        bar.DestroyStatusBar();
    }
}

TEST_F(StatusBar, CallsBeforeTheBarExistsOnlyKeepTheText)
{
    status.SetStatusText(Tag);
    // With no bar yet, the TAB is still taken as a request and not as a text, so the tag stays the
    // kept one.
    status.SetStatusText(Tab);
    EXPECT_EQ(status.LastText(), Tag);
    EXPECT_EQ(form.findChild<QStatusBar*>(), nullptr);
    status.CreateStatusBar(QString());
    // Creating the bar does not bring up the kept text by itself; the TAB that follows does.
    EXPECT_EQ(status.StatusText(), QString());
    status.SetStatusText(Tab);
    EXPECT_EQ(status.StatusText(), Tag);
}

TEST_F(StatusBar, StartUpShowsTheVersionTagDockedAlongTheBottomWithAGrip)
{
    form.Form_Load();
    QStatusBar* bar = status.Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(form.findChild<QStatusBar*>(), bar);
    EXPECT_EQ(status.StatusText(), Tag);
    EXPECT_TRUE(bar->isSizeGripEnabled());
    // Narrower and then wider than the first size, so the bar must follow the window both ways.
    for (double width : {12700.0, 9000.0, 15000.0}) {
        form.setWidth(width);
        form.setHeight(width * 0.8);
        // Lets pending resize events arrive before the geometry is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->geometry().left(), 0) << width;
        EXPECT_EQ(bar->geometry().width(), form.width()) << width;
        // QRect::bottom() is top + height - 1, so a bar that touches the lower edge ends one less
        // than the window's height.
        EXPECT_EQ(bar->geometry().bottom(), form.height() - 1) << width;
        EXPECT_EQ(status.StatusText(), Tag) << width;
    }
}

TEST_F(StatusBar, MinimizeMakesNoCallAndRestoreShowsTheTextAgain)
{
    form.Form_Load();
    // Blanks the bar while the tag stays kept, so that showing the text again becomes visible: the
    // tag would reappear.
    status.SetStatusText(QString());
    form.setWindowState(1);
    EXPECT_EQ(status.StatusText(), QString()) << "a minimize must not re-dock the bar";
    form.setWindowState(0);
    EXPECT_EQ(status.StatusText(), Tag);
}

TEST_F(StatusBar, DestroyRemovesTheBarAndLaterCallsAreHarmless)
{
    form.Form_Load();
    status.DestroyStatusBar();
    EXPECT_EQ(status.Bar(), nullptr);
    EXPECT_EQ(form.findChild<QStatusBar*>(), nullptr);
    // Both calls now meet a window without a bar, and must neither fail nor make a new one.
    status.SetStatusText(Tab);
    status.DestroyStatusBar();
    QCoreApplication::processEvents();
    EXPECT_EQ(status.StatusText(), QString());
}

// Each window keeps its own bar and text: a second window's text leaves the first one's alone.
TEST_F(StatusBar, EveryWindowHasItsOwn)
{
    form.Form_Load();
    TempFolder otherFolder;
    ScriptedPlatform otherScripted;
    Form1 other(otherScripted.platform, otherFolder.exePath());
    other.Status().CreateStatusBar(QString());
    other.Status().SetStatusText(QStringLiteral("甲"));
    EXPECT_EQ(status.StatusText(), Tag);
    EXPECT_EQ(status.LastText(), Tag);
    other.Status().DestroyStatusBar();
    EXPECT_EQ(status.Bar(), form.findChild<QStatusBar*>());
}

// A passing note gives way to what the bar showed before it, unless a text came meanwhile;
// a second note does not make the first one the text to come back to.
TEST_F(StatusBar, PassingNotesGiveWayToTheTextBehindThem)
{
    using namespace std::chrono_literals;
    const QString note = QStringLiteral("コピーしました。"), other = QStringLiteral("メモがはみ出しています。");
    status.CreateStatusBar(QString());
    status.SetStatusText(Tag);

    status.ShowPassingNote(note, 100ms);
    EXPECT_EQ(status.StatusText(), note);
    // Sent while the first note is still up: the text to come back to must stay the tag, not the
    // note.
    status.ShowPassingNote(note, 100ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return status.StatusText() == Tag; }, 2000));

    status.ShowPassingNote(note, 100ms);
    status.SetStatusText(other);
    // Well past the note's 100 ms, so its end has had time to come and must not have replaced the
    // newer text.
    QTest::qWait(300);
    EXPECT_EQ(status.StatusText(), other);

    status.ShowPassingNote(note, 100ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return status.StatusText() == other; }, 2000));
}
