// Arbitrary bytes as a bitmap file through both loading paths: the guarded picture loader
// of the thumbnails and the composition, and the conversion layer's BMP loader. Whatever
// the file holds, loading ends without a crash, a hang or an allocation beyond the limit;
// a picture the loader accepts is whole and can be drawn like a thumbnail, and a bitmap
// the conversion layer accepts comes back from its PNG with every pixel unchanged.
//
// Seed it with the bitmap corpus:
//   scripts/fuzz fuzz_load_picture 600 ../shared/corpora/bmpsuite/{g,q,b}
#include "core/image/PngEncoder.h"
#include "export/DibImages.h"
#include "core/image/ImageBox.h"

#include <QFile>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// One file in memory per fuzzing process, removed when the process ends.
const std::string& InputFile()
{
    static const std::string path = [] {
        std::atexit([] { unlink(InputFile().c_str()); });
        return "/dev/shm/fuzz_load_picture-" + std::to_string(getpid()) + ".bmp";
    }();
    return path;
}

QString InputPath()
{
    return QString::fromStdString(InputFile());
}

void CheckPictureLoader()
{
    const QImage picture = forms::LoadPicture(InputPath());
    if (picture.isNull())
        return;
    Require(qint64(picture.width()) * picture.height() <= 4096LL * 4096LL);
    Require(picture.sizeInBytes() >= qint64(picture.bytesPerLine()) * picture.height());
    // The page thumbnail: the picture scaled into 300x180 pixels.
    QImage thumbnail(300, 180, QImage::Format_RGB32);
    QPainter painter(&thumbnail);
    painter.drawImage(QRect(0, 0, 300, 180), picture);
}

void CheckConversionLoader()
{
    const modImgCtl::DibHandle dib = modImgCtl::BMPtoDIB(InputPath());
    if (dib == 0)
        return;
    // The held bitmap as the file's own reader gives it, through the PNG and back.
    const QImage picture(InputPath(), "bmp");
    Require(!picture.isNull());
    const QImage back = QImage::fromData(PngEncoder::Encode(picture), "png");
    Require(back.convertToFormat(QImage::Format_RGBA8888) == picture.convertToFormat(QImage::Format_RGBA8888));
    modImgCtl::DeleteDIB(dib);
    Require(modImgCtl::HeldDibCount() == 0);
}

}

// Qt's readers warn about every broken header; the warnings only slow the run down.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(InputPath());
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    CheckPictureLoader();
    CheckConversionLoader();
    return 0;
}
