#include "cards/FolderDialog.h"

#include "app/Form1.h"
#include "common/Constants.h"
#include "forms/FileDialogs.h"

namespace modFolderDlg {

QString FolderPrompt()
{
    return QStringLiteral("ギルドカードが存在するフォルダの指定。") + Constants::CRLF +
           QStringLiteral("通常は/media/(ユーザー名)/(SDカード名)/private/Nintendo 3DS/app/ASJJ/");
}

QString BrowseForFolder(forms::FolderDialog& dialog, QWidget* owner, const QString& prompt, const DlgPaths& paths)
{
    return dialog.BrowseForFolder(owner, prompt, paths.strFolderDlg).remove(QChar(0));
}

}

QString SourceFolderText::resolve(bool driveMode, const QString& shown, const QString& driveFolder)
{
    if (driveMode) {
        m_driveFolderShown = true;
        return driveFolder;
    }
    const QString text = m_driveFolderShown && !m_userFolder.isEmpty() ? m_userFolder : shown;
    m_driveFolderShown = false;
    m_userFolder = text;
    return text;
}
