#include "app/Form1.h"
#include "core/common/Constants.h"
#include "desktop/StatusBar.h"
#include "tests/support/Controls.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Version.h"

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
    EXPECT_EQ(form.windowTitle(), testsupport::ExpectedVersionTag());
    // The version tag, which the status bar shows.
    EXPECT_EQ(form.Status().StatusText(), form.windowTitle());
    EXPECT_EQ(form.AppPath(), folder.path() + QLatin1Char('/'));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.EndFlag(), 1);
}

TEST(Startup, CloseRequestBecomesAnExitThatTheTimerCarriesOut)
{
    TempFolder folder;
    ScriptedPlatform scripted;
    Form1 form(scripted.platform, folder.exePath());
    form.Form_Load();
    QSignalSpy finished(&form, &Form1::UnloadFinished);
    form.close();
    EXPECT_EQ(form.EndFlag(), 0);
    EXPECT_TRUE(form.isVisible() || form.Unloaded());
    ASSERT_TRUE(finished.wait(1000));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Unloaded());
}

// The settings choose a card folder and both pages: of the refreshes that the memo and the
// settings ask for on the way, only start-up's last one runs, once the thumbnail boxes have
// their final size, so that no thumbnail is scaled twice.
TEST(Startup, RefreshesOnceWithTheBoxesAtTheirFinalSize)
{
    TempFolder app;
    TempFolder cards;
    testsupport::SaveBmp(testsupport::PatternImage(400, 240, 1), cards.file(Constants::CardPage1File));
    testsupport::SaveBmp(testsupport::PatternImage(400, 240, 2), cards.file(Constants::CardPage2File));
    testsupport::SaveBmp(testsupport::PatternImage(267, 267, 3), cards.file(Constants::CardQrFile));
    app.write(QStringLiteral("Mosaiko.ini"),
              "3dssdcard=0\r\nsdpath=" + cards.path().toUtf8() + "/\r\nbmpuse1=1\r\nbmpuse2=1\r\n");
    ScriptedPlatform scripted;
    Form1 form(scripted.platform, app.exePath());
    const testsupport::Controls ui(form);
    QSignalSpy refreshes(&form, &Form1::PreviewRefreshed);

    form.Form_Load();

    EXPECT_EQ(refreshes.count(), 1);
    EXPECT_EQ(ui.picBMP[0]->Image().size(), QSize(300, 180));
    EXPECT_EQ(ui.picBMP[2]->Image().size(), QSize(99, 99));
    EXPECT_EQ(ui.picPreview->Image().size(), QSize(400, 747));
}

// A settings file that breaks off after switching to the SD card is written again before
// start-up's refresh: it names the folder the card's volume gives, not the one typed before.
TEST(Startup, SettingsWrittenAgainNameTheFolderOfTheChosenSource)
{
    TempFolder app;
    app.write(QStringLiteral("Mosaiko.ini"), "3dssdcard=0\r\nsdpath=/typed/\r\n3dssdcard=1\r\nwindow_x\r\n");
    ScriptedPlatform scripted;
    Form1 form(scripted.platform, app.exePath());
    const testsupport::Controls ui(form);
    form.Form_Load();
    ASSERT_EQ(form.LastResult(), 1);
    ASSERT_EQ(ui.chk3DSSD->Value(), 1);
    const QList<QByteArray> lines = app.read(QStringLiteral("Mosaiko.ini")).split('\n');
    EXPECT_TRUE(lines.contains("sdpath=" + ui.txtSDPATH->text().toUtf8() + "\r"));
    EXPECT_FALSE(lines.contains("sdpath=/typed/\r"));
}
