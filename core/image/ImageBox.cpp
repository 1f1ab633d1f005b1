#include "core/image/ImageBox.h"

#include "core/common/Checksum.h"
#include "core/common/VolumeCalls.h"
#include "core/image/BmpFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace forms {

namespace {
// Room for the largest picture accepted plus its headers; a bigger file is no picture of ours.
constexpr qint64 MaxPictureFileBytes = MaxPicturePixels * 4 + 65536;

bool isPictureSizedFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_size <= MaxPictureFileBytes;
}

// One FUSE request's worth: on slow media every chunk read counts as progress, so that a
// large file read slowly is told from a volume that does not answer.
constexpr qint64 ReadChunkBytes = 128 * 1024;

// Reads up to size bytes into bytes; fewer when the file shrank.
bool readInto(int fd, qint64 size, QByteArray& bytes)
{
    bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(std::min(size - done, ReadChunkBytes)));
        VolumeCalls::Progressed();
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return true;
}

}

// A FIFO would block the open until a writer comes, and opening a device can have effects
// of its own, so only what stat calls a regular file is opened, without waiting, and
// checked again once open in case it was swapped in between.
bool ReadPictureFile(const QString& path, QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0 || !isPictureSizedFile(info))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool read =
        ::fstat(fd, &info) == 0 && isPictureSizedFile(info) && readInto(fd, info.st_size, bytes);
    ::close(fd);
    return read;
}

namespace {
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

const QImage& PictureReader::Read(const QString& path)
{
    QByteArray bytes;
    if (!ReadPictureFile(path, bytes))
        return Forget();
    return Take(bytes);
}

const QImage& PictureReader::Forget()
{
    m_decoded = {};
    m_picture = QImage();
    return m_picture;
}

const QImage& PictureReader::Take(const QByteArray& bytes)
{
    const Fingerprint read{bytes.size(), Checksum(bytes.constData(), size_t(bytes.size()))};
    if (read != m_decoded) {
        decode(bytes);
        m_decoded = read;
    }
    return m_picture;
}

void PictureReader::decode(const QByteArray& bytes)
{
    if (bytes.startsWith("BM"))
        DecodeBmp(bytes, m_picture);
    else
        m_picture = decodeOther(bytes);
}

QImage LoadPicture(const QString& path)
{
    return PictureReader().Read(path);
}

}
