// The save path of the save-as command: the preview written to the temporary bitmap,
// loaded again and written as PNG. Also the PNG encoding alone, against Qt's own writer
// (libpng with zlib level 6) as the size and speed reference.
#include "bench/RunOffscreen.h"
#include "core/common/SafeWrite.h"
#include "core/image/PngEncoder.h"
#include "export/SaveFiles.h"
#include "export/DibImages.h"
#include "export/BmpToPng.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// A stand-in for a game screen: a gradient, panels, text and a smoothly shaded portrait.
QImage cardPage(int seed)
{
    QImage page(400, 240, QImage::Format_RGB32);
    QPainter painter(&page);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(40 + seed * 20, 60, 120));
    sky.setColorAt(1, QColor(200, 180 - seed * 30, 140));
    painter.fillRect(page.rect(), sky);
    painter.setPen(Qt::white);
    for (int row = 0; row < 8; ++row) {
        painter.fillRect(QRect(12, 12 + row * 27, 220, 22), QColor(20, 30, 60, 180));
        painter.drawText(QPoint(18, 28 + row * 27), QStringLiteral("ギルド名 %1  Lv.%2").arg(seed).arg(row * 11 + 7));
    }
    QRadialGradient portrait(320, 120, 70);
    portrait.setColorAt(0, QColor(250, 220, 190));
    portrait.setColorAt(1, QColor(90, 50, 40));
    painter.setBrush(portrait);
    painter.drawEllipse(QPoint(320, 120), 70, 95);
    return page;
}

QImage qrCode()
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

// The composed preview with both pages: 400 x 747 pixels.
QImage preview()
{
    QImage image(400, 747, QImage::Format_RGB32);
    image.fill(QColor(0xef, 0xef, 0xef));
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), cardPage(1));
    painter.drawImage(QPoint(0, 240), cardPage(2));
    painter.drawImage(QPoint(0, 480), qrCode());
    painter.setPen(Qt::black);
    const QStringList memo{QStringLiteral("QR画像の"), QStringLiteral("余白にメモを"), QStringLiteral("残せます。")};
    for (int line = 0; line < memo.size(); ++line)
        painter.drawText(QPoint(270, 496 + line * 14), memo[line]);
    return image;
}

// A card page as the sample cards draw it: a dark gradient, a title bar, framed rows of
// text: flat areas and sharp edges rather than shading.
QImage panelPage(const QString& caption, const QColor& accent)
{
    QImage page(400, 240, QImage::Format_RGB32);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient dark(0, 0, 0, 240);
    dark.setColorAt(0, QColor(0x0d, 0x15, 0x26));
    dark.setColorAt(1, QColor(0x22, 0x36, 0x5e));
    painter.fillRect(page.rect(), dark);
    painter.fillRect(QRect(0, 0, 400, 34), accent);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(14, 23), caption);
    for (int row = 0; row < 4; ++row) {
        const int y = 74 + row * 38;
        painter.setPen(QColor(0x6f, 0x86, 0xb5));
        painter.setBrush(QColor(0x1c, 0x2a, 0x44));
        painter.drawRoundedRect(QRect(16, y - 20, 368, 32), 6, 6);
        painter.setPen(QColor(0xb9, 0xc8, 0xe8));
        painter.drawText(QPoint(28, y + 1), QStringLiteral("項目 %1").arg(row + 1));
        painter.setPen(Qt::white);
        painter.drawText(QPoint(180, y + 1), QStringLiteral("アルカディア探索団 %1").arg(row * 37 + 5));
    }
    return page;
}

// The composed preview of such cards, with a QR code of 7-pixel modules.
QImage panelPreview()
{
    QImage image(400, 747, QImage::Format_RGB32);
    image.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), panelPage(QStringLiteral("ギルドカード 1/2"), QColor(0xb5, 0x89, 0x2f)));
    painter.drawImage(QPoint(0, 240), panelPage(QStringLiteral("ギルドカード 2/2"), QColor(0x3f, 0x8f, 0x6b)));
    painter.fillRect(QRect(0, 480, 267, 267), Qt::white);
    QRandomGenerator random(7);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            if (random.bounded(2))
                painter.fillRect(QRect(18 + x * 7, 498 + y * 7, 7, 7), Qt::black);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(270, 496), QStringLiteral("よろしくお願いします！"));
    return image;
}

