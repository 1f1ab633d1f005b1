#include "core/Composer.h"
#include "tests/core/CorePictures.h"

#include <gtest/gtest.h>

using coretest::Blank;
using coretest::Pattern;

namespace {

const QImage Page1 = Pattern(400, 240, 1);
const QImage Page2 = Pattern(400, 240, 2);
const QImage Qr = Pattern(267, 267, 3);

QString ManyLines(int count)
{
    QString memo;
    for (int i = 0; i < count; ++i)
        memo += QStringLiteral("%1行目 ギルドメンバー募集中gjpqy\r\n").arg(i);
    return memo;
}

struct Case {
    const char* name;
    core::PageChoice choice;
    bool page1There, page2There, qrThere;
    QString memo;
    double keptHeight;  // twips
    // What the card must look like, built without the canvas: height in pixels, the rows
    // at which page 1, page 2 and the QR image start (-1: not drawn), the memo's first row
    // (-1: no memo).
    int height;
    int page1Row, page2Row, qrRow, memoRow;
};

QImage Expected(const Case& c)
{
    QImage card = Blank(400, c.height);
    {
        QPainter painter(&card);
        if (c.page1Row >= 0)
            painter.drawImage(0, c.page1Row, Page1);
        if (c.page2Row >= 0)
            painter.drawImage(0, c.page2Row, Page2);
        if (c.qrRow >= 0)
            painter.drawImage(0, c.qrRow, Qr);
    }
    if (c.memoRow >= 0)
        coretest::DrawLines(card, core::MemoLines(c.memo), 270, c.memoRow);
    return card;
}

class Composer : public ::testing::TestWithParam<Case> {};

const QString ThreeLines = QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。");

}

