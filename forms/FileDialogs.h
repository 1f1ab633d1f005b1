#pragma once
#include <QString>

class QWidget;
class QWindow;

namespace forms {

// Folder picker: opens at startFolder, accepts only folders, returns an absolute path or "".
class FolderDialog {
public:
    virtual ~FolderDialog() = default;
    virtual QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder) = 0;
};

// Save dialog: filter is pairs of (description, pattern), each text followed by one NUL.
// Returns the name exactly as chosen (no extension added, no overwrite question) or "".
class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    virtual QString GetSaveFileName(QWidget* owner, const QString& filter, const QString& initialFolder,
                                    const QString& initialName, const QString& title) = 0;
};

// Qt's own dialogs, each shown in a dialog process of the program (forms/DialogProcess.h),
// so that a volume that does not answer never holds up the window.
class QtFolderDialog : public FolderDialog {
public:
    QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder) override;
};

class QtSaveDialog : public SaveDialog {
public:
    QString GetSaveFileName(QWidget* owner, const QString& filter, const QString& initialFolder,
                            const QString& initialName, const QString& title) override;
};

// The dialogs themselves, shown in this process over owner (a window of this process, of
// another one, or none): what a dialog process shows.
QString ChooseFolder(QWindow* owner, const QString& prompt, const QString& startFolder);
QString ChooseSaveName(QWindow* owner, const QString& filter, const QString& initialFolder,
                       const QString& initialName, const QString& title);

// The dialog process's whole work: shows the dialog the window asked for, hands back what
// was chosen and ends the process.
[[noreturn]] void ServeFileDialog();

}
