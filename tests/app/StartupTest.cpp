#include "app/Form1.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

TEST(Startup, CaptionIsTheVersionTagAndAppPathEndsInSeparator)
{
    TempFolder folder;
    ScriptedPlatform scripted;
    Form1 form(scripted.platform, folder.exePath());
    form.Form_Load();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Mosaiko Version 0.0.2"));
    EXPECT_EQ(form.Tag, form.windowTitle());
    EXPECT_EQ(form.strAppPath, folder.path() + QLatin1Char('/'));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.intEndFlag, 1);
}

TEST(Startup, CloseRequestBecomesAnExitThatTheTimerCarriesOut)
{
    TempFolder folder;
    ScriptedPlatform scripted;
    Form1 form(scripted.platform, folder.exePath());
    form.Form_Load();
    QSignalSpy finished(&form, &Form1::UnloadFinished);
    form.close();
    EXPECT_EQ(form.intEndFlag, 0);
    EXPECT_TRUE(form.isVisible() || form.Unloaded());
    ASSERT_TRUE(finished.wait(1000));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Unloaded());
}
