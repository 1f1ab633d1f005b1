#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

namespace forms {

// Reads picture files into an image whose pixels are reused from one file to the next while
// its size holds and no earlier picture handed out still shares them. A file is read whole
// every time, but when its bytes are those the picture was decoded from, it is not decoded
// again; only their length and checksum are kept, not the bytes. Only regular
// files are read (a symlink to one counts); a FIFO, a device or a folder gives no picture
// and is never waited on. A file that is missing, unreadable or claims absurd dimensions
// gives a null picture, never a crash or a huge allocation.
class PictureReader {
public:
    // The file's picture, null when it is no readable picture; valid until the next Read.
    const QImage& Read(const QString& path);
    // The picture of a file's bytes (ReadPictureFile), null when they are no readable picture.
    const QImage& Take(const QByteArray& bytes);
    // No picture, as for a file that is not there.
    const QImage& Forget();
    // The picture of the last Read.
    const QImage& Picture() const { return m_picture; }

private:
    // Names the bytes a picture was decoded from.
    struct Fingerprint {
        qsizetype size = -1;
        std::uint64_t checksum = 0;
        friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
    };
    void decode(const QByteArray& bytes);

    Fingerprint m_decoded;
    QImage m_picture;
};

// Reads the bytes of a picture file, a regular file of a picture's size at most, in chunks,
// each of which counts as progress of a volume call; false when there is no such file or it
// cannot be read.
bool ReadPictureFile(const QString& path, QByteArray& bytes);

// Reads one picture file with storage of its own.
QImage LoadPicture(const QString& path);

// The hidden image control that stretches its picture to its own size: pictures are
// loaded into it after it has been sized, then drawn elsewhere.
class ImageBox {
public:
    void Cls() { m_picture = QImage(); }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    void setWidth(double twips) { m_width = twips; }
    void setHeight(double twips) { m_height = twips; }

    // Hands the control a picture already read, so that one file is read once.
    void setPicture(const QImage& picture) { m_picture = picture; }
    // The picture at its natural size.
    const QImage& Picture() const { return m_picture; }
    bool HasPicture() const { return !m_picture.isNull(); }

private:
    double m_width = 0;
    double m_height = 0;
    QImage m_picture;
};

}
