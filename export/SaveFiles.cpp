#include "export/SaveFiles.h"

#include "common/Files.h"

#include <QFile>
#include <QSaveFile>

namespace SaveFiles {

bool WriteReplacing(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return false;
    return out.commit();
}

bool SavePicture(const QImage& picture, const QString& bmpFile)
{
    QFile out(bmpFile);
    if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "BMP"))
        return false;
    out.close();
    return out.error() == QFileDevice::NoError;
}

bool CopyFile(const QString& existingFile, const QString& newFile, bool failIfExists)
{
    if (failIfExists && PathFileExists(newFile))
        return false;
    QFile in(existingFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    return in.error() == QFileDevice::NoError && WriteReplacing(newFile, bytes);
}

}
