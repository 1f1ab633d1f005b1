#pragma once
#include <QImage>
#include <QString>

namespace forms {

// Reads a picture file; a file that is missing, unreadable or claims absurd dimensions
// gives a null image, never a crash or a huge allocation.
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

    // Loads the file; false (and an empty control) when it is no readable picture.
    bool Load(const QString& path);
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
