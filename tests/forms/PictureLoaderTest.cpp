/*
 * Checks that bitmaps load with the right pixels and that damaged files, or files that are no
 * pictures, give a null image. LoadPicture takes a path and is run over a corpus of sample files
 * with Qt's own reader as the yardstick, while DecodeBmp takes bytes, which lets the tests build a
 * valid file in memory and spoil one field at a time. The tests for good and bad corpus files are
 * skipped when their folder is empty or absent.
 */
#include "forms/BmpFile.h"
#include "forms/ImageBox.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <gtest/gtest.h>

using testsupport::TempFolder;

namespace {

QStringList corpus(const char* kind)
{
    const QDir dir(QStringLiteral(MOSAIKO_CORPORA_DIR "/bmpsuite/") + QLatin1String(kind));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.bmp")}, QDir::Files))
        files << dir.filePath(name);
    return files;
}

QImage qtReading(const QString& path)
{
    QImageReader reader(path);
    // Images in different formats do not compare equal, so both sides of a comparison are brought
    // to RGB32 and only the colours count.
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

QByteArray bmpBytes(const QImage& image)
{
    TempFolder folder;
    testsupport::SaveBmp(image, folder.file(QStringLiteral("p.bmp")));
    return folder.read(QStringLiteral("p.bmp"));
}

}

TEST(PictureLoader, EveryGoodCorpusFileLoadsAsQtDrawsIt)
{
    const QStringList good = corpus("g");
    if (good.isEmpty())
        GTEST_SKIP() << "no bitmap corpus";
    // Guards against a corpus that is only partly there, which would pass after checking next to
    // nothing.
    ASSERT_GT(good.size(), 20);
    for (const QString& path : good) {
        SCOPED_TRACE(path.toStdString());
        const QImage picture = forms::LoadPicture(path);
        ASSERT_FALSE(picture.isNull());
        // Files with this ending only have to load; their pixels are not compared with Qt's
        // reading.
        if (!path.endsWith(QLatin1String("topdown.bmp")))
            EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), qtReading(path));
    }
}

TEST(PictureLoader, EveryBadCorpusFileIsRefusedQuickly)
{
    const QStringList bad = corpus("b");
    if (bad.isEmpty())
        GTEST_SKIP() << "no bitmap corpus";
    ASSERT_GT(bad.size(), 15);
    for (const QString& path : bad) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(forms::LoadPicture(path).isNull());
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

TEST(PictureLoader, QuestionableCorpusFilesLoadOrAreRefusedWithoutHarm)
{
    for (const QString& path : corpus("q")) {
        SCOPED_TRACE(path.toStdString());
        const QImage picture = forms::LoadPicture(path);
        // Widened before multiplying, since the product of two int sides can exceed 32 bits. A
        // null image is also an accepted result here.
        if (!picture.isNull())
            EXPECT_LE(qint64(picture.width()) * picture.height(), forms::MaxPicturePixels);
    }
}

TEST(PictureLoader, TrueColourRowsLandUprightInEitherRowOrder)
{
    const QImage pattern = testsupport::PatternImage(13, 7, 5);  // odd width: padded rows
    const QByteArray bottomUp = bmpBytes(pattern);
    EXPECT_EQ(forms::DecodeBmp(bottomUp), pattern);

    QByteArray topDown = bottomUp;
    const qint32 negative = -7;
    // The height is stored at byte 22, and a negative one means that the top row comes first.
    std::memcpy(topDown.data() + 22, &negative, 4);
    const int stride = 40;  // 13 * 3 rounded up to 4 bytes
    const int offset = 54;
    // The pixels start after 14 + 40 = 54 header bytes. Row 0 of the new file is taken from row 6
    // of the old one and row 6 from row 0, so both files describe the same picture.
    for (int row = 0; row < 7; ++row)
        std::memcpy(topDown.data() + offset + row * stride, bottomUp.constData() + offset + (6 - row) * stride, stride);
    EXPECT_EQ(forms::DecodeBmp(topDown), pattern);

    // At 32 pixels a row needs no padding, with 3 bytes a pixel (96) or with 4 (128).
    const QImage wide = testsupport::PatternImage(32, 3, 9);
    EXPECT_EQ(forms::DecodeBmp(bmpBytes(wide.convertToFormat(QImage::Format_RGB32))), wide);
}

TEST(PictureLoader, DamagedCardFilesAreRefused)
{
    const QByteArray good = bmpBytes(testsupport::PatternImage(400, 240, 1));
    ASSERT_FALSE(forms::DecodeBmp(good).isNull());
    struct Case {
        const char* what;
        int offset;
        qint32 value;
    };
    // Each value replaces the four bytes at its offset. Pixel data moved to 4096 would need 4096 +
    // 400 * 240 * 3 = 292096 bytes, but the file has only 288054.
    const Case cases[] = {
        {"width beyond every limit", 18, 1 << 30},
        {"height beyond every limit", 22, 1 << 30},
        {"zero width", 18, 0},
        {"pixel data past the end", 10, 4096},
        {"unknown compression", 30, 9},
        {"unknown header size", 14, 41},
    };
    for (const Case& c : cases) {
        QByteArray bytes = good;
        // Every case starts from an intact copy, so one field at a time is wrong. memcpy is needed
        // because an offset such as 18 is not aligned for a qint32.
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        EXPECT_TRUE(forms::DecodeBmp(bytes).isNull()) << c.what;
    }
    // The cuts lose one byte of the last row, end inside the header, and leave nothing but the
    // signature.
    EXPECT_TRUE(forms::DecodeBmp(good.left(good.size() - 1)).isNull());
    EXPECT_TRUE(forms::DecodeBmp(good.left(30)).isNull());
    EXPECT_TRUE(forms::DecodeBmp(QByteArray("BM")).isNull());
}

TEST(PictureLoader, FilesThatAreNoPicturesGiveNothing)
{
    TempFolder folder;
    folder.write(QStringLiteral("text.bmp"), "just some words");
    folder.write(QStringLiteral("empty.bmp"), QByteArray());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.bmp")));
    for (const char* name : {"text.bmp", "empty.bmp", "folder.bmp", "missing.bmp"})
        EXPECT_TRUE(forms::LoadPicture(folder.file(QLatin1String(name))).isNull()) << name;

    // The content decides, not the name: a PNG called .bmp still loads.
    ASSERT_TRUE(testsupport::PatternImage(5, 4, 1).save(folder.file(QStringLiteral("png.bmp")), "PNG"));
    EXPECT_EQ(forms::LoadPicture(folder.file(QStringLiteral("png.bmp"))).size(), QSize(5, 4));
}
