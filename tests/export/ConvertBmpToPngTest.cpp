/*
 * Checks turning BMP files into PNG files, and the saving and copying of files around it. A bitmap
 * is loaded under a numeric handle, written out as PNG from that handle and then freed;
 * ConvertBmpToPng does all of this in one call, and HeldDibCount must be back at 0 whether it
 * succeeds or fails. The expected pixels come from Qt's own reading of the same BMP. Failing calls
 * must also leave the folder as it was: no new file, and no change to an old one.
 */
#include "core/image/PngEncoder.h"
#include "export/SaveFiles.h"
#include "export/DibImages.h"
#include "export/BmpToPng.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

using modImgCtl_Util::ConvertBmpToPng;
using testsupport::FileSizeLimit;
using testsupport::PatternImage;
using testsupport::SaveBmp;
using testsupport::TempFolder;

namespace {

// Detection by content is off, so only real PNG data is accepted; anything else gives a null
// image.
QImage readPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The fixed seed gives the same pixels on every run. The generator fills all 32 bits, so the alpha
// byte is set to opaque. Random pixels hardly compress, which makes the PNG large for its size.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// Bit depth and colour type from the PNG's header chunk.
std::pair<int, int> depthAndColourType(const QByteArray& png)
{
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 for the length, 4 for the
    // type, 13 of data and 4 for the checksum. The type therefore starts at 8 + 4 = 12 and the
    // data at 16; after 4 bytes each for width and height come the depth at 24 and the colour type
    // at 25.
    if (png.size() < 33 || png.mid(12, 4) != "IHDR")
        return {-1, -1};
    return {quint8(png[24]), quint8(png[25])};
}

// A skip or a failed ASSERT in here leaves only this function, and a skip marks the whole test as
// skipped. Tests therefore call it last, when their own checks are done.
void expectPngcheckPasses(const QString& path)
{
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    if (pngcheck.isEmpty())
        GTEST_SKIP() << "pngcheck is not installed";
    QProcess check;
    check.start(pngcheck, {QStringLiteral("-q"), path});
    ASSERT_TRUE(check.waitForFinished(10000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

// The colour type is the PNG's own number: 2 for RGB, 6 for RGB with alpha. PrintTo makes a
// failure show the case's name in place of the raw bytes of the struct.
struct PictureCase {
    const char* name;
    QImage picture;
    int colourType;
    friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
};

class Conversion : public ::testing::TestWithParam<PictureCase> {
protected:
    // Runs after each case, even one that an ASSERT ended early, so a bitmap left held is noticed
    // there.
    ~Conversion() override { EXPECT_EQ(modImgCtl::HeldDibCount(), 0); }
    TempFolder folder;
};

TEST_P(Conversion, PngIsValidWithEightBitChannelsAndDecodesPixelForPixel)
{
    const PictureCase& c = GetParam();
    const QString bmp = folder.file(QStringLiteral("in.bmp"));
    const QString png = folder.file(QStringLiteral("out.png"));
    ASSERT_TRUE(SaveFiles::SavePicture(c.picture, bmp));

    // The target comes first and the source second.
    ASSERT_TRUE(ConvertBmpToPng(png, bmp, 0));

    EXPECT_EQ(depthAndColourType(folder.read(QStringLiteral("out.png"))), std::make_pair(8, c.colourType));
    const QImage decoded = readPng(png);
    // Without alpha in the PNG the comparison is made in RGB32, so that the unused fourth byte
    // cannot make equal pictures differ.
    const QImage::Format format = c.colourType == 6 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    EXPECT_EQ(decoded.convertToFormat(format), QImage(bmp, "BMP").convertToFormat(format));
    expectPngcheckPasses(png);
}

// The single pixel and the single column try the narrowest possible rows. The names become part of
// the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, Conversion,
                         ::testing::Values(PictureCase{"CardSized", PatternImage(400, 747, 1), 2},
                                           PictureCase{"Noise", noise(123, 45), 2},
                                           PictureCase{"OnePixel", noise(1, 1), 2},
                                           PictureCase{"OneColumn", noise(1, 30), 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertBmpToPng, UnreadableSourcesGiveFalseAndWriteNothing)
{
    TempFolder folder;
    folder.write(QStringLiteral("text.bmp"), "not a bitmap");
    const QString pngAsBmp = folder.file(QStringLiteral("png.bmp"));
    ASSERT_TRUE(PatternImage(8, 8, 1).save(pngAsBmp, "PNG"));
    // No file, a file of another kind, a good picture in the wrong format and a folder. The PNG
    // shows that the content must really be a BMP: its name alone does not get it through.
    const QString sources[] = {folder.file(QStringLiteral("missing.bmp")), folder.file(QStringLiteral("text.bmp")),
                               pngAsBmp, folder.path()};
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_FALSE(ConvertBmpToPng(folder.file(QStringLiteral("out.png")), source, 0));
        EXPECT_FALSE(folder.exists(QStringLiteral("out.png")));
        EXPECT_EQ(modImgCtl::HeldDibCount(), 0);
    }
}

// The macro is a string literal that the compiler joins with the rest of the path.
QDir corpus(const QString& sub)
{
    return QDir(QStringLiteral(MOSAIKO_CORPORA_DIR "/bmpsuite/") + sub);
}

TEST(ConvertBmpToPng, EveryGoodBitmapConvertsPixelForPixel)
{
    if (!corpus(QStringLiteral("g")).exists())
        GTEST_SKIP() << "no bitmap corpus";
    TempFolder folder;
    const QString png = folder.file(QStringLiteral("out.png"));
    // The same target each time, so from the second bitmap on the conversion also has to replace
    // an existing PNG.
    for (const QFileInfo& bmp : corpus(QStringLiteral("g")).entryInfoList({QStringLiteral("*.bmp")}, QDir::Files)) {
        SCOPED_TRACE(bmp.filePath().toStdString());
        ASSERT_TRUE(ConvertBmpToPng(png, bmp.filePath(), 0));
        // Sources with different pixel formats are brought to one format, alpha included, before
        // they are compared.
        EXPECT_EQ(readPng(png).convertToFormat(QImage::Format_ARGB32),
                  QImage(bmp.filePath(), "BMP").convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_EQ(modImgCtl::HeldDibCount(), 0);
}

TEST(ConvertBmpToPng, TranslucentBitmapKeepsItsAlpha)
{
    const QString bmp = corpus(QStringLiteral("q")).filePath(QStringLiteral("rgba32-1.bmp"));
    const QImage expected(bmp, "BMP");
    // A missing file loads as a null image, which has no alpha channel either, so this covers an
    // absent corpus too.
    if (!expected.hasAlphaChannel())
        GTEST_SKIP() << "no translucent bitmap in the corpus";
    TempFolder folder;
    const QString png = folder.file(QStringLiteral("out.png"));
    ASSERT_TRUE(ConvertBmpToPng(png, bmp, 0));
    EXPECT_EQ(depthAndColourType(folder.read(QStringLiteral("out.png"))), std::make_pair(8, 6));
    EXPECT_EQ(readPng(png).convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    expectPngcheckPasses(png);
}

// Broken files may load with made-up pixels or be refused; either way nothing may crash,
// hang or stay held.
TEST(ConvertBmpToPng, BrokenAndOddBitmapsNeverCrashAndNeverLeak)
{
    TempFolder folder;
    for (const QString sub : {QStringLiteral("b"), QStringLiteral("q")}) {
        for (const QFileInfo& bmp : corpus(sub).entryInfoList({QStringLiteral("*.bmp")}, QDir::Files)) {
            SCOPED_TRACE(bmp.filePath().toStdString());
            // Named after the bitmap: with one shared name, the PNG of an earlier success would
            // still be there when a later bitmap is refused.
            const QString png = folder.file(bmp.completeBaseName() + QStringLiteral(".png"));
            if (ConvertBmpToPng(png, bmp.filePath(), 0))
                EXPECT_FALSE(readPng(png).isNull());
            else
                EXPECT_FALSE(QFileInfo::exists(png));
            EXPECT_EQ(modImgCtl::HeldDibCount(), 0);
        }
    }
}

TEST(ConvertBmpToPng, UnwritableTargetGivesFalseAndFreesTheBitmap)
{
    TempFolder folder;
    const QString bmp = folder.file(QStringLiteral("in.bmp"));
    SaveBmp(PatternImage(16, 16, 2), bmp);
    // Three ways to fail: a plain file where a folder is needed, a folder in the target's place,
    // and a folder that does not exist.
    folder.write(QStringLiteral("file"), "x");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("dir.png")));
    for (const QString& target : {folder.file(QStringLiteral("file/out.png")), folder.file(QStringLiteral("dir.png")),
                                  folder.file(QStringLiteral("missing/out.png"))}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_FALSE(ConvertBmpToPng(target, bmp, 0));
        EXPECT_EQ(modImgCtl::HeldDibCount(), 0);
    }
    // Only what the test itself put there, in name order: no partly written file may remain.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("dir.png"), QStringLiteral("file"), QStringLiteral("in.bmp")}));
}

TEST(ImgCtl, HandlesAreDistinctAndFreedOnce)
{
    TempFolder folder;
    const QString bmp = folder.file(QStringLiteral("in.bmp"));
    SaveBmp(PatternImage(4, 4, 1), bmp);
    // Loading the same file twice must give two separate bitmaps, and 0 is never a valid handle.
    const modImgCtl::DibHandle first = modImgCtl::BMPtoDIB(bmp);
    const modImgCtl::DibHandle second = modImgCtl::BMPtoDIB(bmp);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(modImgCtl::HeldDibCount(), 2);
    modImgCtl::DeleteDIB(first);
    // Freeing a handle again must do nothing, above all not free the other bitmap: the count goes
    // from 2 to 1, stays at 1, and reaches 0 only with second.
    modImgCtl::DeleteDIB(first);
    // A freed handle gives 0, the failure value, and no file is made for it.
    EXPECT_EQ(modImgCtl::DIBtoPNG(folder.file(QStringLiteral("gone.png")), first, 0), 0);
    EXPECT_NE(modImgCtl::DIBtoPNG(folder.file(QStringLiteral("kept.png")), second, 0), 0);
    modImgCtl::DeleteDIB(second);
    EXPECT_EQ(modImgCtl::HeldDibCount(), 0);
    EXPECT_FALSE(folder.exists(QStringLiteral("gone.png")));
}

// A flat picture makes a PNG small enough to sit in a write buffer until the file is
// closed, the case where a late write error used to go unnoticed.
TEST(SaveFiles, WriteStoppedPartWayLeavesTheOldFileWholeAndNoDebris)
{
    QImage flat(400, 747, QImage::Format_RGB32);
    flat.fill(Qt::darkCyan);
    struct Case {
        const char* name;
        QImage picture;
    };
    // The noise is the opposite case: 200 x 200 pixels of 3 bytes are about 120,000 bytes that
    // hardly shrink, so the limit is met while data is still being written.
    for (const auto& [name, picture] : {Case{"small png", flat}, Case{"large png", noise(200, 200)}}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const QString bmp = folder.file(QStringLiteral("in.bmp"));
        SaveBmp(picture, bmp);
        folder.write(QStringLiteral("card.png"), "old png");
        folder.write(QStringLiteral("card.bmp"), "old bmp");
        {
            // In force only inside this block. The source and the old files are written before it,
            // as they could run into the limit themselves.
            const FileSizeLimit limit(100);
            EXPECT_FALSE(ConvertBmpToPng(folder.file(QStringLiteral("card.png")), bmp, 0));
            EXPECT_FALSE(SaveFiles::CopyFile(bmp, folder.file(QStringLiteral("card.bmp")), false));
            // This target did not exist before, so here the failure must leave no file at all, not
            // even a short one.
            EXPECT_FALSE(SaveFiles::SavePicture(picture, folder.file(QStringLiteral("~tmp.bmp"))));
        }
        EXPECT_EQ(folder.read(QStringLiteral("card.png")), QByteArray("old png"));
        EXPECT_EQ(folder.read(QStringLiteral("card.bmp")), QByteArray("old bmp"));
        // Hidden files are listed as well, so that a leftover temporary file with a leading dot
        // would be seen.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  (QStringList{QStringLiteral("card.bmp"), QStringLiteral("card.png"), QStringLiteral("in.bmp")}));
        EXPECT_EQ(modImgCtl::HeldDibCount(), 0);
    }
}

TEST(SaveFiles, CopyReplacesOnlyWhenAllowed)
{
    TempFolder folder;
    folder.write(QStringLiteral("from"), "new");
    folder.write(QStringLiteral("to"), "old");
    // With true as the last argument an existing target is refused and kept; with false it is
    // replaced.
    EXPECT_FALSE(SaveFiles::CopyFile(folder.file(QStringLiteral("from")), folder.file(QStringLiteral("to")), true));
    EXPECT_EQ(folder.read(QStringLiteral("to")), QByteArray("old"));
    EXPECT_TRUE(SaveFiles::CopyFile(folder.file(QStringLiteral("from")), folder.file(QStringLiteral("to")), false));
    EXPECT_EQ(folder.read(QStringLiteral("to")), QByteArray("new"));
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE(SaveFiles::CopyFile(folder.file(QStringLiteral("none")), folder.file(QStringLiteral("new")), false));
    EXPECT_FALSE(folder.exists(QStringLiteral("new")));
}

}
