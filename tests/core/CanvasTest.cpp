/*
 * Draws on a core::Canvas and compares its image pixel for pixel with one painted directly through
 * QPainter or scaled by QImage. Resize, Size and the images count in pixels, while setWidth,
 * setHeight, PaintPicture and the Current positions count 15 units to a pixel, hence the factors
 * of 15 throughout.
 */
#include "core/Canvas.h"
#include "tests/core/CorePictures.h"

#include <gtest/gtest.h>

#include <vector>

using coretest::Blank;
using coretest::Pattern;

TEST(Canvas, GrowingKeepsTheDrawingAndShowsTheBackgroundAround)
{
    core::Canvas canvas;
    canvas.Resize(QSize(10, 10));
    canvas.Cls();
    const QImage dot = Pattern(2, 2, 4);
    // 15 units are one pixel, so the dot lands at (1, 1) and overhangs nothing; 300 by 450 below
    // becomes 20 by 30 pixels.
    canvas.PaintPicture(dot, 15, 15);
    canvas.setWidth(300);
    canvas.setHeight(450);
    ASSERT_EQ(canvas.Size(), QSize(20, 30));
    EXPECT_EQ(canvas.Width(), 300);
    QImage expected = Blank(20, 30);
    QPainter(&expected).drawImage(1, 1, dot);
    EXPECT_TRUE(canvas.Image() == expected);
}

// Sizes given one after another keep the drawing where every one of them kept it, whether
// or not the buffer was looked at in between.
TEST(Canvas, SizesInTurnKeepWhatEachOfThemKept)
{
    const QImage drawing = Pattern(10, 10, 7);
    // What is kept is the smallest width and the smallest height met on the way, taken separately:
    // 6x8, then 8x6, then 10x10 leaves 6x6. Growing back does not bring cut pixels back, and a
    // width of 0 loses everything.
    const struct {
        std::vector<QSize> sizes;
        QSize kept;
    } cases[] = {
        {{{5, 10}, {10, 10}}, {5, 10}},
        {{{10, 4}, {10, 10}}, {10, 4}},
        {{{6, 8}, {8, 6}, {10, 10}}, {6, 6}},
        {{{0, 10}, {10, 10}}, {0, 0}},
        {{{12, 12}, {10, 10}}, {10, 10}},
    };
    for (const auto& c : cases)
        for (const bool looked : {false, true}) {
            core::Canvas canvas;
            canvas.Resize(drawing.size());
            canvas.PaintPicture(drawing, 0, 0);
            for (const QSize size : c.sizes) {
                canvas.Resize(size);
                if (looked)
                    (void)canvas.Image();
            }
            QImage expected = Blank(10, 10);
            // QImage::copy takes a null rectangle to mean the whole image, so the 0x0 case would
            // expect the full drawing without this guard.
            if (!c.kept.isEmpty())
                QPainter(&expected).drawImage(QPoint(0, 0), drawing.copy(QRect(QPoint(0, 0), c.kept)));
            EXPECT_TRUE(canvas.Image() == expected) << c.sizes.size() << " sizes, kept " << c.kept.width() << "x"
                                                    << c.kept.height() << (looked ? ", looked at" : "");
        }
}

TEST(Canvas, PicturesAreCutAtTheEdgesAndScaledOnRequest)
{
    core::Canvas canvas;
    canvas.Resize(QSize(40, 30));
    canvas.Cls();
    const QImage picture = Pattern(30, 30, 5);
    // Placed 20 pixels right and 5 up, the picture loses its top five rows and its right ten
    // columns, and the bottom five rows of the canvas stay background.
    canvas.PaintPicture(picture, 20 * 15, -5 * 15);
    QImage expected = Blank(40, 30);
    QPainter(&expected).drawImage(20, -5, picture);
    EXPECT_TRUE(canvas.Image() == expected);

    canvas.Cls();
    canvas.PaintPicture(picture, 0, 0, 150, 150);
    EXPECT_TRUE(canvas.Image().copy(0, 0, 10, 10) == picture.scaled(10, 10, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    EXPECT_TRUE(canvas.Image().copy(10, 0, 30, 30) == Blank(30, 30));
}

TEST(Canvas, TranslucentPicturesBlendOverTheBackground)
{
    core::Canvas canvas;
    canvas.Resize(QSize(4, 4));
    canvas.Cls();
    QImage veil(4, 4, QImage::Format_ARGB32);
    // Fully transparent black: copying the pixels instead of blending them would turn the canvas
    // black.
    veil.fill(qRgba(0, 0, 0, 0));
    canvas.PaintPicture(veil, 0, 0);
    EXPECT_TRUE(canvas.Image() == Blank(4, 4));
}

TEST(Canvas, PrintedLinesGoOneUnderTheOtherAndReturnToTheLeft)
{
    core::Canvas canvas;
    canvas.Resize(QSize(200, 60));
    canvas.Cls();
    const int lineHeight = QFontMetrics(core::CardFont()).height();
    canvas.CurrentX = 30 * 15;
    canvas.CurrentY = 2 * 15;
    canvas.Print(QStringLiteral("世界樹"));
    EXPECT_EQ(canvas.CurrentX, 0);
    EXPECT_EQ(canvas.CurrentY, (2 + lineHeight) * 15);
    // Print has put CurrentX back to 0, so the indent is set again, while CurrentY already stands
    // one line lower.
    canvas.CurrentX = 30 * 15;
    canvas.Print(QStringLiteral("gjpqy"));
    QImage expected = Blank(200, 60);
    coretest::DrawLines(expected, {QStringLiteral("世界樹"), QStringLiteral("gjpqy")}, 30, 2);
    EXPECT_TRUE(canvas.Image() == expected);

    // A line far below the buffer leaves no ink but still takes its height.
    canvas.Cls();
    // About 6666 pixels down, on a canvas 60 pixels high.
    canvas.CurrentY = 100000;
    canvas.Print(QStringLiteral("見えない"));
    EXPECT_EQ(canvas.CurrentY, 100000 + lineHeight * 15);
    EXPECT_TRUE(canvas.Image() == Blank(200, 60));
}
