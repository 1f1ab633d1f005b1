// Arbitrary bytes through the settings file reader: the line splitting in chunks of many
// sizes, the classification of every line and the reading of its value as a number; and
// a line written back as a text value must read back unchanged.
//
// The first input byte chooses the reader's chunk size; the rest is the file.
#include "core/settings/SettingsFile.h"

#include <QBuffer>
#include <QList>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The lines as a plain walk over the whole input gives them: they end at CR or CR LF, or
// at LF in an input without any CR.
QList<QByteArray> SplitWhole(const QByteArray& bytes)
{
    const char end = bytes.contains('\r') ? '\r' : '\n';
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != end)
            continue;
        lines << bytes.sliced(start, i - start);
        if (end == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << bytes.sliced(start);
    return lines;
}

QList<QByteArray> ReadLines(QByteArray bytes, qsizetype chunk)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    settings::LineReader reader(device, chunk);
    QList<QByteArray> lines;
    for (QByteArray line; reader.next(line);)
        lines << line;
    return lines;
}

void CheckLine(const QString& text)
{
    const settings::Line line = settings::ClassifyLine(text);
    if (line.kind == settings::Line::Setting || line.kind == settings::Line::Message) {
        Require(!line.value.isEmpty());
        Require(!std::isnan(settings::ReadNumber(line.value)));
        const std::optional<int> integer = settings::ReadInteger(line.value);
        Require(!integer || (*integer >= -32768 && *integer <= 32767));
    }
}

// A folder text holding this line is written and read back whole.
void CheckWrittenBack(const QString& text)
{
    settings::Values values;
    values[static_cast<int>(settings::Key::SdPath)] = text;
    const QList<QByteArray> lines = ReadLines(settings::FileBytes(QStringLiteral("Mosaiko Version 0.0.2"), values), 4096);
    Require(lines.size() == 14);
    const settings::Line line = settings::ClassifyLine(QString::fromLocal8Bit(lines[9]));
    if (text.isEmpty()) {
        Require(line.kind == settings::Line::Skip);
        return;
    }
    Require(line.kind == settings::Line::Setting && line.key == settings::Key::SdPath && line.value == text);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype chunk = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QList<QByteArray> lines = ReadLines(bytes, chunk);
    Require(lines == SplitWhole(bytes));
    for (const QByteArray& line : lines)
        CheckLine(QString::fromLocal8Bit(line));
    // Writing a whole file per line would slow every run down; the first line will do.
    if (!lines.isEmpty())
        CheckWrittenBack(QString::fromLocal8Bit(lines.first()));
    return 0;
}
