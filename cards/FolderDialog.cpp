#include "cards/FolderDialog.h"

#include "app/Form1.h"
#include "forms/FileDialogs.h"

namespace modFolderDlg {

QString BrowseForFolder(forms::FolderDialog& dialog, QWidget* owner, const QString& prompt, const DlgPaths& paths)
{
    return dialog.BrowseForFolder(owner, prompt, paths.strFolderDlg).remove(QChar(0));
}

}
