#include "app/Form1.h"

#include "common/Constants.h"
#include "common/FailureReason.h"
#include "common/Files.h"
#include "common/Log.h"
#include "common/SafeWrite.h"
#include "common/VersionTag.h"
#include "settings/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>

using settings::Key;

settings::Snapshot Form1::settingsSnapshot() const
{
    settings::Snapshot s;
    s.left = Left();
    s.top = Top();
    s.width = Width();
    s.height = Height();
    s.normalLeft = lngNormalLeft;
    s.normalTop = lngNormalTop;
    s.normalWidth = lngNormalWidth;
    s.normalHeight = lngNormalHeight;
    s.windowState = WindowState();
    s.logSave = intLogSave;
    s.driveSd = driveSD->ListIndex();
    s.sd3ds = chk3DSSD->Value();
    s.sdPath = txtSDPATH->text();
    s.bmpUse1 = chkBMPUse[0]->Value();
    s.bmpUse2 = chkBMPUse[1]->Value();
    s.qrText = txtQRText->Text();
    return s;
}

namespace {

qint32 WholeTwips(double twips)
{
    return static_cast<qint32>(std::nearbyint(twips));
}

}

void Form1::takeNormalBounds()
{
    lngNormalLeft = WholeTwips(Left());
    lngNormalTop = WholeTwips(Top());
    lngNormalWidth = WholeTwips(Width());
    lngNormalHeight = WholeTwips(Height());
}

// Applies an integer setting; false when it is out of range or the window refuses it.
bool Form1::applyInteger(Key key, const QString& value)
{
    const std::optional<int> number = settings::ReadInteger(value);
    if (!number)
        return false;
    switch (key) {
    case Key::WindowMode:
        takeNormalBounds();
        return setWindowState(*number);
    case Key::LogSave:
        intLogSave = *number;
        return true;
    case Key::DriveSd: return driveSD->setListIndex(*number);
    case Key::Sd3ds: return chk3DSSD->setValue(*number);
    case Key::BmpUse1: return chkBMPUse[0]->setValue(*number);
    case Key::BmpUse2: return chkBMPUse[1]->setValue(*number);
    default: return false;
    }
}

// Each value goes through the control's own change handling, as a user's change would.
bool Form1::applySetting(Key key, const QString& value)
{
    switch (key) {
    case Key::WindowX: setLeft(settings::ReadNumber(value)); return true;
    case Key::WindowY: setTop(settings::ReadNumber(value)); return true;
    case Key::WindowW: setWidth(settings::ReadNumber(value)); return true;
    case Key::WindowH: setHeight(settings::ReadNumber(value)); return true;
    case Key::SdPath: txtSDPATH->setText(value); return true;
    case Key::QrText: txtQRText->setText(QString(value).replace(QLatin1Char('\t'), QStringLiteral("\r\n"))); return true;
    default: return applyInteger(key, value);
    }
}

bool Form1::applyLine(const settings::Line& line)
{
    switch (line.kind) {
    case settings::Line::Skip: return true;
    case settings::Line::Malformed: return false;
    case settings::Line::Message:
        platform.messages.MsgBox(line.value, forms::vbOKOnly, ProgramTitle());
        return true;
    case settings::Line::Setting: return applySetting(line.key, line.value);
    }
    return false;
}

namespace {

// Whether reading the value back would succeed, judged without applying it.
bool WouldAccept(int driveCount, Key key, const QString& value)
{
    if (!settings::IsIntegerKey(key))
        return true;
    const std::optional<int> number = settings::ReadInteger(value);
    if (!number)
        return false;
    switch (key) {
    case Key::LogSave: return true;
    case Key::DriveSd: return *number >= 0 && *number < driveCount;
    default: return *number >= 0 && *number <= 2;
    }
}

// The stored bytes of a line's value: the key in front of its first "=" is plain ASCII in
// every encoding read here.
QByteArray StoredValue(const QByteArray& line)
{
    return line.sliced(line.indexOf('=') + 1);
}

// Keeps the values behind the line at which reading stopped. A value that would stop the
// next reading again is not kept: the write that follows gives the window's own value.
void KeepUnreadValues(settings::Verbatim& kept, int driveCount, settings::LineReader& reader)
{
    QByteArray bytes;
    while (reader.next(bytes)) {
        const settings::LineText text = settings::DecodeLine(bytes, reader.cut());
        const settings::Line line = settings::ClassifyLine(text.text);
        if (line.kind != settings::Line::Setting)
            continue;
        std::optional<QByteArray>& value = kept[static_cast<int>(line.key)];
        if (!WouldAccept(driveCount, line.key, line.value))
            value.reset();
        else
            value = text.clean ? line.value.toLocal8Bit() : StoredValue(bytes);
    }
}

// A failure box's text with the system's reason below it, where there is one.
QString WithReason(const QString& text, int error)
{
    const QString reason = FailureReasonLine(error);
    return reason.isEmpty() ? text : text + Constants::CRLF + reason;
}

// Names the line that stopped reading, never its value: the memo is the user's own text.
void LogRefusedLine(const QString& path, int number, const settings::Line& line)
{
    if (line.kind == settings::Line::Malformed)
        qCWarning(lcFiles).noquote() << "settings file" << path << "line" << number << "has a known key but no \"=\"";
    else
        qCWarning(lcFiles).noquote() << "settings file" << path << "line" << number << "holds a value of"
                                     << settings::KeyName(line.key) << "that the window refuses";
}

}