TEST_P(Composer, GivesTheCardThePreviewShows)
{
    const Case& c = GetParam();
    const core::CardPictures pictures{c.page1There ? Page1 : QImage(), c.page2There ? Page2 : QImage(),
                                      c.qrThere ? Qr : QImage()};
    const QImage card = core::ComposeCard(pictures, c.choice, c.memo, c.keptHeight);
    ASSERT_EQ(card.size(), QSize(400, c.height));
    EXPECT_EQ(card.format(), QImage::Format_RGB32);
    EXPECT_TRUE(card == Expected(c));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Composer,
    ::testing::Values(
        Case{"NoTicksKeepsTheStartHeight", {0, 0}, true, true, true, ThreeLines, 1485, 99, -1, -1, -1, -1},
        Case{"NoTicksKeepsAnEarlierHeight", {0, 0}, true, true, true, ThreeLines, 11205, 747, -1, -1, -1, -1},
        Case{"PageOneOnly", {1, 0}, true, true, true, ThreeLines, 1485, 507, 0, -1, 240, 242},
        Case{"PageTwoOnly", {0, 1}, true, true, true, ThreeLines, 1485, 507, -1, 0, 240, 242},
        Case{"BothPages", {1, 1}, true, true, true, ThreeLines, 1485, 747, 0, 240, 480, 482},
        Case{"EmptyMemo", {1, 1}, true, true, true, QString(), 1485, 747, 0, 240, 480, 482},
        Case{"LoneLineFeedsBreakLines", {1, 0}, true, true, true, QStringLiteral("一\n二\r\n\r\n三\r"), 1485, 507, 0,
             -1, 240, 242},
        Case{"MissingQrEmptiesTheChosenSize", {1, 1}, true, true, false, ThreeLines, 1485, 747, -1, -1, -1, -1},
        Case{"AnUnchosenMissingPageStillEmpties", {0, 1}, false, true, true, ThreeLines, 1485, 507, -1, -1, -1, -1},
        Case{"LongMemoIsCutAtTheBottom", {1, 1}, true, true, true, ManyLines(300), 1485, 747, 0, 240, 480, 482},
        Case{"GreyPageDrawsPageOneAndMemoFromTheTop", {1, 2}, true, true, true, ThreeLines, 11205, 747, 0, -1, -1, 0},
        Case{"GreyPagesKeepTheHeight", {2, 0}, true, true, true, ThreeLines, 1485, 99, -1, -1, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Composing on every key reuses the card's memory instead of touching fresh megabytes.
TEST(ComposerCanvas, ComposingAgainKeepsTheAllocationAndGivesTheSamePixels)
{
    const core::CardPictures pictures{Page1, Page2, Qr};
    core::Canvas card;
    ASSERT_TRUE(core::ComposeCard(card, pictures, {1, 1}, ThreeLines));
    const uchar* bits = card.Image().constBits();
    const QImage first = card.Image().copy();
    ASSERT_TRUE(core::ComposeCard(card, pictures, {1, 1}, ThreeLines));
    EXPECT_EQ(card.Image().constBits(), bits);
    EXPECT_TRUE(card.Image() == first);
    EXPECT_TRUE(card.Image() == core::ComposeCard(pictures, {1, 1}, ThreeLines));
    EXPECT_FALSE(core::ComposeCard(card, {Page1, Page2, QImage()}, {1, 1}, ThreeLines));
    EXPECT_TRUE(card.Image() == Blank(400, 747));
}

// A memo edited key by key redraws only the glyphs that changed, yet every step gives the
// pixels of a fresh composition: lines added and removed, a middle line edited or deleted,
// a letter put before or amid others (the glyphs after it move), many lines pasted, cut to
// few, edited far below the card and pushed down by a line inserted at the top, repeated
// lines, lines whose marks reach into their neighbours' rows, right-to-left text, tabs,
// lines beyond the card's right edge, an empty memo, and a choice that starts the memo at
// the top.
TEST(ComposerMemoBand, EveryEditGivesTheFreshCompositionsPixels)
{
    const core::CardPictures pictures{Page1, Page2, Qr};
    const QString wide = QStringLiteral("とても長い一行のメモは右の端を越えてしまいますがそれでも");
    const QString marks = QStringLiteral("x\u0300\u0300\u0300\u0300\u0316\u0316\u0316\u0316 é\u0301\u0301");
    QString farBelow = ManyLines(400);
    farBelow.replace(QStringLiteral("300行目"), QStringLiteral("三百行目"));
    const QStringList edits{QStringLiteral("a"),
                            QStringLiteral("ab"),
                            QStringLiteral("ab\r\n"),
                            QStringLiteral("ab\r\nc"),
                            ManyLines(40),
                            QStringLiteral("gjpqy"),
                            ThreeLines,
                            QStringLiteral("QR画像の\r\n余白にgメモを\r\n残せます。"),
                            QStringLiteral("QR画像の\r\n残せます。"),
                            QStringLiteral("QR画像の\r\n") + marks + QStringLiteral("\r\n残せます。"),
                            QStringLiteral("QR画像の\r\n") + marks + QStringLiteral("\r\n残せます。ね"),
                            QStringLiteral("QR画\r\n") + marks + QStringLiteral("\r\n残せます。ね"),
                            marks + QStringLiteral("\r\n") + marks,
                            QStringLiteral("שלום עולם abc\r\nمرحبا 12\r\na\tb\tc"),
                            QStringLiteral("שלום עולם abcd\r\nمرحبا 123\r\na\tb\tcd"),
                            QStringLiteral("llllllll"),
                            QStringLiteral("Wllllllll"),
                            QStringLiteral("Wlllxllll"),
                            QStringLiteral("同じ\r\n同じ\r\n同じ"),
                            QStringLiteral("同じ\r\n同じ\r\n同じ\r\n同じ"),
                            QStringLiteral("違う\r\n同じ\r\n同じ\r\n同じ"),
                            wide + QStringLiteral("\r\n") + wide,
                            QString(),
                            ManyLines(3) + QStringLiteral("\n末尾"),
                            ManyLines(400),
                            farBelow,
                            QStringLiteral("新しい行\r\n") + farBelow,
                            ManyLines(400),
                            QStringLiteral("x")};
    for (const core::PageChoice choice :
         {core::PageChoice{1, 1}, core::PageChoice{1, 0}, core::PageChoice{0, 1}, core::PageChoice{2, 1}}) {
        SCOPED_TRACE(testing::Message() << choice.page1 << "," << choice.page2);
        core::CardComposition card;
        card.Card().setHeight(core::StartHeight);
        ASSERT_TRUE(card.Compose(pictures, choice, ThreeLines));
        for (const QString& memo : edits) {
            SCOPED_TRACE(memo.left(20).toStdString());
            const QImage before = card.Card().Image().copy();
            const QRect band = card.SetMemo(memo);
            ASSERT_TRUE(card.Card().Image() == core::ComposeCard(pictures, choice, memo));
            // Only the band is to be repainted: nothing changed outside it.
            QImage outside = card.Card().Image().copy();
            QPainter(&outside).drawImage(band.topLeft(), before.copy(band));
            EXPECT_TRUE(outside == before);
        }
    }
}

// Keys typed into a line beyond the card's right edge change no pixel and redraw nothing,
// while every edit that can reach the card still gives the fresh composition's pixels:
// letters typed past the edge and taken back, letters that form ligatures there, marks
// stacked onto a letter past the edge, right-to-left text added past the edge (which can
// reorder the whole line), and a line of digits and spaces only, whose script the first
// letter after them decides.
TEST(ComposerMemoBand, TypingPastTheCardsEdge)
{
    const core::CardPictures pictures{Page1, Page2, Qr};
    const QString start = QStringLiteral("余白に");
    QStringList lines;
    for (const QString& typed : {QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklmn"),
                                 QStringLiteral("ffiffiffiffiffiffiffiffiffiffiffiffiffi")}) {
        for (qsizetype n = 0; n <= typed.size(); ++n)
            lines << start + typed.left(n);
        for (qsizetype n = typed.size(); n >= 0; --n)
            lines << start + typed.left(n);
    }
    const QString far = start + QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    lines << far + QStringLiteral("x") << far + QStringLiteral("x̖̖́́́́")
          << far + QStringLiteral("xש") << far + QStringLiteral("xשל") << far;
    const QString digits = QStringLiteral("1234 5678 9012 3456 7890 1234 5678 9012 3456");
    lines << digits << digits + QStringLiteral("あ") << digits + QStringLiteral("あa") << digits;
    core::CardComposition card;
    ASSERT_TRUE(card.Compose(pictures, {1, 1}, ThreeLines));
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QString memo = QStringLiteral("QR画像の\r\n") + line + QStringLiteral("\r\n残せます。");
        card.SetMemo(memo);
        ASSERT_TRUE(card.Card().Image() == core::ComposeCard(pictures, {1, 1}, memo));
    }
    card.SetMemo(QStringLiteral("QR画像の\r\n") + far + QStringLiteral("\r\n残せます。"));
    EXPECT_TRUE(card.SetMemo(QStringLiteral("QR画像の\r\n") + far + QStringLiteral("xyz\r\n残せます。")).isEmpty());
}

// A key at the end of the last of three lines redraws and repaints that line's rows, not the
// memo's band.
TEST(ComposerMemoBand, AKeyRedrawsOnlyItsLine)
{
    core::CardComposition card;
    ASSERT_TRUE(card.Compose({Page1, Page2, Qr}, {1, 1}, ThreeLines));
    const QRect area = card.SetMemo(ThreeLines + QStringLiteral("か"));
    ASSERT_FALSE(area.isEmpty());
    const int lastLineTop = 482 + 2 * QFontMetrics(core::CardFont()).height();
    EXPECT_GE(area.top(), lastLineTop - 1);
    EXPECT_LE(area.bottom(), lastLineTop + QFontMetrics(core::CardFont()).height());
    EXPECT_GE(area.left(), 269);
}

// Where nothing was drawn there is no memo to redraw, and the card stays cleared.
TEST(ComposerMemoBand, ACardNotDrawnKeepsNoMemo)
{
    core::CardComposition card;
    EXPECT_FALSE(card.Compose({Page1, Page2, QImage()}, {1, 1}, ThreeLines));
    EXPECT_TRUE(card.SetMemo(QStringLiteral("メモ")).isEmpty());
    EXPECT_TRUE(card.Card().Image() == Blank(400, 747));
}
