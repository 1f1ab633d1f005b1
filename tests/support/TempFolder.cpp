/*
 * Gives tests a temporary folder and pictures to fill it with. Reading, writing and existence
 * checks build their path through file(), so one name means the same file in each.
 */
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

TempFolder::TempFolder()
{
    EXPECT_TRUE(m_dir.isValid());
}

QString TempFolder::file(const QString& name) const
{
    return m_dir.path() + QLatin1Char('/') + name;
}

void TempFolder::write(const QString& name, const QByteArray& bytes) const
{
    QFile out(file(name));
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

QByteArray TempFolder::read(const QString& name) const
{
    QFile in(file(name));
    // A file that cannot be opened reads like an empty one; exists() tells them apart.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

bool TempFolder::exists(const QString& name) const
{
    return QFileInfo::exists(file(name));
}

bool NoEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
}

QImage PatternImage(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Channels wrap at 256: seed 1 at (2, 3) gives red 45, green 32, blue 6.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed * 31) & 255, (y * 5 + seed * 17) & 255, (x + y + seed) & 255));
    return image;
}

void SaveBmp(const QImage& image, const QString& path)
{
    ASSERT_TRUE(image.convertToFormat(QImage::Format_RGB888).save(path, "BMP"));
}

}
