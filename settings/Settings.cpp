/*
 * Moves the window's settings between the form, the session and an .ini file. LoadSettings lets
 * settings::Read push window values straight into the form and session choices into a temporary
 * session, then records the outcome in settings.afterReading. SaveSettings compares a fresh
 * snapshot with that record, so stored text that reading could not take goes back unchanged as
 * long as its value has not moved. A file that was unreadable or too large is marked in
 * settings.leftAlone, which warnSettingsSkipped turns into a message box.
 */
#include "app/Form1.h"

#include "core/common/Constants.h"
#include "core/common/FailureReason.h"
#include "core/common/Files.h"
#include "core/common/Log.h"
#include "core/common/SafeWrite.h"
#include "core/common/VersionTag.h"
#include "core/settings/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>

using settings::Key;

settings::Snapshot Form1::settingsSnapshot() const
{
    // LoadSettings and SaveSettings both build their values from this snapshot, which keeps them
    // comparable: toWriteBack tests them for equality key by key.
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
    s.driveSd = session.DriveIndex();
    s.sd3ds = session.SourceMode();
    s.sdPath = session.Folder();
    s.bmpUse1 = session.Pages().page1;
    s.bmpUse2 = session.Pages().page2;
    s.qrText = session.Memo();
    return s;
}

namespace {

qint32 WholeTwips(double twips)
{
    // A cast alone would cut the fraction: 99.7 becomes 100 here, not 99. In the default rounding
    // mode halves go to the even neighbour, so 2.5 gives 2.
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

// Only a value that differs is assigned: an assignment raises the control's change handling,
// which writes the same value back and so changes nothing.
void Form1::showSession()
{
    driveSD->setEnabled(session.FromDrive());
    txtSDPATH->setEnabled(!session.FromDrive());
    cmdSDPATH->setEnabled(!session.FromDrive());
    if (driveSD->ListIndex() != session.DriveIndex())
        driveSD->setListIndex(session.DriveIndex());
    if (chk3DSSD->Value() != session.SourceMode())
        chk3DSSD->setValue(session.SourceMode());
    if (txtSDPATH->text() != session.Folder())
        txtSDPATH->setText(session.Folder());
    if (chkBMPUse[0]->Value() != session.Pages().page1)
        chkBMPUse[0]->setValue(session.Pages().page1);
    if (chkBMPUse[1]->Value() != session.Pages().page2)
        chkBMPUse[1]->setValue(session.Pages().page2);
    if (txtQRText->Text() != session.Memo())
        txtQRText->setText(session.Memo());
}

void Form1::applyWindowSetting(Key key, double value)
{
    // Keys other than the window's and the log setting fall to default and change nothing. The two
    // int settings are cut toward zero, so 2.9 becomes 2.
    switch (key) {
    case Key::WindowX: setLeft(value); return;
    case Key::WindowY: setTop(value); return;
    case Key::WindowW: setWidth(value); return;
    case Key::WindowH: setHeight(value); return;
    case Key::WindowMode: setWindowState(static_cast<int>(value)); return;
    case Key::LogSave: intLogSave = static_cast<int>(value); return;
    default: return;
    }
}

namespace {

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

QString Form1::SettingsPath() const
{
    // Folder and name are joined without a separator, so settingsFolder has to end in one. Only
    // the last suffix is dropped: a.b.exe gets a.b.ini.
    return appPaths.settingsFolder + QFileInfo(exePath).completeBaseName() + QStringLiteral(".ini");
}

bool Form1::LoadSettings()
{
    // Reset first, so that an early return below cannot leave lines of an earlier reading to be
    // written back.
    settings.kept = {};
    settings.leftAlone = SettingsState::LeftAlone::No;
    const QString path = SettingsPath();
    // Only a regular file: a pipe or a device could block the start or never end.
    std::error_code error;
    // The error_code overload reports instead of throwing. A missing file ends here with leftAlone
    // still No, unlike one that cannot be opened.
    if (!std::filesystem::is_regular_file(ToFsPath(path), error))
        return false;
    // Opened here, so that the system's reason for a failure is at hand.
    const int fd = ::open(ToFsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // Copied before anything is logged, since logging may make system calls that change errno.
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
        // Read as one change: the folder of a line is taken in the source its file ends with.
        core::Session read;
        // Starts from the present choices, so one that the file does not mention keeps its value
        // when read is handed back.
        read.setChoices(session);
        settings::Target target{read, driveSD->ListCount(), [this](Key key, double value) { applyWindowSetting(key, value); },
                                [this](const QString& text) { platform.messages.MsgBox(text, forms::vbOKOnly, ProgramTitle()); },
                                [this] { takeNormalBounds(); }};
        settings::LineReader reader(file);
        const settings::Reading reading = settings::Read(reader, target);
        if (reading.stoppedAt)
            LogRefusedLine(path, reading.stoppedAt, reading.refused);
        settings.kept = reading.kept;
        session.setChoices(read);
        // A refused line makes the result false, yet the lines before it stay applied.
        applied = reading.stoppedAt == 0;
    }
    // Must follow the window changes and session.setChoices: this is the baseline for toWriteBack,
    // and one taken earlier would make untouched values look changed.
    settings.afterReading = settings::ValuesToWrite(settingsSnapshot());
    // Checked after the lines were applied, so the form keeps them although the result is false.
    // EIO gives the message box a system error number to explain.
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
    // This flag alone stops the write; leftAlone is not consulted here.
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
    // The size limit is the program's own, so this box carries no system reason. Any other state,
    // No included, falls through to the second box.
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
