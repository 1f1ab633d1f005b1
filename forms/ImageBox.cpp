#include "forms/ImageBox.h"

#include "forms/BmpFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Reads up to size bytes into bytes, whose capacity is kept; fewer when the file shrank.
// Where the file starts as bytes already do, it is compared chunk by chunk instead of
// copied, and unchanged tells whether it turned out the same from start to end.
bool readInto(int fd, qint64 size, QByteArray& bytes, bool& unchanged)
{
    unchanged = size == bytes.size();
    if (!unchanged)
        bytes.resize(size);
    char chunk[65536];
    qint64 done = 0;
    while (done < size) {
        char* into = unchanged ? chunk : bytes.data() + done;
        const size_t wanted = size_t(unchanged ? std::min<qint64>(size - done, sizeof chunk) : size - done);
        const ssize_t got = ::read(fd, into, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (unchanged && std::memcmp(chunk, bytes.constData() + done, size_t(got)) != 0) {
            std::memcpy(bytes.data() + done, chunk, size_t(got));
            unchanged = false;
        }
        done += got;
    }
    if (done < size) {
        bytes.resize(done);
        unchanged = false;
    }
    return true;
}

// A FIFO would block the open until a writer comes, and opening a device can have effects
// of its own, so only what stat calls a regular file is opened, without waiting, and
// checked again once open in case it was swapped in between.
bool readRegularFile(const QString& path, QByteArray& bytes, bool& unchanged)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0 || !isPictureSizedFile(info))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool read =
        ::fstat(fd, &info) == 0 && isPictureSizedFile(info) && readInto(fd, info.st_size, bytes, unchanged);
    ::close(fd);
    return read;
}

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
    bool unchanged = false;
    if (!readRegularFile(path, m_bytes, unchanged)) {
        m_bytes.clear();
        m_picture = QImage();
    } else if (!unchanged) {
        decode();
    }
    return m_picture;
}

void PictureReader::decode()
{
    if (m_bytes.startsWith("BM"))
        DecodeBmp(m_bytes, m_picture);
    else
        m_picture = decodeOther(m_bytes);
}

QImage LoadPicture(const QString& path)
{
    return PictureReader().Read(path);
}

}
