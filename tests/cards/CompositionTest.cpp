/*
 * Sets pages and memo text through the running window, then compares the preview, region by
 * region, with the pictures it was made from. Chosen pages are stacked from row 0, the QR picture
 * follows directly below them, and the memo is printed to its right. ExpectedMemo supplies the
 * memo area from a separate drawing, so the text placement is checked without asking the composer.
 * The heights of the preview box and its frame are checked alongside, also where nothing is drawn.
 */
#include "core/CardRules.h"
#include "core/Composer.h"
#include "forms/Localization.h"
#include "tests/cards/CardsFixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {

struct Layout {
    int p1, p2;
    int height;       // preview, pixels
    // In twips, 15 to a pixel: 7980 is 532 pixels, the preview's 507 plus 25 more for the frame.
    int frameTwips;   // frameIndex(3)
    // Also -1 when page 2 is the only page: it then starts at row 0, where the comparison of the
    // top page covers it.
    int page2Row;     // -1: not drawn
    int qrRow;
    int memoRow;
};

class Composition : public CardsTest, public ::testing::WithParamInterface<Layout> {};

// The memo as it must look, drawn independently: each line one font height below the last,
// from the given row, at column 270.
QImage ExpectedMemo(QSize size, QRgb background, const QString& memo, int firstRow)
{
    // As large as the whole preview, so that a caller can cut the same rectangle out of both.
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(background);
    QPainter painter(&expected);
    painter.setFont(forms::CardFont());
    painter.setPen(Qt::black);
    const QFontMetrics metrics(forms::CardFont());
    int row = firstRow;
    for (const QString& line : core::MemoLines(memo)) {
        // drawText takes the baseline, so the ascent is added to the line's top row.
        painter.drawText(QPointF(270, row + metrics.ascent()), line);
        row += metrics.height();
    }
    return expected;
}

}

TEST_P(Composition, PagesQrAndMemoLandAtTheirRows)
{
    const Layout layout = GetParam();
    choosePages(layout.p1, layout.p2);

    ASSERT_EQ(preview().size(), QSize(400, layout.height));
    EXPECT_EQ(ui.picPreview->Height(), layout.height * 15.0);
    EXPECT_EQ(ui.frameIndex[3]->height() * 15, layout.frameTwips);
    const QImage top = layout.p1 == 1 ? page1() : page2();
    EXPECT_EQ(preview().copy(0, 0, 400, 240), top);
    if (layout.page2Row >= 0)
        EXPECT_EQ(preview().copy(0, layout.page2Row, 400, 240), page2());
    EXPECT_EQ(preview().copy(0, layout.qrRow, 267, 267), qr());

    // The memo, drawn independently at its own place, must match pixel for pixel.
    const QImage expected =
        ExpectedMemo(preview().size(), background(), ui.txtQRText->Text(), layout.memoRow);
    // The 133 columns right of the QR picture (400 - 267). Text starts at column 270, so three
    // empty columns are compared as well.
    const QRect memoArea(267, layout.qrRow, 133, 267);
    EXPECT_EQ(preview().copy(memoArea), expected.copy(memoArea));
    // Two blank areas would match too, so some ink is required.
    EXPECT_FALSE(isBlank(preview().copy(memoArea), background()));
}

// One page gives 240 + 267 = 507 rows with the QR picture at 240; two give 480 + 267 = 747 with it
// at 480. The memo starts two rows below the QR picture's top.
INSTANTIATE_TEST_SUITE_P(PageChoices, Composition,
                         ::testing::Values(Layout{1, 0, 507, 7980, -1, 240, 242}, Layout{0, 1, 507, 7980, -1, 240, 242},
                                           Layout{1, 1, 747, 11580, 240, 480, 482}),
                         [](const auto& info) {
                             return "p1_" + std::to_string(info.param.p1) + "_p2_" + std::to_string(info.param.p2);
                         });

