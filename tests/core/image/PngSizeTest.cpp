#include "core/Composer.h"
#include "core/image/PngEncoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// The reference: Qt's own writer, libpng with zlib at its default level 6.
QByteArray ZlibLevel6Png(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(image));
    return buffer.data();
}

QImage Page(const std::function<void(QPainter&)>& draw)
{
    QImage page(400, 240, QImage::Format_RGB32);
    QPainter painter(&page);
    draw(painter);
    return page;
}

QImage Flat()
{
    return Page([](QPainter& p) { p.fillRect(0, 0, 400, 240, QColor(0x33, 0x66, 0x99)); });
}

// A small pattern of one-pixel lines repeated over the page, as a game's panel background.
QImage Pattern()
{
    return Page([](QPainter& p) {
        p.fillRect(0, 0, 400, 240, Qt::white);
        p.setPen(Qt::black);
        for (int y = 0; y < 240; y += 18)
            for (int x = 0; x < 400; x += 30) {
                p.drawPolyline(QPolygon({{x, y + 9}, {x + 5, y}, {x + 15, y}, {x + 20, y + 9}, {x + 30, y + 9}}));
                p.drawPolyline(QPolygon({{x + 20, y + 9}, {x + 15, y + 18}, {x + 5, y + 18}, {x, y + 9}}));
            }
    });
}

QImage Shaded(int seed)
{
    return Page([seed](QPainter& p) {
        QLinearGradient sky(0, 0, 0, 240);
        sky.setColorAt(0, QColor(40 + seed * 20, 60, 120));
        sky.setColorAt(1, QColor(200, 180 - seed * 30, 140));
        p.fillRect(0, 0, 400, 240, sky);
        p.setPen(Qt::white);
        for (int row = 0; row < 8; ++row)
            p.drawText(QPoint(18, 28 + row * 27), QStringLiteral("ギルド名 %1  Lv.%2").arg(seed).arg(row * 11 + 7));
    });
}

// Smooth shading over the whole page, as a picture's soft background.
QImage Radial(QPointF centre, qreal radius)
{
    return Page([=](QPainter& p) {
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, QColor(0xff, 0xf0, 0xd0));
        glow.setColorAt(1, QColor(0x40, 0x20, 0x10));
        p.fillRect(0, 0, 400, 240, glow);
    });
}

// Gradients under fine grain of up to 4 either way in every channel: a texture that hardly
// packs.
QImage Grain(quint32 seed)
{
    QImage page(400, 240, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    const auto grain = [&random](int base) { return std::clamp(base + int(random.bounded(9)) - 4, 0, 255); };
    for (int y = 0; y < page.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x)
            line[x] = qRgb(grain(y), grain(128), grain(255 - y));
    }
    return page;
}

QImage Qr()
{
    QImage qr(267, 267, QImage::Format_RGB32);
    qr.fill(Qt::white);
    QPainter painter(&qr);
    QRandomGenerator random(4);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            if (random.bounded(2))
                painter.fillRect(QRect(4 + x * 8, 4 + y * 8, 8, 8), Qt::black);
    return qr;
}

}

// The saved card is never larger than zlib's level 6 would make it, also where the picture
// is mostly flat, a repeated pattern, smooth shading or fine grain, and it decodes to the
// very pixels.
TEST(PngEncoder, CardWithMemoIsNoLargerThanZlibLevel6)
{
    const QString memo = QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。");
    const struct {
        const char* name;
        core::CardPictures pictures;
        core::PageChoice choice;
    } cases[] = {
        {"flat page and a pattern", {Flat(), Pattern(), Qr()}, {1, 1}},
        {"a pattern alone", {Flat(), Pattern(), Qr()}, {0, 1}},
        {"shaded pages with text", {Shaded(1), Shaded(2), Qr()}, {1, 1}},
        {"two radial gradients", {Radial({0, 0}, 800), Radial({200, 120}, 1000), Qr()}, {1, 1}},
        {"a grained page alone", {Grain(1), Flat(), Qr()}, {1, 0}},
        {"two grained pages", {Grain(1), Grain(2), Qr()}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage card = core::ComposeCard(c.pictures, c.choice, memo);
        ASSERT_FALSE(card.isNull());
        const QByteArray png = PngEncoder::Encode(card);
        EXPECT_LE(png.size(), ZlibLevel6Png(card).size());
        EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32),
                  card.convertToFormat(QImage::Format_RGB32));
    }
}
