#include "app/Form1.h"
#include "tests/cards/CardsFixture.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"

#include <QAccessible>
#include <QLabel>
#include <gtest/gtest.h>

using testsupport::LoadedForm;
using testsupport::TempFolder;

TEST(Accessibility, EveryControlTheKeyboardReachesIsNamedAndHelpersStayOutOfTheTree)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    Form1& f = run.form;
    const testsupport::Controls& ui = run.ui;
    ui.txtSDPATH->setEnabled(true);
    ui.cmdSDPATH->setEnabled(true);

    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(f.client());
    ASSERT_NE(area, nullptr);
    QList<QObject*> children;
    for (int i = 0; i < area->childCount(); ++i)
        children << area->child(i)->object();
    EXPECT_FALSE(children.contains(ui.WinSockText));
    EXPECT_FALSE(children.contains(ui.txtLOG));
    EXPECT_TRUE(children.contains(ui.driveSD) && children.contains(ui.txtQRText) && children.contains(ui.previewArea));
    // A reader walks back up from a child by its index.
    for (int i = 0; i < area->childCount(); ++i)
        EXPECT_EQ(area->indexOfChild(area->child(i)), i);

    int reached = 0;
    for (QWidget* w : f.findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&f) || !w->isEnabled())
            continue;
        ++reached;
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty())
            << w->metaObject()->className();
    }
    EXPECT_GE(reached, 7);
    // The pictures are named for a reader but are no focus stops.
    for (QWidget* picture : {ui.picBMP[0], ui.picBMP[1], ui.picBMP[2], ui.picPreview}) {
        EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(picture->accessibleName().isEmpty());
    }
    EXPECT_FALSE(ui.cmdSDPATH->toolTip().isEmpty());
}

// The announcement of a changed mark is followed over AT-SPI end to end (test_accessibility.sh):
// offscreen, Qt hands accessibility events to nobody.
TEST_F(CardsTest, FrameMarksAreInTheNameAndTheDescription)
{
    for (int i : {0, 1, 2})
        EXPECT_EQ(ui.frameIndex[i]->accessibleDescription(), QStringLiteral("見つかりました")) << i;
    QFile::remove(cards.file(Constants::CardQrFile));
    form->RefreshPreview();
    EXPECT_EQ(ui.frameIndex[2]->accessibleDescription(), QStringLiteral("見つかりません"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(ui.frameIndex[2])->text(QAccessible::Name).startsWith(Constants::MarkMissing));
    EXPECT_EQ(ui.frameIndex[1]->accessibleDescription(), QStringLiteral("見つかりました"));
}