// The pictures the encoder is measured on, chosen by the benchmark's argument.
QImage picture(int which)
{
    return which == 0 ? preview() : panelPreview();
}

QByteArray qtPng(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return buffer.data();
}

void BM_SavePath(benchmark::State& state)
{
    const QImage image = preview();
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("~tmp.bmp"));
    const QString png = dir.filePath(QStringLiteral("SQ4GCARD.png"));
    for (auto _ : state) {
        if (!SaveFiles::SavePicture(image, bmp) || !modImgCtl_Util::ConvertBmpToPng(png, bmp, 0))
            state.SkipWithError("save failed");
    }
    state.counters["png_bytes"] = double(QFileInfo(png).size());
}

// The same path with Qt's defaults throughout: its BMP reader and its PNG writer.
void BM_SavePathQtReference(benchmark::State& state)
{
    const QImage image = preview();
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("~tmp.bmp"));
    const QString png = dir.filePath(QStringLiteral("SQ4GCARD.png"));
    for (auto _ : state) {
        if (!SaveFiles::SavePicture(image, bmp) || !SafeWrite::WriteFile(png, qtPng(QImage(bmp, "BMP"))))
            state.SkipWithError("save failed");
    }
}

void BM_WriteTemporaryBitmap(benchmark::State& state)
{
    const QImage image = preview();
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("~tmp.bmp"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveFiles::SavePicture(image, bmp));
}

void BM_LoadBitmap(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("~tmp.bmp"));
    SaveFiles::SavePicture(preview(), bmp);
    for (auto _ : state)
        modImgCtl::DeleteDIB(modImgCtl::BMPtoDIB(bmp));
}

// Beside the target, then renamed into place (with the flush to disk that this includes), in
// a folder holding the given number of other files: each write looks through the folder for
// leftovers of killed writes first.
void BM_WriteTarget(benchmark::State& state)
{
    const QByteArray png = PngEncoder::Encode(preview());
    QTemporaryDir dir;
    for (int64_t i = 0; i < state.range(0); ++i)
        QFile(dir.filePath(QStringLiteral("card%1.png").arg(i))).open(QIODevice::WriteOnly);
    const QString target = dir.filePath(QStringLiteral("SQ4GCARD.png"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SafeWrite::WriteFile(target, png));
}

void BM_EncodeOurs(benchmark::State& state)
{
    const QImage image = picture(int(state.range(0)));
    QByteArray png;
    for (auto _ : state)
        png = PngEncoder::Encode(image);
    state.counters["png_bytes"] = double(png.size());
    state.counters["vs_zlib6"] = double(png.size()) / double(qtPng(image).size());
}

void BM_EncodeQtZlib6(benchmark::State& state)
{
    const QImage image = picture(int(state.range(0)));
    QByteArray png;
    for (auto _ : state)
        png = qtPng(image);
    state.counters["png_bytes"] = double(png.size());
}

}

// Each runs in repetitions; the minimum shows the cost without other programs' noise.
void Repeated(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_SavePath)->Apply(Repeated);
BENCHMARK(BM_SavePathQtReference)->Apply(Repeated);
BENCHMARK(BM_WriteTemporaryBitmap)->Apply(Repeated);
BENCHMARK(BM_LoadBitmap)->Apply(Repeated);
BENCHMARK(BM_EncodeOurs)->Apply(Repeated)->Arg(0)->Arg(1);
BENCHMARK(BM_WriteTarget)->Apply(Repeated)->Arg(0)->Arg(10000);
BENCHMARK(BM_EncodeQtZlib6)->Apply(Repeated)->Arg(0)->Arg(1);

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv);
}
