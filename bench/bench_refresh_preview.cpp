// The whole preview refresh as a change of folder, ticks or files triggers it: the three card
// files looked at on disk, marks, the QR thumbnail, both pages, the QR image and three memo
// lines composed. (A memo key redraws only the memo's band.)
#include "bench/CardScene.h"
#include "forms/PictureBox.h"
#include "core/common/VolumeCalls.h"

#include <QFile>
#include <QPainter>
#include <cstring>

namespace {

// Card-like content: gradients, blocks of colour, text and fine detail.
QImage CardPicture(int width, int height, int seed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 3 + seed * 40) & 255, (y * 2 + x / 7) & 255, ((x ^ y) * seed) & 255));
    QPainter painter(&picture);
    painter.fillRect(20, 20, width / 3, height / 4, QColor(30, 60, 160));
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, QStringLiteral("世界樹の迷宮 GUILD CARD %1").arg(seed));
    return picture;
}

QImage QrPicture(int size)
{
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < 89; ++y)
        for (int x = 0; x < 89; ++x)
            if ((x * 7 + y * 13 + x * y) % 5 < 2)
                painter.fillRect(x * 3, y * 3, 3, 3, Qt::black);
    return picture;
}

// Borderless boxes, so that the buffers hold exactly the thumbnails' and the card's pixels.
struct Scene : CardScene {
    Scene() : CardScene(CardPicture(400, 240, 1), CardPicture(400, 240, 2), QrPicture(267))
    {
        for (int i = 0; i < 3; ++i)
            control<forms::PictureBox>("picBMP", i)->setBorderStyle(0);
        control<forms::PictureBox>("picPreview")->setBorderStyle(0);
    }
};

void BM_RefreshPreview(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        scene.form->RefreshPreview();
    if (scene.control<forms::PictureBox>("picPreview")->Image().size() != QSize(400, 747))
        state.SkipWithError("the preview was not composed");
}
BENCHMARK(BM_RefreshPreview)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A pasted text of many lines: the picture shows about nineteen of them, and a refresh
// composes all of them.
void BM_RefreshWithLongMemo(benchmark::State& state)
{
    Scene scene;
    QString memo;
    for (int i = 0; i < state.range(0); ++i)
        memo += QStringLiteral("ギルドメンバー募集中 %1\r\n").arg(i);
    scene.control<forms::MultiLineTextBox>("txtQRText")->setText(memo);
    for (auto _ : state)
        scene.form->RefreshPreview();
}
BENCHMARK(BM_RefreshWithLongMemo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// For comparison on the same machine: the same work over Qt's plain reader and QPainter.
void BM_QtPlainReference(benchmark::State& state)
{
    Scene scene;
    const QString folder = scene.folder();
    const QStringList memo{QStringLiteral("QR画像の"), QStringLiteral("余白にメモを"), QStringLiteral("残せます。")};
    const QFont font = scene.control<forms::PictureBox>("picPreview")->font();
    QImage preview(400, 747, QImage::Format_RGB32);
    QImage thumbnail(99, 99, QImage::Format_RGB32);
    for (auto _ : state) {
        const QImage page1(folder + Constants::CardPage1File);
        const QImage page2(folder + Constants::CardPage2File);
        const QImage qr(folder + Constants::CardQrFile);
        {
            QPainter painter(&thumbnail);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(0, 0, 99, 99), qr);
        }
        preview.fill(Qt::lightGray);
        QPainter painter(&preview);
        painter.drawImage(0, 0, page1);
        painter.drawImage(0, 240, page2);
        painter.drawImage(0, 480, qr);
        painter.setFont(font);
        int row = 482;
        for (const QString& line : memo) {
            painter.drawText(270, row + QFontMetrics(font).ascent(), line);
            row += QFontMetrics(font).height();
        }
    }
}
BENCHMARK(BM_QtPlainReference)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor: reading the three files and one copy of the composed image's size.
void BM_ReadFilesAndOneCopy(benchmark::State& state)
{
    Scene scene;
    const QString folder = scene.folder();
    QImage source(400, 747, QImage::Format_RGB32);
    source.fill(Qt::gray);
    QImage target(400, 747, QImage::Format_RGB32);
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& name : {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile}) {
            QFile file(folder + name);
            file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            total += file.read(file.size()).size();
        }
        std::memcpy(target.bits(), source.constBits(), source.sizeInBytes());
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_ReadFilesAndOneCopy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What a refresh pays for reading the card files off the window's thread: one hand-over
// to a worker and back, with nothing to do there.
void BM_VolumeCallHandOver(benchmark::State& state)
{
    Scene scene;
    const QString folder = scene.folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(VolumeCalls::Run<bool>(folder, [] { return true; }));
}
BENCHMARK(BM_VolumeCallHandOver)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv);
}
