/*
 * Checks bitmap decoding from three sides: corpus files compared with Qt's own reader, byte arrays
 * built or altered field by field, and a reader object that keeps its memory between files. The
 * helpers at the top supply the input: bmpBytes turns an image into file bytes, put32 overwrites
 * one field in them, and directColourBmp assembles 16- and 32-bit files from nothing. The tables
 * of damage and quirks start from a copy of an intact file, so a single change decides the
 * outcome. A refused picture shows as a null QImage.
 */
#include "core/image/BmpFile.h"
#include "core/image/ImageBox.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

using testsupport::TempFolder;

namespace {

// Returns full paths, since entryList gives bare names. A missing folder yields an empty list
// rather than an error, which lets a caller skip its test.
QStringList corpus(const char* kind)
{
    const QDir dir(QStringLiteral(MOSAIKO_CORPORA_DIR "/bmpsuite/") + QLatin1String(kind));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.bmp")}, QDir::Files))
        files << dir.filePath(name);
    return files;
}

// Comparing two QImages also compares their formats, so Qt's result is brought to RGB32, the
// format the loader is expected to return. A file Qt cannot read gives a null image.
QImage qtReading(const QString& path)
{
    QImageReader reader(path);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Goes through a real file because SaveBmp writes to a path; the bytes are in memory before the
// folder goes out of scope. The tests that alter them count on pixels starting at byte 54 and on
// rows of 3-byte pixels padded to a multiple of 4.
QByteArray bmpBytes(const QImage& image)
{
    TempFolder folder;
    testsupport::SaveBmp(image, folder.file(QStringLiteral("p.bmp")));
    return folder.read(QStringLiteral("p.bmp"));
}

// Stores the value in the file's little-endian order whatever the host's. Nothing checks the
// range: offset + 4 must not pass the end. data() detaches a shared array, so a copy can be
// altered while its source stays intact.
void put32(QByteArray& bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// A bitmap of one row of 16- or 32-bit pixels. With a 40-byte header the masks follow it;
// with the 124-byte header they sit inside it, alpha mask included.
QByteArray directColourBmp(int bitCount, quint32 compression, const std::vector<quint32>& masks,
                           const std::vector<quint32>& pixels, int headerSize = 40)
{
    const int bytesPerPixel = bitCount / 8;
    // Rows fill whole 4-byte units: three 16-bit pixels take 6 bytes and give (6 + 3) / 4 * 4 = 8.
    const int stride = (int(pixels.size()) * bytesPerPixel + 3) / 4 * 4;
    // The three masks take 12 bytes and push the pixels from 54 to 66. With the 124-byte header
    // the pixels start at 14 + 124 = 138.
    const int masksAfter = headerSize == 40 && compression == 3 ? 12 : 0;
    const int offset = 14 + headerSize + masksAfter;
    // The zero fill supplies the row padding and the header fields not set below, the image size
    // among them.
    QByteArray bytes(offset + stride, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, quint32(bytes.size()));
    put32(bytes, 10, quint32(offset));
    put32(bytes, 14, quint32(headerSize));
    put32(bytes, 18, quint32(pixels.size()));
    put32(bytes, 22, 1);
    // Two 16-bit fields in one write: the plane count 1 in the low half, the bits per pixel in the
    // high half. For 16 bits that is 0x00100001.
    put32(bytes, 26, 1 | bitCount << 16);
    put32(bytes, 30, compression);
    // Byte 54 is right for both headers: it is the first byte after a 40-byte one (14 + 40) and
    // the place of the red mask inside the 124-byte one.
    for (size_t i = 0; i < masks.size(); ++i)
        put32(bytes, 54 + 4 * int(i), masks[i]);
    for (size_t x = 0; x < pixels.size(); ++x) {
        if (bitCount == 16)
            qToLittleEndian(quint16(pixels[x]), bytes.data() + offset + 2 * int(x));
        else
            put32(bytes, offset + 4 * int(x), pixels[x]);
    }
    return bytes;
}

// Qt widens a channel of fewer than eight bits by shifting alone (31 of 31 gives 248); the
// same channel with its bits repeated.
QImage repeatChannelBits(const QImage& qt, int redBits, int greenBits, int blueBits)
{
    QImage widened = qt;
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x) {
            // Relies on the low bits being zero, as the shift leaves them. A 5-bit 16 arrives as
            // 128 and becomes 128 | 128 >> 5 = 132; a 6-bit 32 also arrives as 128 but becomes 128
            // | 128 >> 6 = 130.
            const QRgb c = qt.pixel(x, y);
            widened.setPixel(x, y, qRgb(qRed(c) | qRed(c) >> redBits, qGreen(c) | qGreen(c) >> greenBits,
                                        qBlue(c) | qBlue(c) >> blueBits));
        }
    return widened;
}

// A density tells only the print size; the bad corpus's outrageous ones are harmless.
bool harmlessDensity(const QString& path)
{
    return path.contains(QLatin1String("baddens"));
}

}

TEST(PictureLoader, EveryGoodCorpusFileLoadsAsQtDrawsIt)
{
    const QStringList good = corpus("g");
    if (good.isEmpty())
        GTEST_SKIP() << "no bitmap corpus";
    // A corpus folder that holds just a few files fails here instead of passing on next to
    // nothing.
    ASSERT_GT(good.size(), 20);
    for (const QString& path : good) {
        SCOPED_TRACE(path.toStdString());
        const QImage picture = forms::LoadPicture(path);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        const QImage qt = qtReading(path);
        // The endings are matched exactly so that the 565 files, with six green bits, fall to the
        // next branch. Files ending in topdown.bmp are not compared with Qt at all: for them
        // loading and format are the whole check.
        if (path.endsWith(QLatin1String("rgb16.bmp")) || path.endsWith(QLatin1String("rgb16bfdef.bmp")))
            EXPECT_EQ(picture, repeatChannelBits(qt, 5, 5, 5));
        else if (path.contains(QLatin1String("rgb16-565")))
            EXPECT_EQ(picture, repeatChannelBits(qt, 5, 6, 5));
        else if (!path.endsWith(QLatin1String("topdown.bmp")))
            EXPECT_EQ(picture, qt);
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
        const QImage picture = forms::LoadPicture(path);
        if (harmlessDensity(path))
            EXPECT_EQ(picture, qtReading(path));
        else
            EXPECT_TRUE(picture.isNull());
        // Catches a loader that labours over an absurd size before giving up. For the density
        // files the time includes Qt's own reading, as the clock is read after the comparison.
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

// Either outcome passes, as long as the call returns and an accepted picture keeps to the pixel
// limit. Without a corpus the loop has no rounds and the test passes rather than skips.
TEST(PictureLoader, QuestionableCorpusFilesLoadOrAreRefusedWithoutHarm)
{
    for (const QString& path : corpus("q")) {
        SCOPED_TRACE(path.toStdString());
        const QImage picture = forms::LoadPicture(path);
        if (!picture.isNull())
            EXPECT_LE(qint64(picture.width()) * picture.height(), forms::MaxPicturePixels);
    }
}

TEST(PictureLoader, TrueColourRowsLandUprightInEitherRowOrder)
{
    const QImage pattern = testsupport::PatternImage(13, 7, 5);  // odd width: padded rows
    const QByteArray bottomUp = bmpBytes(pattern);
    EXPECT_EQ(forms::DecodeBmp(bottomUp), pattern);

    // A negative height at byte 22 marks rows stored from the top down. The sign alone would turn
    // the picture over, so the loop also reverses the rows, each with its padding byte: row 0
    // takes the old row 6. The same picture must come out.
    QByteArray topDown = bottomUp;
    const qint32 negative = -7;
    std::memcpy(topDown.data() + 22, &negative, 4);
    const int stride = 40;  // 13 * 3 rounded up to 4 bytes
    const int offset = 54;
    for (int row = 0; row < 7; ++row)
        std::memcpy(topDown.data() + offset + row * stride, bottomUp.constData() + offset + (6 - row) * stride, stride);
    EXPECT_EQ(forms::DecodeBmp(topDown), pattern);

    // The counterpart without padding: 32 pixels of 3 bytes make 96, already a multiple of 4.
    const QImage wide = testsupport::PatternImage(32, 3, 9);
    EXPECT_EQ(forms::DecodeBmp(bmpBytes(wide.convertToFormat(QImage::Format_RGB32))), wide);
}

// Rows are decoded several pixels at a time: every width ends them whole.
TEST(PictureLoader, TrueColourRowsOfEveryWidthDecodeWhole)
{
    // Twelve widths meet each padding three times: 1, 2, 3 and 4 pixels leave 1, 2, 3 and 0 bytes
    // to fill. The second row shows a wrong step from row to row, which a single row would hide.
    for (int width = 1; width <= 12; ++width) {
        const QImage pattern = testsupport::PatternImage(width, 2, width);
        EXPECT_EQ(forms::DecodeBmp(bmpBytes(pattern)), pattern) << width;
    }
}

TEST(PictureLoader, DamagedCardFilesAreRefused)
{
    // 400 pixels take 1200 bytes and need no padding, so the very last byte belongs to a pixel.
    // The file has 54 + 240 * 1200 = 288054 bytes.
    const QByteArray good = bmpBytes(testsupport::PatternImage(400, 240, 1));
    // Without this check the refusals below would prove nothing: a decoder that refuses everything
    // would pass them.
    ASSERT_FALSE(forms::DecodeBmp(good).isNull());
    struct Case {
        const char* what;
        int offset;
        qint32 value;
    };
    // The offset names the header field that the value replaces. Moving the pixel data from 54 to
    // 4096 asks for 4096 + 288000 = 292096 bytes, more than the file has.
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
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        EXPECT_TRUE(forms::DecodeBmp(bytes).isNull()) << c.what;
    }
    // Three cuts: inside the last pixel, inside the 54 bytes of headers, and right after the
    // signature, where not even the size fields can be read.
    EXPECT_TRUE(forms::DecodeBmp(good.left(good.size() - 1)).isNull());
    EXPECT_TRUE(forms::DecodeBmp(good.left(30)).isNull());
    EXPECT_TRUE(forms::DecodeBmp(QByteArray("BM")).isNull());
}

TEST(PictureLoader, FilesThatAreNoPicturesGiveNothing)
{
    TempFolder folder;
    folder.write(QStringLiteral("text.bmp"), "just some words");
    folder.write(QStringLiteral("empty.bmp"), QByteArray());
    // A folder may bear a picture's name, so finding that the path exists is not enough to go on.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.bmp")));
    for (const char* name : {"text.bmp", "empty.bmp", "folder.bmp", "missing.bmp"})
        EXPECT_TRUE(forms::LoadPicture(folder.file(QLatin1String(name))).isNull()) << name;

    // The format is named because save would otherwise take it from the .bmp suffix. The loader
    // has to go by the content, not the name.
    ASSERT_TRUE(testsupport::PatternImage(5, 4, 1).save(folder.file(QStringLiteral("png.bmp")), "PNG"));
    EXPECT_EQ(forms::LoadPicture(folder.file(QStringLiteral("png.bmp"))).size(), QSize(5, 4));
}

TEST(PictureLoader, HarmlessHeaderQuirksStillLoad)
{
    const QImage pattern = testsupport::PatternImage(13, 7, 4);  // rows of 39 bytes padded to 40
    const QByteArray good = bmpBytes(pattern);
    struct Case {
        const char* what;
        int offset;
        qint32 value;
    };
    // The file has 54 + 7 * 40 = 334 bytes. Its two size fields may be slightly over, too small or
    // zero, because the dimensions already tell how many bytes the rows need.
    const Case quirks[] = {
        {"file size a few bytes over", 2, qint32(good.size() + 3)},
        {"file size far under", 2, 54},
        {"image size a few bytes over", 34, 7 * 40 + 2},
        {"image size zero", 34, 0},
        {"outrageous horizontal density", 38, 30000000},
        {"negative vertical density", 42, -1},
    };
    for (const Case& c : quirks) {
        QByteArray bytes = good;
        put32(bytes, c.offset, quint32(c.value));
        EXPECT_EQ(forms::DecodeBmp(bytes), pattern) << c.what;
    }
    EXPECT_EQ(forms::DecodeBmp(good.left(good.size() - 1)), pattern) << "last row's padding missing";

    // The same two fields are refused once they claim 4096 bytes too many. Where between a few
    // bytes and 4096 the limit lies is left open here.
    const Case damage[] = {
        {"file size far over", 2, qint32(good.size() + 4096)},
        {"image size far over", 34, 7 * 40 + 4096},
    };
    for (const Case& c : damage) {
        QByteArray bytes = good;
        put32(bytes, c.offset, quint32(c.value));
        EXPECT_TRUE(forms::DecodeBmp(bytes).isNull()) << c.what;
    }
    // The last row keeps 38 of its 40 bytes, while 13 pixels need 39.
    EXPECT_TRUE(forms::DecodeBmp(good.left(good.size() - 2)).isNull()) << "last pixel cut short";
}

TEST(PictureLoader, NarrowChannelsWidenByRepeatingTheirBits)
{
    const quint32 red555 = 0x7C00, green555 = 0x03E0, blue555 = 0x001F;
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<QRgb> expected;
    };
    // In the first case's third pixel red 16 gives 128 | 4 = 132, green 1 gives 8 and blue 30
    // gives 240 | 7 = 247. In the ten-bit case 0x200 and 0x1FF lose their two low bits and give
    // 128 and 127. Pixels equal to a mask light one channel fully, so exchanged masks would show.
    const Case cases[] = {
        {"555 without masks",
         directColourBmp(16, 0, {}, {0x7FFF, 0x0000, 16 << 10 | 1 << 5 | 30}),
         {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(132, 8, 247)}},
        {"555 as bit fields",
         directColourBmp(16, 3, {red555, green555, blue555}, {red555, green555, blue555}),
         {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}},
        {"565",
         directColourBmp(16, 3, {0xF800, 0x07E0, 0x001F}, {0xFFFF, 32 << 5, 31 << 11 | 1}),
         {qRgb(255, 255, 255), qRgb(0, 130, 0), qRgb(255, 0, 8)}},
        {"ten bits a channel keep their top eight",
         directColourBmp(32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, {0x3FFFFFFF, 0x200u << 20 | 0x1FF}),
         {qRgb(255, 255, 255), qRgb(128, 0, 127)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage picture = forms::DecodeBmp(c.bytes);
        // Stops before the loop if the width differs, since the loop indexes expected by the
        // picture's own width.
        ASSERT_EQ(picture.size(), QSize(int(c.expected.size()), 1));
        for (int x = 0; x < picture.width(); ++x)
            EXPECT_EQ(picture.pixel(x, 0), c.expected[size_t(x)]) << "pixel " << x;
    }
}

TEST(PictureLoader, AlphaChannelIsIgnoredAndColoursShow)
{
    // The top bytes 00, 80 and FF would make pixels clear, half clear and solid if they were taken
    // as alpha. The same pixels go through a file that declares an alpha mask and one that does
    // not.
    const std::vector<quint32> pixels{0x00FF0000, 0x0000FF00, 0x800000FF, 0xFF123456};
    const std::vector<QRgb> colours{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0x12, 0x34, 0x56)};
    const QByteArray withAlphaMask =
        directColourBmp(32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, pixels, 124);
    const QByteArray plain = directColourBmp(32, 0, {}, pixels);
    for (const QByteArray& bytes : {withAlphaMask, plain}) {
        const QImage picture = forms::DecodeBmp(bytes);
        ASSERT_EQ(picture.format(), QImage::Format_RGB32);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(picture.pixel(x, 0), colours[size_t(x)]) << "pixel " << x;
    }
}

TEST(PictureLoader, ReaderReusesItsMemoryButNeverAPictureStillInUse)
{
    TempFolder folder;
    testsupport::SaveBmp(testsupport::PatternImage(64, 32, 1), folder.file(QStringLiteral("a.bmp")));
    testsupport::SaveBmp(testsupport::PatternImage(64, 32, 2), folder.file(QStringLiteral("b.bmp")));
    testsupport::SaveBmp(testsupport::PatternImage(32, 64, 3), folder.file(QStringLiteral("c.bmp")));
    forms::PictureReader reader;

    // Keeps the address alone, not a QImage: a copy would share the pixels and count as a picture
    // still in use, and the next read could not write into the same memory.
    const uchar* memory = reader.Read(folder.file(QStringLiteral("a.bmp"))).constBits();
    // A reference to the reader's own picture, so it changes with later reads, as the comparison
    // with pattern 1 further down shows.
    const QImage& picture = reader.Read(folder.file(QStringLiteral("b.bmp")));
    EXPECT_EQ(picture.constBits(), memory);
    EXPECT_EQ(picture, testsupport::PatternImage(64, 32, 2));

    // This copy shares the pixels, so the next read has to leave them alone and put its picture
    // elsewhere.
    const QImage stillShown = picture;
    reader.Read(folder.file(QStringLiteral("a.bmp")));
    EXPECT_EQ(stillShown, testsupport::PatternImage(64, 32, 2));
    EXPECT_EQ(picture, testsupport::PatternImage(64, 32, 1));

    // 32 by 64 has as many pixels as 64 by 32, so a reader that judged its memory by size alone
    // would keep the wrong shape.
    EXPECT_EQ(reader.Read(folder.file(QStringLiteral("c.bmp"))), testsupport::PatternImage(32, 64, 3));
    EXPECT_TRUE(reader.Read(folder.file(QStringLiteral("missing.bmp"))).isNull());
}

// The file is read every time, but only a change in its bytes costs a decoding: an
// unchanged file hands out the very picture of the last read, even one still in use.
TEST(PictureLoader, ReaderDecodesAFileAgainOnlyWhenItsBytesChanged)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("page.bmp"));
    const QImage first = testsupport::PatternImage(300, 200, 1);  // larger than one read chunk
    testsupport::SaveBmp(first, path);
    forms::PictureReader reader;

    const QImage shown = reader.Read(path);
    EXPECT_EQ(reader.Read(path).constBits(), shown.constBits());

    // setPixel detaches the copy, so first keeps its old pixel. Changing a pixel at the file's end
    // catches a comparison that stops after the first chunk.
    QImage lastPixelChanged = first;
    lastPixelChanged.setPixel(299, 0, qRgb(1, 2, 3));  // the top row is the file's last
    testsupport::SaveBmp(lastPixelChanged, path);
    EXPECT_EQ(reader.Read(path), lastPixelChanged);
    EXPECT_EQ(shown, first);

    const QByteArray whole = folder.read(QStringLiteral("page.bmp"));
    folder.write(QStringLiteral("page.bmp"), whole.left(whole.size() / 2));
    EXPECT_TRUE(reader.Read(path).isNull());
    QFile::remove(path);
    EXPECT_TRUE(reader.Read(path).isNull());
    // These are the bytes of the last good read, but two failures lie between. The picture must
    // come back, not the null result of the failed reads.
    folder.write(QStringLiteral("page.bmp"), whole);
    EXPECT_EQ(reader.Read(path), lastPixelChanged);
}
