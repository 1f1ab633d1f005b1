#include "export/SaveFiles.h"

#include "common/Files.h"
#include "common/SafeWrite.h"

#include <QBuffer>
#include <QFile>

namespace SaveFiles {

bool SavePicture(const QImage& picture, const QString& bmpFile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP") && SafeWrite::WriteScratchFile(bmpFile, bytes);
}

bool CopyFile(const QString& existingFile, const QString& newFile, bool failIfExists)
{
    if (failIfExists && PathFileExists(newFile))
        return false;
    QFile in(existingFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    return in.error() == QFileDevice::NoError && SafeWrite::WriteFile(newFile, bytes);
}

}
