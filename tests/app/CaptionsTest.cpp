#include "app/Form1.h"
#include "core/common/Constants.h"
#include "tests/support/FrameCaption.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"

#include <QSet>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::CaptionReach;
using testsupport::LoadedForm;
using testsupport::PatternImage;
using testsupport::SaveBmp;
using testsupport::TempFolder;

namespace {

// The room a check box or push button leaves beside its indicator and inside its frame.
int ButtonTextRoom(const QAbstractButton* button, QStyle::SubElement contents)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(contents, &option, button).width();
}

}

TEST(Captions, EveryCaptionFitsItsControlInTheInterfaceFont)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const testsupport::Controls& ui = run.ui;
    EXPECT_EQ(QFontInfo(ui.chk3DSSD->font()).family(), QStringLiteral("IPAPGothic"));

    for (forms::CheckBox* box : {ui.chk3DSSD, ui.chkBMPUse[0], ui.chkBMPUse[1]}) {
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), ButtonTextRoom(box, QStyle::SE_CheckBoxContents))
            << box->text().toStdString();
        // Widened, if need be, only within the frames on the left (which share one width).
        EXPECT_LT(box->geometry().right(), ui.frameIndex[0]->width()) << box->text().toStdString();
    }
    EXPECT_LE(ui.cmdSDPATH->fontMetrics().horizontalAdvance(ui.cmdSDPATH->text()),
              ButtonTextRoom(ui.cmdSDPATH, QStyle::SE_PushButtonContents));

    // Every mark the frames can carry, not only the one they start with: sources not looked
    // at yet (a window before its start-up), a folder of card files, and an empty folder.
    TempFolder cards;
    SaveBmp(PatternImage(400, 240, 1), cards.file(Constants::CardPage1File));
    SaveBmp(PatternImage(400, 240, 2), cards.file(Constants::CardPage2File));
    SaveBmp(PatternImage(267, 267, 3), cards.file(Constants::CardQrFile));
    TempFolder empty;
    QSet<QString> marks;
    const auto expectCaptionsFit = [&marks](const testsupport::Controls& controls) {
        for (QGroupBox* frame : controls.frameIndex) {
            marks << frame->title().left(1);
            const auto [reach, edge] = CaptionReach(frame);
            EXPECT_LT(reach, edge) << frame->title().toStdString();
        }
    };
    TempFolder otherApp;
    testsupport::ScriptedPlatform scripted;
    Form1 notStarted(scripted.platform, otherApp.exePath());
    notStarted.resize(f.size());
    notStarted.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notStarted));
    expectCaptionsFit(testsupport::Controls(notStarted));
    notStarted.hide();
    ui.chk3DSSD->setValue(0);
    for (const TempFolder* source : {&cards, &empty}) {
        f.Choices().setFolder(source->path() + QLatin1Char('/'));
        f.RefreshPreview();
        expectCaptionsFit(ui);
    }
    EXPECT_TRUE(marks.contains(Constants::MarkUntested) && marks.contains(Constants::MarkPresent) &&
                marks.contains(Constants::MarkMissing));
}
