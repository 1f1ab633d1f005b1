/*
 * Checks how settings travel between text and values: numbers read leniently, window and memo
 * values prepared for writing, and lines cut out of a device. ReadLines drives LineReader with
 * chosen chunk sizes, so that a line end can fall on a chunk border. The last test closes the
 * circle: FileBytes writes overlong values, and LineReader, DecodeLine and ClassifyLine must take
 * them back without loss beyond the writer's own shortening. MaxLineBytes and MaxFileBytes are the
 * limits both directions share.
 */
#include "core/settings/SettingsFile.h"
#include "tests/support/Version.h"

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace settings;

// Reading stops at the first character that does not fit and keeps what came before: 1.2.3 gives
// 1.2, and 1e without digits gives 1. Blanks, tabs and line feeds are passed over even inside a
// number, so "1 e - 2" is 0.01. A sign before & gives 0. A zero mantissa stays 0 under a huge
// exponent, while 1e400 becomes infinity.
TEST(NumberReader, ReadsLeniently)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char16_t* text;
        double expected;
    } cases[] = {
        {u"", 0},           {u"abc", 0},        {u"12abc", 12},      {u" 1 2\t3\n4", 1234},
        {u"-5", -5},        {u"- 5", -5},       {u"+7", 7},          {u"--5", 0},
        {u"1.5", 1.5},      {u".5", 0.5},       {u"5.", 5},          {u".", 0},
        {u"1.2.3", 1.2},    {u"1e3", 1000},     {u"1D3", 1000},      {u"2.5E-1", 0.25},
        {u"1 e - 2", 0.01}, {u"1e", 1},         {u"1e+", 1},         {u"1,5", 1},
        {u"&HFF", 255},     {u"&hff", 255},     {u"& H 1 0", 16},    {u"&O17", 15},
        {u"&o8", 0},        {u"&H", 0},         {u"&Z1", 0},         {u"-&H10", 0},
        {u"１２", 0},       {u"1e400", inf},    {u"-1e400", -inf},   {u"1e-400", 0},
        {u"0e99999999999999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadNumber(QStringView(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

// The range is judged after rounding: 32767.5 goes to the even 32768 and yields no value, while
// -32768.5 goes to -32768 and is kept. &HFFFF is 65535 and does not wrap to -1. Text without a
// number is 0, not a missing value.
TEST(NumberReader, IntegersRoundHalfToEvenWithinSixteenBits)
{
    const struct {
        const char16_t* text;
        std::optional<int> expected;
    } cases[] = {
        {u"2.5", 2},          {u"3.5", 4},           {u"-2.5", -2},          {u"0.5", 0},
        {u"32767", 32767},    {u"32768", {}},        {u"32767.5", {}},       {u"-32768", -32768},
        {u"-32768.5", -32768}, {u"-32769", {}},      {u"1e400", {}},         {u"&H7FFF", 32767},
        {u"&HFFFF", {}},      {u"junk", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadInteger(QStringView(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

// A left edge of -299 is kept and -300 is written as 0; for the top the last value kept is -290.
// -299.5 would round to the even -300 and is written as 0 as well. Halves go to the even
// neighbour, 12702.5 to 12702 and 12703.5 to 12704, and -0.5 is written without a minus sign.
TEST(SettingsWriter, GeometryBoundsAndRounding)
{
    const struct {
        double left, top, width;
        const char *x, *y, *w;
    } cases[] = {
        {-300, -291, 100, "0", "0", "100"},
        {-299, -290, 100, "-299", "-290", "100"},
        {-299.5, 0, 12702.5, "0", "0", "12702"},
        {-298.5, -0.5, 12703.5, "-298", "0", "12704"},
        {480000, 360000, 1, "480000", "360000", "1"},
    };
    for (const auto& c : cases) {
        Snapshot s;
        s.left = c.left;
        s.top = c.top;
        s.width = c.width;
        const Values v = ValuesToWrite(s);
        EXPECT_EQ(v[int(Key::WindowX)], QLatin1String(c.x)) << c.left;
        EXPECT_EQ(v[int(Key::WindowY)], QLatin1String(c.y)) << c.top;
        EXPECT_EQ(v[int(Key::WindowW)], QLatin1String(c.w)) << c.width;
    }
}

TEST(SettingsWriter, OutsideTheNormalStateTheNormalBoundsAreWritten)
{
    Snapshot s;
    s.left = 1;
    s.top = 2;
    s.width = 3;
    s.height = 4;
    // Below the bound for the left edge, so the normal position passes the same check and is
    // written as 0.
    s.normalLeft = -600;
    s.normalTop = 20;
    s.normalWidth = 30;
    s.normalHeight = 40;
    // State 1 is written as mode 0, so it does not come back from the file; state 2 is kept.
    for (const auto& [state, mode] : {std::pair{1, "0"}, std::pair{2, "2"}}) {
        s.windowState = state;
        const Values v = ValuesToWrite(s);
        EXPECT_EQ(v[int(Key::WindowX)], u"0");
        EXPECT_EQ(v[int(Key::WindowY)], u"20");
        EXPECT_EQ(v[int(Key::WindowW)], u"30");
        EXPECT_EQ(v[int(Key::WindowH)], u"40");
        EXPECT_EQ(v[int(Key::WindowMode)], QLatin1String(mode));
    }
}

TEST(SettingsWriter, MemoLineBreaksBecomeTabs)
{
    Snapshot s;
    // Each CR LF pair becomes one tab, which keeps the memo on a single line of the file. A tab
    // already in the text stays and can afterwards not be told from a break.
    s.qrText = QStringLiteral("一\r\n\r\n二\tx\r\n");
    EXPECT_EQ(ValuesToWrite(s)[int(Key::QrText)], QStringLiteral("一\t\t二\tx\t"));
}

namespace {

QList<QByteArray> ReadLines(const QByteArray& bytes, qsizetype chunk)
{
    // QBuffer works on the array it is given by pointer, so this copy has to outlive the device.
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    LineReader reader(device, chunk);
    QList<QByteArray> lines;
    for (QByteArray line; reader.next(line);)
        lines << line;
    return lines;
}

}

TEST(LineReader, LinesEndAtCrOrCrLfAndKeepALoneLf)
{
    // An end of line at the end of the input adds no empty line: "a" and "a\r\n" both give one
    // line.
    const struct {
        QByteArray input;
        QList<QByteArray> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r", {"a"}},
        {"a\rb", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\nb\r\n", {"a\nb"}},
        {"a\r\n\nb", {"a", "\nb"}},
        {"\r\n\r\n", {"", ""}},
        {"\n\r", {"\n"}},
        {"x\r\nyy\rzzz\r\n\r", {"x", "yy", "zzz", ""}},
    };
    for (const auto& c : cases) {
        // With chunks of one byte a CR and its LF arrive in separate reads, so the reader has to
        // remember the CR to swallow the LF.
        for (qsizetype chunk : {1, 2, 3, 65536})
            EXPECT_EQ(ReadLines(c.input, chunk), c.lines) << c.input.toPercentEncoding().toStdString() << " chunk " << chunk;
    }
}

TEST(LineReader, LongLinesAcrossManyChunksAreCut)
{
    const QByteArray longLine(300000, 'x');
    // Too long, exactly at the limit, and too long again without a line end. The middle line shows
    // that reaching the limit is not yet a cut, and that the rest of the first line was dropped
    // instead of being returned as a line of its own.
    QByteArray bytes = longLine + "\r\n" + longLine.first(MaxLineBytes) + "\r\n" + longLine;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    LineReader reader(device, 4096);
    QByteArray line;
    for (bool cut : {true, false, true}) {
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(line, longLine.first(MaxLineBytes));
        EXPECT_EQ(reader.cut(), cut);
    }
    EXPECT_FALSE(reader.next(line));
}

TEST(LineReader, WithoutAnyCrLinesEndAtLf)
{
    const struct {
        QByteArray input;
        QList<QByteArray> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\n", {""}},
        {"a\n\n\nb\n", {"a", "", "", "b"}},
        {"qrtext=x\ty\nsdpath=/z/", {"qrtext=x\ty", "sdpath=/z/"}},
    };
    for (const auto& c : cases) {
        for (qsizetype chunk : {1, 2, 3, 65536})
            EXPECT_EQ(ReadLines(c.input, chunk), c.lines) << c.input.toPercentEncoding().toStdString() << " chunk " << chunk;
    }
}

// One CR anywhere, however late, and the file is read by the CR rules: its LFs stay in
// the lines.
TEST(LineReader, OneCrAnywhereKeepsLoneLfsInTheirLines)
{
    // The 200000 bytes exceed 3 * 65536 = 196608. The CR behind them must be known before the
    // first line is handed out, since it makes all of them one line, cut to MaxLineBytes.
    const QByteArray lfLines = QByteArray("bmpuse1=1\n").repeated(20000);  // beyond three chunks
    const struct {
        QByteArray input;
        QList<QByteArray> lines;
    } cases[] = {
        {"a\nb\r\nc\nd", {"a\nb", "c\nd"}},
        {"a\nb\n\r", {"a\nb\n"}},
        {"a\nb\rc\n", {"a\nb", "c\n"}},
        {lfLines + "\r\nx\ny", {lfLines.first(MaxLineBytes), "x\ny"}},
    };
    for (const auto& c : cases) {
        for (qsizetype chunk : {1, 7, 65536})
            EXPECT_EQ(ReadLines(c.input, chunk), c.lines) << c.input.left(40).toPercentEncoding().toStdString() << " chunk " << chunk;
    }
}

TEST(LineReader, ReadsNoMoreThanTheLargestFileWrittenHere)
{
    for (const QByteArray end : {QByteArray("\r\n"), QByteArray("\n")}) {
        // The division plus one gives more than MaxFileBytes of ordinary lines: a limit of 100 and
        // lines of 11 bytes would give 10 lines, 110 bytes. So "beyond" starts past the limit.
        QByteArray bytes = ("bmpuse1=1" + end).repeated(MaxFileBytes / (9 + end.size()) + 1) + "beyond" + end;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        LineReader reader(device);
        QByteArray line;
        while (reader.next(line))
            EXPECT_NE(line, "beyond");
        // The position shows that reading went right up to the limit and no further.
        EXPECT_EQ(device.pos(), MaxFileBytes);
    }
}

TEST(SettingsWriter, LongValuesAreWrittenAsFarAsTheyAreRead)
{
    Values values;
    // 100000 characters of three UTF-8 bytes each, far more than a line may hold.
    for (QString& value : values)
        value = QStringLiteral("あ").repeated(100000);
    const QByteArray bytes = FileBytes(testsupport::ExpectedVersionTag(), values);
    // Even a file of nothing but the longest values is taken as one written here.
    EXPECT_LE(bytes.size(), MaxFileBytes);
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    LineReader reader(device);
    QByteArray line;
    // The first line carries the version tag; the values follow in the order of their keys.
    ASSERT_TRUE(reader.next(line));
    for (int i = 0; i < KeyCount; ++i) {
        ASSERT_TRUE(reader.next(line));
        EXPECT_FALSE(reader.cut());
        const LineText text = DecodeLine(line, false);
        // Shortening in the middle of a three-byte character would leave bytes that do not decode
        // cleanly.
        EXPECT_TRUE(text.clean);
        const Line read = ClassifyLine(text.text);
        EXPECT_EQ(int(read.key), i);
        // The room behind the equals sign, divided into whole characters: 100 bytes would hold 33
        // and leave one unused. It varies with the length of the key.
        EXPECT_EQ(read.value, QStringLiteral("あ").repeated((MaxLineBytes - line.indexOf('=') - 1) / 3));
    }
}
