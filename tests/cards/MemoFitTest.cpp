#include "core/CardRules.h"
#include "cards/MemoFit.h"
#include "desktop/StatusBar.h"
#include "tests/cards/CardsFixture.h"
#include "tests/support/Version.h"

namespace {

const QString Tag = testsupport::ExpectedVersionTag();
const QString Note = QStringLiteral("メモの一部が画像に収まっていません(はみ出した部分は保存されません)");

QString lines(int count, const QString& line)
{
    QStringList memo;
    for (int i = 0; i < count; ++i)
        memo << line;
    return memo.join(QStringLiteral("\r\n"));
}

// Prints the memo as the composition does, onto a box far larger than the card, and tells
// whether any ink landed outside the card's 400 x 747 pixels.
bool inkOutsideCard(const QString& memo)
{
    forms::PictureBox big;
    big.setBorderStyle(0);
    big.setWidth(6000 * 3);
    big.setHeight(11205 * 3);
    big.Cls();
    big.CurrentY = *MemoFit::Top(1, 1);
    for (const QString& line : core::MemoLines(memo)) {
        big.CurrentX = MemoFit::Left(MemoFit::QrPictureWidth);
        big.Print(line);
    }
    const QImage& image = big.Image();
    const QRgb background = big.BackColor().rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = y < 747 ? 400 : 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

bool fits(const QString& memo)
{
    core::LastShapedLine shaper;
    return MemoFit::LinesFit(core::MemoLines(memo), shaper, MemoFit::Left(MemoFit::QrPictureWidth),
                             *MemoFit::Top(1, 1), QSize(400, 747));
}

// The rule agrees with the ink, line by line and character by character, across the
// edges: about 19 lines of about 10 full-width characters fit.
TEST(MemoFit, AgreesWithWhereTheCompositionPrintsInk)
{
    int mostLines = 0;
    for (int count = 1; count <= 30; ++count) {
        const QString memo = lines(count, QStringLiteral("あいう"));
        SCOPED_TRACE(count);
        EXPECT_EQ(fits(memo), !inkOutsideCard(memo));
        if (fits(memo))
            mostLines = count;
    }
    int mostCharacters = 0;
    for (int count = 1; count <= 20; ++count) {
        const QString memo = QString(count, QChar(0x3042)) + QStringLiteral("\r\n");
        SCOPED_TRACE(count);
        EXPECT_EQ(fits(memo), !inkOutsideCard(memo));
        if (fits(memo))
            mostCharacters = count;
    }
    EXPECT_GT(mostLines, 12);
    EXPECT_LT(mostLines, 26);
    EXPECT_GT(mostCharacters, 6);
    EXPECT_LT(mostCharacters, 15);
    // Blank lines below the edge lose nothing.
    EXPECT_TRUE(fits(QStringLiteral("メモ") + lines(40, QStringLiteral(" "))));
}

// The same for text printed otherwise: right to left across the right edge, and marks
// stacked under the last line across the bottom edge.
TEST(MemoFit, AgreesWithTheInkOfRightToLeftTextAndStackedMarks)
{
    for (int count = 1; count <= 40; ++count) {
        const QString memo = QString(count, QChar(0x05D0));
        SCOPED_TRACE(count);
        EXPECT_EQ(fits(memo), !inkOutsideCard(memo));
    }
    const QString stacked = QStringLiteral("a") + QString(6, QChar(0x0323));
    for (int count = 10; count <= 30; ++count) {
        const QString memo = lines(count, stacked);
        SCOPED_TRACE(count);
        EXPECT_EQ(fits(memo), !inkOutsideCard(memo));
    }
}

class MemoNote : public CardsTest {
protected:
    QString status() const { return form->Status().StatusText(); }
};

TEST_F(MemoNote, TheStatusBarSaysWhileTheMemoDoesNotFit)
{
    choosePages(1, 1);
    ui.txtQRText->setText(QStringLiteral("短いメモ"));
    EXPECT_EQ(status(), Tag);

    ui.txtQRText->setText(lines(40, QStringLiteral("行")));
    EXPECT_EQ(status(), Note);
    form->Form_Resize();  // the bar shows its last text again
    EXPECT_EQ(status(), Note);
    const QImage cut = preview();

    ui.txtQRText->setText(QString(40, QChar(0x3042)));
    EXPECT_EQ(status(), Note);
    ui.txtQRText->setText(QStringLiteral("短いメモ"));
    EXPECT_EQ(status(), Tag);

    // Nothing is composed without a page, so nothing is cut; the image itself stays as it was.
    ui.txtQRText->setText(lines(40, QStringLiteral("行")));
    EXPECT_EQ(preview(), cut);
    ui.chkBMPUse[0]->setValue(0);
    ui.chkBMPUse[1]->setValue(0);
    EXPECT_EQ(status(), Tag);
}

}
