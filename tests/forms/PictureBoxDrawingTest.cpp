#include "forms/PictureBox.h"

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
