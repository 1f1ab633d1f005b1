#include "forms/ImageBox.h"

#include <QImageReader>

namespace forms {

namespace {
// Far beyond any card picture, small enough that a lying header costs nothing.
constexpr qint64 MaxPicturePixels = 4096LL * 4096LL;
}

QImage LoadPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxPicturePixels)
        return {};
    QImage picture;
    if (!reader.read(&picture))
        return {};
    return picture;
}

bool ImageBox::Load(const QString& path)
{
    m_picture = LoadPicture(path);
    return !m_picture.isNull();
}

}
