/*
 * Words the folder prompt, passes on the picker's answer, and remembers the user's own folder
 * while the field shows a drive's.
 */
#include "cards/FolderDialog.h"

#include "core/common/Constants.h"
#include "forms/FileDialogs.h"

namespace modFolderDlg {

QString FolderPrompt()
{
    return QStringLiteral("ギルドカードが存在するフォルダの指定。") + Constants::CRLF +
           QStringLiteral("通常は/media/(ユーザー名)/(SDカード名)/private/Nintendo 3DS/app/ASJJ/");
}

QString BrowseForFolder(forms::FolderDialog& dialog, QWidget* owner, const QString& prompt, const QString& startFolder)
{
    return dialog.BrowseForFolder(owner, prompt, startFolder).remove(QChar(0));
}

}

QString SourceFolderText::resolve(bool driveMode, const QString& shown, const QString& driveFolder)
{
    if (driveMode) {
        // m_userFolder stays untouched in this mode, so that the first call back in folder mode
        // can restore it.
        m_driveFolderShown = true;
        m_driveFolder = driveFolder;
        return driveFolder;
    }
    // A folder put into the field meanwhile (a dropped one) is the user's newest.
    const bool restore = m_driveFolderShown && shown == m_driveFolder && !m_userFolder.isEmpty();
    // With "/a/" remembered and "/d/" the drive's, a field still showing "/d/" goes back to "/a/",
    // while "/b/" stays and is remembered instead.
    QString text = restore ? m_userFolder : shown;
    m_driveFolderShown = false;
    m_userFolder = text;
    return text;
}
