// Arbitrary bytes as a card file through the guarded picture loader: whatever the file
// holds, loading ends without a crash, a hang or an allocation beyond the loader's limit,
// and a picture it accepts is whole and can be drawn like a thumbnail.
//
// Seed it with the bitmap corpus:
//   scripts/fuzz fuzz_load_picture 600 ../shared/corpora/bmpsuite/{g,q,b}
#include "forms/ImageBox.h"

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

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(InputPath());
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    const QImage picture = forms::LoadPicture(InputPath());
    if (picture.isNull())
        return 0;
    Require(qint64(picture.width()) * picture.height() <= 4096LL * 4096LL);
    Require(picture.sizeInBytes() >= qint64(picture.bytesPerLine()) * picture.height());
    // The page thumbnail: the picture scaled into 300x180 pixels.
    QImage thumbnail(300, 180, QImage::Format_RGB32);
    QPainter painter(&thumbnail);
    painter.drawImage(QRect(0, 0, 300, 180), picture);
    return 0;
}
