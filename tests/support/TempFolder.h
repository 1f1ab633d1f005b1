#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh temporary folder; paths handed out end without a separator unless asked.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    // The folder followed by "/" and name.
    QString file(const QString& name) const;
    // A pretend executable path inside the folder, so that the folder is the application folder.
    QString exePath() const { return file(QStringLiteral("Mosaiko")); }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// Whether a folder holds nothing at all, hidden files included.
bool NoEntries(const QString& folder);

// A card-like test picture with distinct content at every pixel.
QImage PatternImage(int width, int height, int seed);
// Saves a picture as a 24-bit BMP.
void SaveBmp(const QImage& image, const QString& path);

}
