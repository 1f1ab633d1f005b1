#pragma once
#include "core/settings/SettingsFile.h"
#include "settings/SettingsState.h"

#include <QString>

class QFile;

namespace core {
class Session;
}
namespace forms {
class MessageBoxes;
}

namespace settings {

// What reading and writing the settings file need of the window, beside the session.
class SettingsWindow {
public:
    // The entries of the drive list, against which a stored drive index is judged.
    virtual int DriveCount() const = 0;
    // A stored window position, size or state, or the log setting.
    virtual void ApplyWindowSetting(Key key, double value) = 0;
    // The window's present bounds become its remembered normal bounds.
    virtual void TakeNormalBounds() = 0;
    // Everything the file keeps, as the window and the session hold it now.
    virtual Snapshot SettingsSnapshot() const = 0;
    // The changes of one reading are drawn once, when it ends.
    virtual void BeginReading() = 0;
    virtual void EndReading() = 0;

protected:
    ~SettingsWindow() = default;
};

// The settings file beside the program: read into the session and the window at start,
// written from them at the end; what the user did not change is written back as stored.
class SettingsStore {
public:
    SettingsStore(QString path, forms::MessageBoxes& messages);
    const QString& Path() const { return m_path; }

    // True when every line was taken; false when the file is missing, is no regular file,
    // cannot be read whole, or reading stopped at a line the window refuses.
    bool Load(core::Session& session, SettingsWindow& window);
    // Writes the file afresh; a failure leaves the previous file whole and tells the user.
    void Save(const Snapshot& snapshot);
    // The last reading found a file that is not one to write over.
    bool LeftAlone() const { return m_state.leftAlone != SettingsState::LeftAlone::No; }
    // Tells the user that the file is left as it is for this run, and why.
    void WarnSkipped();

private:
    bool read(QFile& file, core::Session& session, SettingsWindow& window);

    const QString m_path;
    forms::MessageBoxes& m_messages;
    SettingsState m_state;
};

}
