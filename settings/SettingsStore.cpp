/*
 * Reads the settings file into a session and a window, and writes it back from a snapshot. Load
 * tests and opens the file, read applies its lines, and the window's snapshot taken afterwards
 * becomes the baseline in m_state. Save compares new values with that baseline to decide which
 * stored bytes go back untouched. Save does not check LeftAlone, so a caller has to ask before
 * saving.
 */
#include "settings/SettingsStore.h"

#include "core/Session.h"
#include "core/common/Constants.h"
#include "core/common/FailureReason.h"
#include "core/common/Files.h"
#include "core/common/Log.h"
#include "core/common/SafeWrite.h"
#include "core/common/VersionTag.h"
#include "forms/MessageBoxes.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>

namespace settings {

namespace {

// A failure box's text with the system's reason below it, where there is one.
QString WithReason(const QString& text, int error)
{
    const QString reason = FailureReasonLine(error);
    return reason.isEmpty() ? text : text + Constants::CRLF + reason;
}

// Names the line that stopped reading, never its value: the memo is the user's own text.
void LogRefusedLine(const QString& path, int number, const Line& line)
{
    if (line.kind == Line::Malformed)
        qCWarning(lcFiles).noquote() << "settings file" << path << "line" << number << "has a known key but no \"=\"";
    else
        qCWarning(lcFiles).noquote() << "settings file" << path << "line" << number << "holds a value of"
                                     << KeyName(line.key) << "that the window refuses";
}

}

// Only a reference to messages is kept, so it must outlive the store.
SettingsStore::SettingsStore(QString path, forms::MessageBoxes& messages) : m_path(std::move(path)), m_messages(messages)
{
}

bool SettingsStore::Load(core::Session& session, SettingsWindow& window)
{
    // Without this reset, a second Load that returns early could let Save put back lines from the
    // first reading.
    m_state.kept = {};
    m_state.leftAlone = SettingsState::LeftAlone::No;
    // Only a regular file: a pipe or a device could block the start or never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(ToFsPath(m_path), error))
        return false;
    // Opened here, so that the system's reason for a failure is at hand.
    const int fd = ::open(ToFsPath(m_path).c_str(), O_RDONLY | O_CLOEXEC);
    QFile file;
    // A negative descriptor skips file.open, so errno is still the one from ::open. Once file.open
    // succeeds, AutoCloseHandle makes QFile close the descriptor on every way out.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        m_state.error = errno;
        qCWarning(lcFiles).nospace().noquote()
            << "cannot open the settings file " << m_path << ": " << SystemErrorText(m_state.error);
        m_state.leftAlone = SettingsState::LeftAlone::Unreadable;
        return false;
    }
    if (file.size() > MaxFileBytes) {
        qCWarning(lcFiles).noquote() << "settings file" << m_path << "holds" << file.size()
                                     << "bytes, more than one written here; it is left as it is";
        m_state.leftAlone = SettingsState::LeftAlone::TooLarge;
        return false;
    }
    const bool applied = read(file, session, window);
    // Taken after read has handed the choices to the session, and even when reading broke off, so
    // the baseline matches what the window really holds.
    m_state.afterReading = ValuesToWrite(window.SettingsSnapshot());
    // A read error is looked at only after lines were applied; they stay in the window while the
    // file is marked Unreadable.
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcFiles).nospace().noquote() << "cannot read the settings file " << m_path << ": " << file.errorString();
        m_state.error = EIO;
        m_state.leftAlone = SettingsState::LeftAlone::Unreadable;
        return false;
    }
    return applied;
}

// Read as one change: the folder of a line is taken in the source its file ends with.
bool SettingsStore::read(QFile& file, core::Session& session, SettingsWindow& window)
{
    // Has to be paired with EndReading; a return added between the two must call it as well.
    window.BeginReading();
    core::Session read;
    read.setChoices(session);
    // Window settings take effect at once through the callback, while session choices wait in read
    // until setChoices below.
    Target target{read, window.DriveCount(), [&window](Key key, double value) { window.ApplyWindowSetting(key, value); },
                  [this](const QString& text) { m_messages.MsgBox(text, forms::vbOKOnly, ProgramTitle()); },
                  [&window] { window.TakeNormalBounds(); }};
    LineReader reader(file);
    const Reading reading = Read(reader, target);
    if (reading.stoppedAt)
        LogRefusedLine(m_path, reading.stoppedAt, reading.refused);
    m_state.kept = reading.kept;
    session.setChoices(read);
    window.EndReading();
    return reading.stoppedAt == 0;
}

void SettingsStore::Save(const Snapshot& snapshot)
{
    // The same values feed the file and the comparison: a memo that could not be read as text goes
    // back as its old bytes while it still equals the baseline, and is replaced once the user
    // edits it.
    const Values values = ValuesToWrite(snapshot);
    const QByteArray bytes = FileBytes(VersionTag(), values, m_state.toWriteBack(values));
    // A failed write leaves the previous file whole.
    if (SafeWrite::WriteFile(m_path, bytes))
        return;
    m_state.error = SafeWrite::LastError();
    m_messages.MsgBox(WithReason(QStringLiteral("設定ファイルを作成できません。"), m_state.error), forms::vbExclamation,
                      QStringLiteral("設定ファイル作成エラー - ") + ProgramTitle());
}

void SettingsStore::WarnSkipped()
{
    if (m_state.leftAlone == SettingsState::LeftAlone::TooLarge) {
        m_messages.MsgBox(QStringLiteral("設定ファイルが大きすぎるため読み込めません(1 MB まで)。\r\n"
                                         "設定ファイルはそのまま残し、このまま終了しても保存しません。"),
                          forms::vbExclamation, QStringLiteral("設定ファイル読み込みエラー - ") + ProgramTitle());
        return;
    }
    m_messages.MsgBox(
        WithReason(QStringLiteral("設定ファイルを作成できません。\r\n設定ファイルの作成をスキップします。"), m_state.error),
        forms::vbExclamation, QStringLiteral("設定ファイル作成エラー - ") + ProgramTitle());
}

}
