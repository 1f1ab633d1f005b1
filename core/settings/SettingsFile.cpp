#include "core/settings/SettingsFile.h"

#include <QIODevice>
#include <QStringDecoder>

#include <cmath>
#include <locale.h>
#include <stdlib.h>
#include <string>

namespace settings {

namespace {

constexpr std::array<QLatin1StringView, KeyCount> KeyNames{
    QLatin1StringView("window_x"),  QLatin1StringView("window_y"),    QLatin1StringView("window_w"),
    QLatin1StringView("window_h"),  QLatin1StringView("window_mode"), QLatin1StringView("logsave"),
    QLatin1StringView("drivesd"),   QLatin1StringView("3dssdcard"),   QLatin1StringView("sdpath"),
    QLatin1StringView("bmpuse1"),   QLatin1StringView("bmpuse2"),     QLatin1StringView("qrtext"),
};

// In the default rounding mode nearbyint takes halves to the even neighbour.
double RoundHalfEven(double value)
{
    return std::nearbyint(value);
}

// Keys match in any letter case; only ASCII letters have a case here.
bool StartsWithLower(QStringView text, QLatin1StringView lower)
{
    if (text.size() < lower.size())
        return false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        if (c != lower[i].unicode())
            return false;
    }
    return true;
}

bool EqualsLower(QStringView text, QLatin1StringView lower)
{
    return text.size() == lower.size() && StartsWithLower(text, lower);
}

// Walks a value from left to right, passing over blanks, tabs and line feeds.
class Cursor {
public:
    explicit Cursor(QStringView text) : m_text(text) { skipBlanks(); }
    char16_t peek() const { return m_pos < m_text.size() ? m_text[m_pos].unicode() : u'\0'; }
    void advance()
    {
        ++m_pos;
        skipBlanks();
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t' || m_text[m_pos] == u'\n'))
            ++m_pos;
    }
    QStringView m_text;
    qsizetype m_pos = 0;
};

bool IsDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int DigitValue(char16_t c, int base)
{
    int value = -1;
    if (IsDecimalDigit(c))
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

double ReadRadix(Cursor& in, int base)
{
    double value = 0;
    for (int digit; (digit = DigitValue(in.peek(), base)) >= 0; in.advance())
        value = value * base + digit;
    return value;
}

// Appends the decimal digits under the cursor; false when there were none.
bool TakeDigits(Cursor& in, std::string& text)
{
    bool any = false;
    for (; IsDecimalDigit(in.peek()); in.advance()) {
        text += static_cast<char>(in.peek());
        any = true;
    }
    return any;
}

void TakeSign(Cursor& in, std::string& text)
{
    if (in.peek() == u'+' || in.peek() == u'-') {
        text += static_cast<char>(in.peek());
        in.advance();
    }
}

double ParseDecimal(const std::string& text)
{
    // The reader must not follow the user's locale, whose decimal point may be ",".
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

double ReadDecimal(Cursor& in)
{
    std::string text;
    TakeSign(in, text);
    bool digits = TakeDigits(in, text);
    if (in.peek() == u'.') {
        text += '.';
        in.advance();
        digits = TakeDigits(in, text) || digits;
    }
    if (!digits)
        return 0;
    const char16_t marker = in.peek();
    if (marker == u'e' || marker == u'E' || marker == u'd' || marker == u'D') {
        in.advance();
        std::string exponent = "e";
        TakeSign(in, exponent);
        if (TakeDigits(in, exponent))
            text += exponent;
    }
    return ParseDecimal(text);
}

}

bool IsIntegerKey(Key key)
{
    switch (key) {
    case Key::WindowMode:
    case Key::LogSave:
    case Key::DriveSd:
    case Key::Sd3ds:
    case Key::BmpUse1:
    case Key::BmpUse2:
        return true;
    default:
        return false;
    }
}

QString TwipsText(double twips)
{
    return QString::number(static_cast<qint64>(RoundHalfEven(twips)));
}

Values ValuesToWrite(const Snapshot& s)
{
    const bool normal = s.windowState == 0;
    const double left = RoundHalfEven(normal ? s.left : s.normalLeft);
    const double top = RoundHalfEven(normal ? s.top : s.normalTop);
    Values values;
    auto set = [&values](Key key, const QString& text) { values[static_cast<int>(key)] = text; };
    set(Key::WindowX, TwipsText(left < -299 ? 0 : left));
    set(Key::WindowY, TwipsText(top < -290 ? 0 : top));
    set(Key::WindowW, TwipsText(normal ? s.width : s.normalWidth));
    set(Key::WindowH, TwipsText(normal ? s.height : s.normalHeight));
    set(Key::WindowMode, QString::number(s.windowState == 2 ? 2 : 0));
    set(Key::LogSave, QString::number(s.logSave));
    set(Key::DriveSd, QString::number(s.driveSd));
    set(Key::Sd3ds, QString::number(s.sd3ds));
    set(Key::SdPath, s.sdPath);
    set(Key::BmpUse1, QString::number(s.bmpUse1));
    set(Key::BmpUse2, QString::number(s.bmpUse2));
    set(Key::QrText, QString(s.qrText).replace(QStringLiteral("\r\n"), QStringLiteral("\t")));
    return values;
}

namespace {

// The line as far as reading takes it: MaxLineBytes, cut before a UTF-8 character that
// does not fit whole.
QByteArray CutToWhatIsRead(QByteArray line)
{
    if (line.size() <= MaxLineBytes)
        return line;
    qsizetype end = MaxLineBytes;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
        --end;
    line.truncate(end);
    return line;
}

}

QLatin1StringView KeyName(Key key)
{
    return KeyNames[static_cast<int>(key)];
}

QByteArray FileBytes(const QString& versionTag, const Values& values, const Verbatim& verbatim)
{
    const QByteArray comment = (QStringLiteral(";---") + versionTag + QStringLiteral(" 設定ファイル\r\n")).toLocal8Bit();
    QByteArray bytes = comment;
    for (int i = 0; i < KeyCount; ++i) {
        const QByteArray key = QByteArray(KeyNames[i].data(), KeyNames[i].size()) + '=';
        bytes += verbatim[i] ? key + *verbatim[i] : CutToWhatIsRead(key + values[i].toLocal8Bit());
        bytes += "\r\n";
    }
    bytes += comment;
    return bytes;
}

double ReadNumber(QStringView text)
{
    Cursor in(text);
    if (in.peek() != u'&')
        return ReadDecimal(in);
    in.advance();
    const char16_t radix = in.peek();
    in.advance();
    if (radix == u'h' || radix == u'H')
        return ReadRadix(in, 16);
    if (radix == u'o' || radix == u'O')
        return ReadRadix(in, 8);
    return 0;
}

std::optional<int> ReadInteger(QStringView text)
{
    const double rounded = RoundHalfEven(ReadNumber(text));
    if (!(rounded >= -32768 && rounded <= 32767))
        return std::nullopt;
    return static_cast<int>(rounded);
}

Line ClassifyLine(const QString& line)
{
    enum Prefix { Window, LogSave, DriveSd, Sd3ds, SdPath, BmpUse, QrText, IniValue, Ini, None };
    static constexpr std::array<QLatin1StringView, None> prefixes{
        QLatin1StringView("window_"), QLatin1StringView("logsave="), QLatin1StringView("drivesd="),
        QLatin1StringView("3dssdcard="), QLatin1StringView("sdpath="), QLatin1StringView("bmpuse"),
        QLatin1StringView("qrtext="), QLatin1StringView("ini="), QLatin1StringView("ini"),
    };
    if (line.startsWith(u';'))
        return {};
    int prefix = Window;
    while (prefix < None && !StartsWithLower(line, prefixes[prefix]))
        ++prefix;
    if (prefix == None)
        return {};
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {Line::Malformed, Key::WindowX, QString()};
    if (equals == line.size() - 1)
        return {};
    // The key behind a general prefix runs up to and including the first "=".
    const QStringView key = QStringView(line).sliced(prefixes[prefix].size(), equals + 1 - prefixes[prefix].size());
    const QString value = line.sliced(equals + 1);
    auto setting = [&value](Key k) { return Line{Line::Setting, k, value}; };
    switch (prefix) {
    case Window:
        if (EqualsLower(key, QLatin1StringView("x=")))
            return setting(Key::WindowX);
        if (EqualsLower(key, QLatin1StringView("y=")))
            return setting(Key::WindowY);
        if (EqualsLower(key, QLatin1StringView("w=")))
            return setting(Key::WindowW);
        if (EqualsLower(key, QLatin1StringView("h=")))
            return setting(Key::WindowH);
        if (EqualsLower(key, QLatin1StringView("mode=")))
            return setting(Key::WindowMode);
        return {};
    case LogSave: return setting(Key::LogSave);
    case DriveSd: return setting(Key::DriveSd);
    case Sd3ds: return setting(Key::Sd3ds);
    case SdPath: return setting(Key::SdPath);
    case BmpUse:
        if (EqualsLower(key, QLatin1StringView("1=")))
            return setting(Key::BmpUse1);
        if (EqualsLower(key, QLatin1StringView("2=")))
            return setting(Key::BmpUse2);
        return {};
    case QrText: return setting(Key::QrText);
    case IniValue: return {Line::Message, Key::WindowX, value};
    case Ini:
        if (key == u"\?\?\?=")
            return {Line::Message, Key::WindowX, value};
        return {};
    }
    return {};
}

LineReader::LineReader(QIODevice& device, qsizetype chunkSize)
    : m_device(device), m_chunkSize(std::max<qsizetype>(1, chunkSize))
{
}

bool LineReader::next(QByteArray& line)
{
    if (!m_lineEnd)
        chooseLineEnd();
    line.clear();
    m_cut = false;
    bool any = false;
    for (;;) {
        if (m_pos == m_buffer.size() && !fill())
            return any;  // the last line needs no end
        any = true;
        const qsizetype end = m_buffer.indexOf(m_lineEnd, m_pos);
        if (end < 0) {
            keep(line, m_buffer.size());
            continue;
        }
        keep(line, end);
        m_pos = end + 1;
        if (m_lineEnd == '\n')
            return true;
        // Whether an LF follows a CR decides where the next line begins.
        if (m_pos == m_buffer.size())
            fill();
        if (m_pos < m_buffer.size() && m_buffer[m_pos] == '\n')
            ++m_pos;
        return true;
    }
}

// Lines end at LF only where the device holds no CR at all, which is known for certain
// once a CR turns up or the device has ended: until then everything read is held, no more
// than MaxFileBytes. A file written here has its first CR within its first line.
void LineReader::chooseLineEnd()
{
    qsizetype searched = 0;
    while (m_buffer.indexOf('\r', searched) < 0) {
        searched = m_buffer.size();
        if (!fill()) {
            m_lineEnd = '\n';
            return;
        }
    }
    m_lineEnd = '\r';
}

// Takes the buffer up to end into the line, as far as the line may grow.
void LineReader::keep(QByteArray& line, qsizetype end)
{
    const qsizetype room = MaxLineBytes - line.size();
    const qsizetype length = end - m_pos;
    line.append(m_buffer.constData() + m_pos, std::min(room, length));
    m_cut = m_cut || length > room;
    m_pos = end;
}

bool LineReader::fill()
{
    if (m_atEnd)
        return false;
    const QByteArray chunk = m_device.read(std::min<qint64>(m_chunkSize, m_unread));
    m_unread -= chunk.size();
    if (chunk.isEmpty()) {
        m_atEnd = true;
        return false;
    }
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    m_buffer += chunk;
    return true;
}

namespace {

// A cut line may end inside a character: that part is dropped, not counted as a fault.
LineText Decode(const char* encoding, const QByteArray& line, bool cut)
{
    QStringDecoder decoder(encoding, cut ? QStringConverter::Flag::Default : QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return {QString::fromUtf8(line), false};
    QString text = decoder(line);
    // Some converters mark what they cannot read with SUB rather than U+FFFD.
    if (decoder.hasError())
        text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    return {text, !decoder.hasError()};
}

}

LineText DecodeLine(const QByteArray& line, bool cut)
{
    LineText utf8 = Decode("UTF-8", line, cut);
    if (utf8.clean)
        return utf8;
    return Decode("windows-31j", line, cut);
}

}

namespace settings {

namespace {

// Whether the window takes the integer: a drive index within the list; a check value or a
// window state of 0, 1 or 2; any log flag.
bool TakesInteger(Key key, int value, int driveCount)
{
    switch (key) {
    case Key::LogSave: return true;
    case Key::DriveSd: return value >= 0 && value < driveCount;
    default: return value >= 0 && value <= 2;
    }
}

void ApplyInteger(Key key, int value, Target& target)
{
    switch (key) {
    case Key::DriveSd: target.session.setDriveIndex(value); return;
    case Key::Sd3ds: target.session.setSourceMode(value); return;
    case Key::BmpUse1: target.session.setPage1(value); return;
    case Key::BmpUse2: target.session.setPage2(value); return;
    default:
        if (target.window)
            target.window(key, value);
        return;
    }
}

// The stored bytes of a line's value: the key in front of its first "=" is plain ASCII in
// every encoding read here.
QByteArray StoredValue(const QByteArray& line)
{
    return line.sliced(line.indexOf('=') + 1);
}

// Keeps the values behind the line at which reading stopped. A value that would stop the
// next reading again is not kept: the value reading left stands in its place.
void KeepUnreadValues(Verbatim& kept, int driveCount, LineReader& reader)
{
    QByteArray bytes;
    while (reader.next(bytes)) {
        const LineText text = DecodeLine(bytes, reader.cut());
        const Line line = ClassifyLine(text.text);
        if (line.kind != Line::Setting)
            continue;
        std::optional<QByteArray>& value = kept[static_cast<int>(line.key)];
        if (!Accepts(line, driveCount))
            value.reset();
        else
            value = text.clean ? line.value.toLocal8Bit() : StoredValue(bytes);
    }
}

}

bool Accepts(const Line& line, int driveCount)
{
    if (line.kind == Line::Malformed)
        return false;
    if (line.kind != Line::Setting || !IsIntegerKey(line.key))
        return true;
    const std::optional<int> number = ReadInteger(line.value);
    return number && TakesInteger(line.key, *number, driveCount);
}

bool ApplyLine(const Line& line, Target& target)
{
    if (line.kind == Line::Setting && line.key == Key::WindowMode && ReadInteger(line.value) && target.normalBounds)
        target.normalBounds();
    if (!Accepts(line, target.driveCount))
        return false;
    if (line.kind == Line::Message && target.message)
        target.message(line.value);
    if (line.kind != Line::Setting)
        return true;
    if (IsIntegerKey(line.key))
        ApplyInteger(line.key, *ReadInteger(line.value), target);
    else if (line.key == Key::SdPath)
        target.session.setFolder(line.value);
    else if (line.key == Key::QrText)
        target.session.setMemo(QString(line.value).replace(QLatin1Char('\t'), QStringLiteral("\r\n")));
    else if (target.window)
        target.window(line.key, ReadNumber(line.value));
    return true;
}

Reading Read(LineReader& reader, Target& target)
{
    Reading reading;
    QByteArray bytes;
    int number = 0;
    while (reader.next(bytes)) {
        ++number;
        const LineText text = DecodeLine(bytes, reader.cut());
        const Line line = ClassifyLine(text.text);
        if (!ApplyLine(line, target)) {
            reading.stoppedAt = number;
            reading.refused = line;
            KeepUnreadValues(reading.kept, target.driveCount, reader);
            return reading;
        }
        // Text that could not be read is taken as read, but written back only as it stood.
        const bool textValue = line.key == Key::SdPath || line.key == Key::QrText;
        if (line.kind == Line::Setting && textValue) {
            std::optional<QByteArray>& kept = reading.kept[static_cast<int>(line.key)];
            kept = text.clean ? std::nullopt : std::optional(StoredValue(bytes));
        }
    }
    return reading;
}

void TakeKept(const Verbatim& kept, Target& target)
{
    for (int i = 0; i < KeyCount; ++i) {
        if (!kept[i])
            continue;
        const QByteArray line = QByteArray(KeyNames[i].data(), KeyNames[i].size()) + '=' + *kept[i];
        ApplyLine(ClassifyLine(DecodeLine(line, false).text), target);
    }
}

}
