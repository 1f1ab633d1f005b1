#include "forms/PictureBox.h"

#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A paletted picture whose pixels name entries beyond its two-entry palette, as a broken
// bitmap can decode to: green, red, then index 200 everywhere else.
QImage OutOfPalettePicture()
{
    QImage picture(8, 8, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(0, 255, 0), qRgb(255, 0, 0)});
    picture.fill(0);
    for (int y = 0; y < picture.height(); ++y)
        picture.scanLine(y)[7] = 200;
    picture.scanLine(0)[1] = 1;
    return picture;
}

// Collects the area of every paint event that a widget gets.
struct PaintedArea : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

}

// Drawn safely, such an index takes the colour that the picture's own conversion gives it,
// the same every time, rather than whatever lies beyond the palette.
TEST(PictureBoxPalette, IndexBeyondThePaletteDrawsAsInThePicturesConversion)
{
    forms::PictureBox box;
    box.setBorderStyle(0);
    box.setWidth(600);
    box.setHeight(600);
    const QImage picture = OutOfPalettePicture();
    const QRgb beyond = picture.convertToFormat(QImage::Format_RGB32).pixel(7, 3);
    for (int round = 0; round < 50; ++round) {
        box.Cls();
        box.PaintPicture(picture, 0, 0);
        ASSERT_EQ(box.Image().pixel(0, 0), qRgb(0, 255, 0));
        ASSERT_EQ(box.Image().pixel(1, 0), qRgb(255, 0, 0));
        ASSERT_EQ(box.Image().pixel(7, 3), beyond);
        box.Cls();
        box.PaintPicture(picture, 0, 0, 480, 480);
        ASSERT_EQ(box.Image().pixel(31, 20), beyond) << round;
    }
}

TEST(PictureBoxBuffer, DrawingBeforeTheBoxIsShownUsesTheSizeItWasGiven)
{
    QWidget window;
    auto* box = new forms::PictureBox(&window);
    box->setBorderStyle(0);
    box->setGeometry(8, 112, 300, 180);
    QImage picture(400, 240, QImage::Format_RGB32);
    picture.fill(Qt::red);
    box->Cls();
    box->PaintPicture(picture, 0, 0, 4500, 2700);
    ASSERT_EQ(box->Image().size(), QSize(300, 180));
    EXPECT_EQ(box->Image().pixel(290, 170), qRgb(255, 0, 0));
    box->Print(QStringLiteral("memo"));
    EXPECT_EQ(box->Image().size(), QSize(300, 180));
}

// A refresh redraws the whole buffer, but the screen is repainted only where pixels changed:
// nothing for an identical redraw, and for a changed memo line the rows of every changed
// pixel and no other.
TEST(PictureBoxRepaint, OnlyChangedPixelsAreRepainted)
{
    forms::PictureBox box;
    box.setBorderStyle(0);
    box.setWidth(6000);
    box.setHeight(6000);
    QImage page(400, 240, QImage::Format_RGB32);
    page.fill(qRgb(30, 60, 90));
    auto draw = [&box, &page](const QString& memo) {
        box.Cls();
        box.PaintPicture(page, 0, 0);
        box.CurrentY = 3630;
        box.Print(QStringLiteral("first line"));
        box.Print(memo);
    };
    draw(QStringLiteral("memo"));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::processEvents();
    const QImage before = box.Image().copy();

    PaintedArea area;
    box.installEventFilter(&area);
    draw(QStringLiteral("memo"));
    QCoreApplication::processEvents();
    draw(QStringLiteral("memo!"));
    ASSERT_TRUE(QTest::qWaitFor([&area] { return !area.painted.isEmpty(); }, 5000));
    QCoreApplication::processEvents();

    QRegion changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != box.Image().pixel(x, y))
                changed += QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty());
    const QRect rows(0, changed.boundingRect().top(), before.width(), changed.boundingRect().height());
    EXPECT_EQ(area.painted, QRegion(rows));
}
