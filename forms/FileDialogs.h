#pragma once
#include <QString>

class QWidget;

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

class QtFolderDialog : public FolderDialog {
public:
    QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder) override;
};

class QtSaveDialog : public SaveDialog {
public:
    QString GetSaveFileName(QWidget* owner, const QString& filter, const QString& initialFolder,
                            const QString& initialName, const QString& title) override;
};

}