// A pasted text of many lines: the lines that reach into the picture are drawn whole, down
// to the one cut by its bottom edge; those far below cost nothing and change nothing.
TEST_F(CardsTest, AMemoLongerThanThePictureShowsTheLinesThatReachIt)
{
    choosePages(1, 1);
    QString memo;
    for (int i = 0; i < 300; ++i)
        memo += QStringLiteral("%1行目 ギルドメンバー募集中gjpqy\r\n").arg(i);
    ui.txtQRText->setText(memo);
    const QRect memoArea(267, 480, 133, 267);
    EXPECT_EQ(preview().copy(memoArea), ExpectedMemo(preview().size(), background(), memo, 482).copy(memoArea));
    // Rows 740 to 746 are the picture's last; ink there shows that the line crossing the bottom
    // edge was not dropped.
    EXPECT_FALSE(isBlank(preview().copy(267, 740, 133, 7), background()));
}

TEST_F(CardsTest, SwitchingOnePageOffAndOnMovesQrAndMemo)
{
    choosePages(1, 1);
    const QImage both = preview();
    choosePages(1, 0);
    EXPECT_EQ(preview().height(), 507);
    EXPECT_EQ(preview().copy(0, 240, 267, 267), qr());
    choosePages(1, 1);
    EXPECT_EQ(preview(), both);
}

TEST_F(CardsTest, NoPageChosenLeavesAnEmptyBoxOfItsStartUpHeight)
{
    EXPECT_EQ(preview().size(), QSize(400, 99));
    EXPECT_TRUE(isBlank(preview(), background()));
    EXPECT_EQ(ui.frameIndex[3]->height() * 15, 375);
}

TEST_F(CardsTest, EarlyStopsKeepTheHeightsAlreadySet)
{
    choosePages(1, 1);
    choosePages(0, 0);
    // Unticking both pages wipes the picture, but box and frame stay at the two-page size instead
    // of returning to 99 pixels and 375 twips.
    EXPECT_EQ(preview().size(), QSize(400, 747));
    EXPECT_TRUE(isBlank(preview(), background()));
    EXPECT_EQ(ui.frameIndex[3]->height() * 15, 11580);
}

TEST_F(CardsTest, MissingOrBrokenFileLeavesAnEmptyPreviewOfTheChosenSize)
{
    const QByteArray qrBytes = cards.read(Constants::CardQrFile);
    // The header stays whole while the last 100 bytes of the file are gone.
    cards.write(Constants::CardQrFile, qrBytes.left(qrBytes.size() - 100));
    choosePages(0, 1);
    EXPECT_EQ(preview().size(), QSize(400, 507));
    EXPECT_TRUE(isBlank(preview(), background()));
    // The preview has taken the height of the choice, yet the frame is still at its start-up
    // height.
    EXPECT_EQ(ui.frameIndex[3]->height() * 15, 375);

    QFile::remove(cards.file(Constants::CardPage1File));
    choosePages(1, 1);
    EXPECT_EQ(preview().size(), QSize(400, 747));
    EXPECT_TRUE(isBlank(preview(), background()));
}

