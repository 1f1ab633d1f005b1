#include "forms/ImageBox.h"

#include "forms/BmpFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace forms {

namespace {
// Room for the largest picture accepted plus its headers; a bigger file is no picture of ours.
constexpr qint64 MaxPictureFileBytes = MaxPicturePixels * 4 + 65536;

// Other formats go through Qt's readers, refused before decoding when too large.
QImage decodeOther(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxPicturePixels)
        return {};
    QImage picture;
    if (!reader.read(&picture))
        return {};
    return picture;
}
}

QImage LoadPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() > MaxPictureFileBytes)
        return {};
    const QByteArray bytes = file.read(file.size());
    if (bytes.startsWith("BM"))
        return DecodeBmp(bytes);
    return decodeOther(bytes);
}

bool ImageBox::Load(const QString& path)
{
    m_picture = LoadPicture(path);
    return !m_picture.isNull();
}

}
