#pragma once
#include <QString>

class QWidget;
namespace forms {
class FolderDialog;
}

namespace modFolderDlg {

// The folder prompt of the "..." button: what to choose, with where the game keeps it on
// a mounted SD card.
QString FolderPrompt();

// Shows the folder picker opening at startFolder; the chosen folder, or "" when the user
// cancels.
QString BrowseForFolder(forms::FolderDialog& dialog, QWidget* owner, const QString& prompt, const QString& startFolder);

}

// The folder field's text across the source modes: in SD-card mode the chosen drive's game
// folder; back in folder mode, the folder the user had there before (typed, chosen or read
// from the settings), or the drive's folder when there was none.
class SourceFolderText {
public:
    // The text the field shows now, given the mode, what it shows and the drive's folder.
    QString resolve(bool driveMode, const QString& shown, const QString& driveFolder);

private:
    bool m_driveFolderShown = false;
    QString m_driveFolder;
    QString m_userFolder;
};
