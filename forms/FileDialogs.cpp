/*
 * Holds both ends of showing a file dialog in a process of its own. In the asking program,
 * BrowseForFolder and GetSaveFileName pack their arguments into a string list that begins with the
 * kind of dialog, and wait for the text that comes back. In the dialog process, ServeFileDialog
 * reads the list by position and runs ChooseFolder or ChooseSaveName. The order and number of
 * strings must therefore match on both sides.
 */
#include "forms/FileDialogs.h"

#include "forms/DialogProcess.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWindow>

namespace forms {

namespace {

const QString FolderRequest = QStringLiteral("folder");
const QString SaveRequest = QStringLiteral("save");

// Keeps the dialog above the asking window, as a dialog of that window would be.
void showOver(QFileDialog& dialog, QWindow* owner)
{
    if (!owner)
        return;
    // windowHandle() is null until the dialog has a native window, and winId() creates one. This
    // comes before exec() so that the dialog is already tied to its owner when it appears.
    dialog.winId();
    dialog.windowHandle()->setTransientParent(owner);
}

// "desc\0pattern\0desc\0pattern\0" into Qt's "desc (pattern);;desc (pattern)". The
// descriptions are shown as given; "*.*" means every file, as Qt's "*" does.
QStringList qtFilters(const QString& filter)
{
    const QStringList parts = filter.split(QChar(0), Qt::SkipEmptyParts);
    QStringList filters;
    // "Text\0*.txt;*.log\0All\0*.*\0" splits into four parts and gives "Text (*.txt *.log)" and
    // "All (*)". A last description without a pattern is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Both texts go into one arg() call, so a "%2" inside a description is not taken for a
        // placeholder.
        filters << QStringLiteral("%1 (%2)").arg(parts[i], pattern.replace(';', ' '));
    }
    return filters;
}

// A save dialog that insists that the chosen folder exists.
class SaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && !QFileInfo(chosen.first()).absoluteDir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QFileInfo(chosen.first()).absolutePath() +
                                     QStringLiteral("\nフォルダーが存在しません。フォルダー名を確認してください。"));
            // Returning without the base accept() keeps the dialog open for another try. For
            // "/a/b/c.txt" the folder checked is "/a/b"; the file itself need not exist.
            return;
        }
        QFileDialog::accept();
    }
};

}

QString QtFolderDialog::BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder)
{
    return ShowInDialogProcess(owner, {FolderRequest, prompt, startFolder});
}

QString QtSaveDialog::GetSaveFileName(QWidget* owner, const QString& filter, const QString& initialFolder,
                                      const QString& initialName, const QString& title)
{
    return ShowInDialogProcess(owner, {SaveRequest, filter, initialFolder, initialName, title});
}

QString ChooseFolder(QWindow* owner, const QString& prompt, const QString& startFolder)
{
    // The prompt becomes the window title, which is a single line, so its line breaks turn into
    // spaces.
    QFileDialog dialog(nullptr, QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral(" ")), startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    showOver(dialog, owner);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir(dialog.selectedFiles().first()).absolutePath();
}

QString ChooseSaveName(QWindow* owner, const QString& filter, const QString& initialFolder,
                       const QString& initialName, const QString& title)
{
    SaveFileDialog dialog(nullptr, title, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog |
                      QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtFilters(filter));
    dialog.selectFile(initialName);
    showOver(dialog, owner);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void ServeFileDialog()
{
    ServeDialogRequest([](const QStringList& request, QWindow* owner) {
        // value(0) gives an empty string for an empty list, and the size is checked before the
        // other strings are indexed. A request that matches neither form is answered with "", the
        // same as a cancelled dialog.
        if (request.value(0) == FolderRequest && request.size() == 3)
            return ChooseFolder(owner, request[1], request[2]);
        if (request.value(0) == SaveRequest && request.size() == 5)
            return ChooseSaveName(owner, request[1], request[2], request[3], request[4]);
        return QString();
    });
}

}