TEST_F(CardsTest, GreyPageValuesDrawNoQrAndSetNoHeight)
{
    struct Case {
        int p1, p2;
        bool page1AtTop;
    };
    for (const Case c : {Case{1, 2, true}, Case{2, 1, false}, Case{2, 0, false}, Case{0, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.p1 << "," << c.p2);
        choosePages(0, 0);  // back to the start-up height
        // 11205 twips are 747 pixels. The height is given by hand, so finding it unchanged below
        // shows that a grey value set none; the frame's 11580 is again 375 more.
        ui.picPreview->setHeight(11205);
        choosePages(c.p1, c.p2);
        EXPECT_EQ(preview().size(), QSize(400, 747));
        EXPECT_EQ(ui.frameIndex[3]->height() * 15, 11580);
        const QRect besideMemo(0, 0, 270, 240);
        // Compares two truth values: page 1 must be at the top for 1,2 and must not be there in
        // the other cases. Columns from 270 on are left out because the memo overprints them.
        EXPECT_EQ(preview().copy(besideMemo) == page1().copy(besideMemo), c.page1AtTop);
        EXPECT_NE(preview().copy(besideMemo), page2().copy(besideMemo));
        EXPECT_TRUE(isBlank(preview().copy(0, 240, 400, 507), background()));
        // The memo is printed from the top, where no row was set for it.
        QImage beneath(400, 240, QImage::Format_RGB32);
        beneath.fill(background());
        if (c.page1AtTop)
            beneath = page1();
        EXPECT_NE(preview().copy(270, 0, 130, 20), beneath.copy(270, 0, 130, 20));
    }
}

TEST_F(CardsTest, MemoLinesKeepTheirHeightsAndAreCutAtTheEdges)
{
    const int lineHeight = QFontMetrics(forms::CardFont()).height();
    auto rowsWithInk = [&] {
        QList<int> rows;
        for (int y = 240; y < 507; ++y)
            if (!isBlank(preview().copy(270, y, 130, 1), background()))
                rows << y;
        return rows;
    };
    choosePages(1, 0);
    ui.txtQRText->setText(QStringLiteral("A"));
    const QList<int> one = rowsWithInk();
    ASSERT_FALSE(one.isEmpty());

    ui.txtQRText->setText(QStringLiteral("\r\n\r\nA\r\n"));
    const QList<int> third = rowsWithInk();
    ASSERT_EQ(third.size(), one.size());
    // Two empty lines come first, so the same ink must lie two line heights lower; the trailing
    // line break adds none.
    EXPECT_EQ(third.first(), one.first() + 2 * lineHeight);

    // One line far too wide, then 40 more lines: the text is cut and the picture keeps its size.
    ui.txtQRText->setText(QString(200, QChar('W')) + QString(40, QChar('\n')).replace("\n", "\r\nW"));
    EXPECT_EQ(preview().size(), QSize(400, 507));

    ui.txtQRText->setText(QString());
    EXPECT_TRUE(rowsWithInk().isEmpty());
}

TEST_F(CardsTest, CardLooksTheSameWhateverTheDesktopTheme)
{
    choosePages(1, 1);
    const QImage light = preview();
    // The light button face around black memo text, without colour fringes.
    const QImage memo = light.copy(270, 482, 130, 40);
    EXPECT_EQ(light.pixel(399, 746), qRgb(0xF0, 0xF0, 0xF0));
    EXPECT_FALSE(isBlank(memo, qRgb(0xF0, 0xF0, 0xF0)));
    EXPECT_TRUE(memo.allGray());
    // Smoothed edges are grey, so one fully black pixel is enough to prove the pen colour.
    bool black = false;
    for (int y = 0; y < memo.height(); ++y)
        for (int x = 0; x < memo.width(); ++x)
            black = black || memo.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_TRUE(black);

    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    QPalette dark(QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 16));
    form->RefreshPreview();
    const QImage themed = preview();
    // Palette and font belong to the whole application, so they are put back before the comparison
    // and later tests start from the usual ones.
    QApplication::setPalette(palette);
    QApplication::setFont(font);
    EXPECT_EQ(themed, light);
}

TEST_F(CardsTest, JapaneseMemoRendersItsOwnGlyphs)
{
    choosePages(1, 0);
    ui.txtQRText->setText(QStringLiteral("世界樹の迷宮"));
    const QImage first = preview();
    // Six characters like the first memo: a font without these glyphs would draw the same row of
    // placeholder boxes both times.
    ui.txtQRText->setText(QStringLiteral("余白にメモを"));
    EXPECT_NE(first.copy(270, 242, 130, 30), preview().copy(270, 242, 130, 30));
}

TEST_F(CardsTest, CheckBoxClicksAndMemoEditsRebuildThePreview)
{
    ui.chkBMPUse[1]->click();
    EXPECT_EQ(preview().copy(0, 0, 400, 240), page2());
    const QImage before = preview();
    ui.txtQRText->appendPlainText(QStringLiteral("X"));
    EXPECT_NE(preview(), before);
}
