#pragma once
#include "core/Session.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

class QIODevice;

// The rules of the settings file, one set for the window and the command line: the lines
// it holds, how a line read back is understood and taken into the session, how its numbers
// are read, and what stands after a reading that stopped.
namespace settings {

// The settings in the order in which they are written.
enum class Key { WindowX, WindowY, WindowW, WindowH, WindowMode, LogSave, DriveSd, Sd3ds, SdPath, BmpUse1, BmpUse2, QrText };
inline constexpr int KeyCount = 12;

// The text behind each key's "=", indexed by Key.
using Values = std::array<QString, KeyCount>;

// The key's name in the file, without its "=".
QLatin1StringView KeyName(Key key);

// Whether the key's value is read as an integer (rounded, within -32768..32767).
bool IsIntegerKey(Key key);

// What is written for the window and its controls. While the window is not in its
// normal state its geometry is written from the remembered normal bounds.
struct Snapshot {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double normalLeft = 0;
    double normalTop = 0;
    double normalWidth = 0;
    double normalHeight = 0;
    int windowState = 0;  // 0 normal, 1 minimized, 2 maximized
    int logSave = 1;
    int driveSd = 0;
    int sd3ds = 1;
    QString sdPath;
    int bmpUse1 = 0;
    int bmpUse2 = 0;
    QString qrText;  // lines separated by CR LF
};

// A number of twips as written: rounded to a whole twip, halves to the even neighbour.
QString TwipsText(double twips);
Values ValuesToWrite(const Snapshot& snapshot);
// Values written byte for byte as they were stored, indexed by Key; they stand in for the
// values of the same keys.
using Verbatim = std::array<std::optional<QByteArray>, KeyCount>;
// The fourteen lines, each ending in CR LF, in the system's 8-bit encoding.
QByteArray FileBytes(const QString& versionTag, const Values& values, const Verbatim& verbatim = {});

// The lenient number reader: blanks, tabs and line feeds anywhere are passed over; an
// optional sign, digits, "." and digits, an exponent with E or D; "&H" hexadecimal and
// "&O" octal integers. Reading stops at the first character that does not fit; no number
// reads as 0. Beyond the range of a double it gives an infinity, below it 0.
double ReadNumber(QStringView text);
// The number rounded half to even; empty outside -32768..32767.
std::optional<int> ReadInteger(QStringView text);

// One line as the reader understands it.
struct Line {
    enum Kind {
        Skip,       // comment, empty value, unknown key or no known prefix
        Malformed,  // a known prefix without any "="
        Setting,    // key and value
        Message,    // "ini=" or "ini???=": the value is shown
    };
    Kind kind = Skip;
    Key key = Key::WindowX;
    QString value;
};
Line ClassifyLine(const QString& line);

// What is kept of one line, and so of one value: its first 64 KiB. A real memo or folder
// is far shorter; the rest of a longer line is passed over unread, so that a hostile file
// costs bounded memory and time. A value is written cut there too, so that what is
// written is what the next reading gives.
inline constexpr qsizetype MaxLineBytes = 64 * 1024;

// The largest file taken as one written here. Fourteen lines of at most MaxLineBytes
// each stay below 1 MiB; a larger file is something else and is neither read nor
// written over.
inline constexpr qint64 MaxFileBytes = 1024 * 1024;

// Reads the lines of a device: a line ends at CR or at CR LF, a lone LF stays in the
// line, and the last line needs no end. A device that holds no CR at all (a file saved by
// an editor that ends lines with LF alone) has its lines end at LF instead. Reads no more
// than the first MaxFileBytes of the device, and holds no more than that.
class LineReader {
public:
    explicit LineReader(QIODevice& device, qsizetype chunkSize = 64 * 1024);
    // The next line without its end; false at the end of the device.
    bool next(QByteArray& line);
    // Whether the line last returned was longer than MaxLineBytes and was cut.
    bool cut() const { return m_cut; }

private:
    void chooseLineEnd();
    bool fill();
    void keep(QByteArray& line, qsizetype end);

    QIODevice& m_device;
    const qsizetype m_chunkSize;
    qint64 m_unread = MaxFileBytes;
    char m_lineEnd = 0;  // CR or LF once the first line is asked for
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_cut = false;
};

// A line as text. Not clean when its bytes are valid text neither in UTF-8 nor in
// Shift-JIS: the text then holds replacement characters where they were.
struct LineText {
    QString text;
    bool clean = true;
};

// A line as text: UTF-8 where it is valid UTF-8, else Shift-JIS (code page 932), in
// which a Japanese Windows system writes the file. Read line by line, so that a file
// holding both (an old line kept as it stood beside lines written here) reads whole.
// cut: the line was cut, so an incomplete character at its end is no fault.
LineText DecodeLine(const QByteArray& line, bool cut);

// Where reading puts what it takes: the user's choices into the session, the window's own
// lines to the window. A reader without a window leaves the two functions empty.
struct Target {
    core::Session& session;
    // The entries of the drive list: a drive index outside it is refused.
    int driveCount = 0;
    // window_x, window_y, window_w and window_h as numbers; window_mode and logsave as
    // integers the window takes.
    std::function<void(Key, double)> window;
    // The value of an "ini=" or "ini???=" line, to be shown.
    std::function<void(const QString&)> message;
    // A window_mode line with a whole number stores the window's normal bounds before its state
    // is taken or refused.
    std::function<void()> normalBounds;
};

// Whether reading takes the line: false for a malformed line, an integer out of range, and a
// value the window refuses (a drive index outside the list, a check value or a window state
// other than 0, 1 or 2).
bool Accepts(const Line& line, int driveCount);
// Applies a line that reading takes, the memo with each TAB as CR LF; false, with nothing
// applied, where reading stops.
bool ApplyLine(const Line& line, Target& target);

// How a reading of the lines ended.
struct Reading {
    // The number (from 1) of the line at which reading stopped, and the line; 0 when every
    // line was taken.
    int stoppedAt = 0;
    Line refused;
    // Values to write back as they were stored: those behind the line at which reading
    // stopped that a reading takes (never applied), and text that could not be read as text.
    Verbatim kept;
};
// Applies the lines in their order until one is refused.
Reading Read(LineReader& reader, Target& target);

// What the start-up's retry leaves after a reading that stopped: the file written afresh,
// with the kept values in place of the session's, and read again. The refused line is gone,
// and the values behind it are taken.
void TakeKept(const Verbatim& kept, Target& target);

}
