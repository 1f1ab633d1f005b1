#include "tests/cards/CardsFixture.h"

#include <QFile>
#include <QSignalBlocker>

namespace {

using testsupport::TempFolder;

// A change of the session, made by no control, is drawn into the controls and the card.
TEST_F(CardsTest, ASessionChangeDrawsTheControlsAndTheCard)
{
    form->Choices().setPages({1, 0});
    EXPECT_EQ(ui.chkBMPUse[0]->Value(), 1);
    EXPECT_EQ(preview().copy(0, 0, 400, 240), page1());

    const QImage before = preview();
    form->Choices().setMemo(QStringLiteral("別のメモ"));
    EXPECT_EQ(ui.txtQRText->Text(), QStringLiteral("別のメモ"));
    EXPECT_NE(preview(), before);

    TempFolder other;
    writeCard(other, 5);
    form->Choices().setFolder(folderText(other));
    EXPECT_EQ(ui.txtSDPATH->text(), folderText(other));
    EXPECT_EQ(preview().copy(0, 0, 400, 240), page1(5));

    form->Choices().setSourceMode(1);
    EXPECT_EQ(ui.chk3DSSD->Value(), 1);
    EXPECT_FALSE(ui.txtSDPATH->isEnabled());
    EXPECT_TRUE(ui.txtSDPATH->text().endsWith(Constants::SdSubPath));
}

// What a caption or a box shows when changed behind the window's back decides nothing: the
// card, the marks and the settings come from the session and the card model.
TEST_F(CardsTest, CaptionsAndBoxesChangedByHandDecideNothing)
{
    choosePages(1, 1);
    const QImage card = preview();
    {
        const QSignalBlocker quiet(ui.chkBMPUse[0]);
        ui.chkBMPUse[0]->setValue(0);
    }
    const QString title = ui.frameIndex[1]->title();
    ui.frameIndex[1]->setTitle(Constants::MarkMissing + title.mid(title.indexOf(Constants::MarkColon)));

    form->RefreshPreview();
    EXPECT_EQ(preview(), card);
    EXPECT_EQ(mark(1), Constants::MarkPresent);

    form->SaveSettings();
    QFile ini(form->SettingsPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray written = ini.readAll();
    EXPECT_TRUE(written.contains("bmpuse1=1\r\n"));
    EXPECT_TRUE(written.contains("sdpath=" + folderText(cards).toUtf8() + "\r\n"));
}

}