// Applies the lines until one fails; false then, with the lines behind it kept unread.
bool Form1::applyLines(settings::LineReader& reader, const QString& path)
{
    QByteArray bytes;
    int number = 0;
    while (reader.next(bytes)) {
        ++number;
        const settings::LineText text = settings::DecodeLine(bytes, reader.cut());
        const settings::Line line = settings::ClassifyLine(text.text);
        if (!applyLine(line)) {
            LogRefusedLine(path, number, line);
            KeepUnreadValues(settings.kept, driveSD->ListCount(), reader);
            return false;
        }
        // Text that could not be read is shown as read, but written back only as it stood.
        const bool textValue = line.key == Key::SdPath || line.key == Key::QrText;
        if (line.kind == settings::Line::Setting && textValue) {
            std::optional<QByteArray>& kept = settings.kept[static_cast<int>(line.key)];
            kept = text.clean ? std::nullopt : std::optional(StoredValue(bytes));
        }
    }
    return true;
}

QString Form1::SettingsPath() const
{
    return appPaths.settingsFolder + QFileInfo(exePath).completeBaseName() + QStringLiteral(".ini");
}

bool Form1::LoadSettings()
{
    settings.kept = {};
    settings.leftAlone = SettingsState::LeftAlone::No;
    const QString path = SettingsPath();
    // Only a regular file: a pipe or a device could block the start or never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(ToFsPath(path), error))
        return false;
    // Opened here, so that the system's reason for a failure is at hand.
    const int fd = ::open(ToFsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        settings.error = errno;
        qCWarning(lcFiles).nospace().noquote()
            << "cannot open the settings file " << path << ": " << SystemErrorText(settings.error);
        settings.leftAlone = SettingsState::LeftAlone::Unreadable;
        return false;
    }
    if (file.size() > settings::MaxFileBytes) {
        qCWarning(lcFiles).noquote() << "settings file" << path << "holds" << file.size()
                                     << "bytes, more than one written here; it is left as it is";
        settings.leftAlone = SettingsState::LeftAlone::TooLarge;
        return false;
    }
    bool applied = false;
    {
        // The controls that the lines change refresh the preview once, at the end.
        const RefreshBatch::Scope batch(refreshBatch, [this] { RefreshPreview(); });
        settings::LineReader reader(file);
        applied = applyLines(reader, path);
    }
    settings.afterReading = settings::ValuesToWrite(settingsSnapshot());
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcFiles).nospace().noquote()
            << "cannot read the settings file " << path << ": " << file.errorString();
        settings.error = EIO;
        settings.leftAlone = SettingsState::LeftAlone::Unreadable;
        return false;
    }
    return applied;
}

void Form1::SaveSettings()
{
    if (intIniSkip == 1)
        return;
    const settings::Values values = settings::ValuesToWrite(settingsSnapshot());
    const QByteArray bytes = settings::FileBytes(VersionTag(), values, settings.toWriteBack(values));
    // A failed write leaves the previous file whole.
    if (SafeWrite::WriteFile(SettingsPath(), bytes))
        return;
    settings.error = SafeWrite::LastError();
    platform.messages.MsgBox(WithReason(QStringLiteral("設定ファイルを作成できません。"), settings.error),
                             forms::vbExclamation, QStringLiteral("設定ファイル作成エラー - ") + ProgramTitle());
}

void Form1::warnSettingsSkipped()
{
    if (settings.leftAlone == SettingsState::LeftAlone::TooLarge) {
        platform.messages.MsgBox(QStringLiteral("設定ファイルが大きすぎるため読み込めません(1 MB まで)。\r\n"
                                                "設定ファイルはそのまま残し、このまま終了しても保存しません。"),
                                 forms::vbExclamation,
                                 QStringLiteral("設定ファイル読み込みエラー - ") + ProgramTitle());
        return;
    }
    platform.messages.MsgBox(
        WithReason(QStringLiteral("設定ファイルを作成できません。\r\n設定ファイルの作成をスキップします。"),
                   settings.error),
        forms::vbExclamation, QStringLiteral("設定ファイル作成エラー - ") + ProgramTitle());
}
