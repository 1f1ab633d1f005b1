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

// The module keeps its state for the whole run; every test starts from a fresh one.
class StatusBar : public ::testing::Test {
protected:
    StatusBar()
    {
        modStatusBar::DestroyStatusBar();
        modStatusBar::strStatusBarText.clear();
    }
    ~StatusBar() override { modStatusBar::DestroyStatusBar(); }
    TempFolder folder;
    ScriptedPlatform scripted;
    Form1 form{scripted.platform, folder.exePath()};
};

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
        modStatusBar::strStatusBarText.clear();
        modStatusBar::CreateStatusBar(form, QString());
        for (const QString& text : c.calls)
            EXPECT_EQ(modStatusBar::SetStatusText(form, text), 0);
        EXPECT_EQ(modStatusBar::StatusText(), c.shown) << c.name;
        EXPECT_EQ(modStatusBar::strStatusBarText, c.last) << c.name;
        modStatusBar::DestroyStatusBar();
    }
}

TEST_F(StatusBar, CallsBeforeTheBarExistsOnlyKeepTheText)
{
    modStatusBar::SetStatusText(form, Tag);
    modStatusBar::SetStatusText(form, Tab);
    EXPECT_EQ(modStatusBar::strStatusBarText, Tag);
    EXPECT_EQ(form.findChild<QStatusBar*>(), nullptr);
    modStatusBar::CreateStatusBar(form, QString());
    EXPECT_EQ(modStatusBar::StatusText(), QString());
    modStatusBar::SetStatusText(form, Tab);
    EXPECT_EQ(modStatusBar::StatusText(), Tag);
}

TEST_F(StatusBar, StartUpShowsTheVersionTagDockedAlongTheBottomWithAGrip)
{
    form.Form_Load();
    QStatusBar* bar = modStatusBar::lngStatusBarHwnd;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(modStatusBar::StatusText(), Tag);
    EXPECT_TRUE(bar->isSizeGripEnabled());
    for (double width : {12700.0, 9000.0, 15000.0}) {
        form.setWidth(width);
        form.setHeight(width * 0.8);
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->geometry().left(), 0) << width;
        EXPECT_EQ(bar->geometry().width(), form.width()) << width;
        EXPECT_EQ(bar->geometry().bottom(), form.height() - 1) << width;
        EXPECT_EQ(modStatusBar::StatusText(), Tag) << width;
    }
}

TEST_F(StatusBar, MinimizeMakesNoCallAndRestoreShowsTheTextAgain)
{
    form.Form_Load();
    modStatusBar::SetStatusText(form, QString());
    form.setWindowState(1);
    EXPECT_EQ(modStatusBar::StatusText(), QString()) << "a minimize must not re-dock the bar";
    form.setWindowState(0);
    EXPECT_EQ(modStatusBar::StatusText(), Tag);
}

TEST_F(StatusBar, DestroyRemovesTheBarAndLaterCallsAreHarmless)
{
    form.Form_Load();
    modStatusBar::DestroyStatusBar();
    EXPECT_EQ(modStatusBar::lngStatusBarHwnd, nullptr);
    EXPECT_EQ(form.findChild<QStatusBar*>(), nullptr);
    modStatusBar::SetStatusText(form, Tab);
    modStatusBar::DestroyStatusBar();
    QCoreApplication::processEvents();
    EXPECT_EQ(modStatusBar::StatusText(), QString());
}

// A passing note gives way to what the bar showed before it, unless a text came meanwhile;
// a second note does not make the first one the text to come back to.
TEST_F(StatusBar, PassingNotesGiveWayToTheTextBehindThem)
{
    using namespace std::chrono_literals;
    const QString note = QStringLiteral("コピーしました。"), other = QStringLiteral("メモがはみ出しています。");
    modStatusBar::CreateStatusBar(form, QString());
    modStatusBar::SetStatusText(form, Tag);

    modStatusBar::ShowPassingNote(form, note, 100ms);
    EXPECT_EQ(modStatusBar::StatusText(), note);
    modStatusBar::ShowPassingNote(form, note, 100ms);
    EXPECT_TRUE(QTest::qWaitFor([] { return modStatusBar::StatusText() == Tag; }, 2000));

    modStatusBar::ShowPassingNote(form, note, 100ms);
    modStatusBar::SetStatusText(form, other);
    QTest::qWait(300);
    EXPECT_EQ(modStatusBar::StatusText(), other);

    modStatusBar::ShowPassingNote(form, note, 100ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return modStatusBar::StatusText() == other; }, 2000));
}
