#include "app/Form1.h"
#include "common/Constants.h"
#include "cards/CardRules.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"

#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>

using testsupport::LoadedForm;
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

// How far a frame's caption reaches, and where the frame's own line ends on the right.
std::pair<int, int> CaptionReach(const QGroupBox* frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QStyle* style = frame->style();
    const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    const QRect line = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
    return {label.left() + frame->fontMetrics().horizontalAdvance(frame->title()), line.right()};
}

}

TEST(Captions, EveryCaptionFitsItsControlInTheInterfaceFont)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    EXPECT_EQ(QFontInfo(f.chk3DSSD->font()).family(), QStringLiteral("IPAPGothic"));

    for (forms::CheckBox* box : {f.chk3DSSD, f.chkBMPUse[0], f.chkBMPUse[1]}) {
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), ButtonTextRoom(box, QStyle::SE_CheckBoxContents))
            << box->text().toStdString();
        // Widened, if need be, only within the frames on the left (which share one width).
        EXPECT_LT(box->geometry().right(), f.frameIndex[0]->width()) << box->text().toStdString();
    }
    EXPECT_LE(f.cmdSDPATH->fontMetrics().horizontalAdvance(f.cmdSDPATH->text()),
              ButtonTextRoom(f.cmdSDPATH, QStyle::SE_PushButtonContents));

    // Every mark the frames can carry, not only the one they start with.
    for (QGroupBox* frame : f.frameIndex) {
        const QString caption = frame->title();
        for (const QString& mark : {Constants::MarkUntested, Constants::MarkPresent, Constants::MarkMissing}) {
            if (frame != f.frameIndex[3])
                frame->setTitle(CardRules::MarkedCaption(caption, mark));
            const auto [reach, edge] = CaptionReach(frame);
            EXPECT_LT(reach, edge) << frame->title().toStdString();
        }
        frame->setTitle(caption);
    }
}
