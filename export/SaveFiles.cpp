/*
 * Both functions gather the complete bytes in memory before handing them to SafeWrite, so a failed
 * encoding or read leaves the destination untouched.
 */
#include "export/SaveFiles.h"

#include "core/common/Files.h"
#include "core/common/Log.h"
#include "core/common/SafeWrite.h"

#include <QBuffer>
#include <QFile>

namespace SaveFiles {

bool SavePicture(const QImage& picture, const QString& bmpFile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP")) {
        qCWarning(lcFiles).noquote() << "cannot encode the card as BMP for" << bmpFile;
        return false;
    }
    return SafeWrite::WriteScratchFile(bmpFile, bytes);
}

bool CopyFile(const QString& existingFile, const QString& newFile, bool failIfExists)
{
    if (failIfExists && PathFileExists(newFile))
        return false;
    QFile in(existingFile);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    // A file that cannot be opened and an empty one both give empty bytes. The error state tells
    // them apart and also catches a read that broke off midway.
    if (in.error() != QFileDevice::NoError) {
        qCWarning(lcFiles).nospace().noquote() << "cannot read " << existingFile << ": " << in.errorString();
        return false;
    }
    return SafeWrite::WriteFile(newFile, bytes);
}

}
